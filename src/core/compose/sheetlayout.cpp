/*
 * Computes an index sheet's geometry from the width, columns, sides, spacer, header band and
 * caption line, and answers where each cell, thumbnail and caption band sits and how many rows fit
 * under MaxHeight. compute fills every field once, and the other methods only read them, so a
 * layout always matches the options it was made from.
 */
#include "compose/sheetlayout.h"

#include <QFontMetrics>

#include <cmath>

SheetLayout SheetLayout::compute(int width, int columns, int sides, int spacer, int headerBand, int files,
                                 int captionLine)
{
    SheetLayout l;
    l.width = width;
    l.columns = columns;
    l.sides = sides;
    l.spacer = spacer;
    l.headerBand = headerBand;
    // Worked: width 800, sides 20 and 3 columns give floor(760 / 3) = 253, and the one pixel left
    // over stays at the right edge.
    l.cell = int(std::floor(double(width - 2 * sides) / columns));
    l.captionLine = captionLine;
    // Rounds up: 7 files in 3 columns make 3 rows, while 0 files make 0 rows and leave only the
    // margins and the header band.
    l.rows = (files + columns - 1) / columns;
    l.height = l.rows * l.rowPitch() + 2 * Margin + headerBand;
    return l;
}

QPoint SheetLayout::cellOrigin(int row, int column) const
{
    return QPoint(sides + column * cell, Margin + headerBand + row * rowPitch());
}

QPoint SheetLayout::placement(int row, int column, QSize thumbnail) const
{
    const int inner = cell - 2 * spacer;
    return cellOrigin(row, column) + QPoint(spacer + (inner - thumbnail.width()) / 2,
                                            spacer + (inner - thumbnail.height()) / 2);
}

QRect SheetLayout::captionRect(int row, int column) const
{
    if (captionLine <= 0)
        return {};
    // The thumbnail's box (side c - P) starts P - P / 2 into the cell.
    const QPoint origin = cellOrigin(row, column);
    return QRect(origin.x() + spacer - spacer / 2, origin.y() + cell, thumbnailSide(), captionLine);
}

int SheetLayout::maxRows() const
{
    if (cell <= 0)
        return 0;
    return std::max(0, (MaxHeight - 2 * Margin - headerBand) / rowPitch());
}

int SheetLayout::maxFiles() const
{
    return maxRows() * columns;
}

int CaptionLineHeight(const QFont &windowFont, CaptionKind kind)
{
    if (kind == CaptionKind::None)
        return 0;
    QFont font = windowFont;
    font.setPixelSize(EmHeight(windowFont));
    return QFontMetrics(font).height();
}

int EmHeight(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A point is 96 / 72 pixels here, so a 12 pt font without a pixel size measures 16 pixels.
    return int(std::lround(font.pointSizeF() * 96.0 / 72.0));
}
