#pragma once

#include "compose/extraoptions.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

// The geometry of an index sheet. Divisions by two truncate toward zero.
struct SheetLayout
{
    static constexpr int Margin = 40; // above the header band and below the last row
    // The tallest sheet a JPEG can hold.
    static constexpr int MaxHeight = 65500;

    int width = 0;
    int columns = 1;
    int sides = 0;
    int spacer = 0;
    int headerBand = 0; // B: twice the header font's em height, or 0
    int cell = 0;       // c
    int rows = 0;       // R
    int height = 0;     // H
    // The caption line under each row of thumbnails, or 0 without captions:
    // a cell is then c wide and c + captionLine high.
    int captionLine = 0;

    static SheetLayout compute(int width, int columns, int sides, int spacer, int headerBand, int files,
                               int captionLine = 0);

    // From the top of one row of cells to the top of the next.
    int rowPitch() const { return cell + captionLine; }
    QPoint cellOrigin(int row, int column) const;
    int thumbnailSide() const { return cell - spacer; }
    // Where a thumbnail of the given size goes in its cell: centred in the cell
    // shrunk by the spacer on every side.
    QPoint placement(int row, int column, QSize thumbnail) const;
    // The band a caption is drawn in: under the cell's square, as wide as a
    // thumbnail can be, centred like the thumbnail. Empty without captions.
    QRect captionRect(int row, int column) const;
    // How many rows fit on a sheet no taller than MaxHeight.
    int maxRows() const;
    // How many files fit on a sheet no taller than MaxHeight.
    int maxFiles() const;
};

// The height of the caption line drawn in the window's font, or 0 for
// CaptionKind::None (the cell keeps its classic size).
int CaptionLineHeight(const QFont &windowFont, CaptionKind kind);

// A font's character height without internal leading, in pixels at 96 dpi.
int EmHeight(const QFont &font);
