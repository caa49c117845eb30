#pragma once

#include <QString>

// What the sheet can do beyond the classic index: captions, the scan's order,
// sheets split into pages, and a PDF for print. Every default leaves sheets,
// pages and settings files exactly as they are without these options.

// The line drawn under each thumbnail.
enum class CaptionKind {
    None,      // no line; the cell keeps its classic size
    FileName,  // "IMG_0001.jpg"
    BaseName,  // "IMG_0001"
    DateTaken, // EXIF DateTimeOriginal, else the file's modification time
};

// The order in which a folder's pictures are listed; sub-folders are still
// walked where their name falls.
enum class ScanOrder {
    Name,
    NameReversed,
    DateTaken,
    DateTakenReversed,
};

struct PdfPageSettings
{
    enum class Size { A4, Letter };
    enum class Orientation { Portrait, Landscape };
    Size size = Size::A4;
    Orientation orientation = Orientation::Portrait;
    double marginMm = 10.0;

    friend bool operator==(const PdfPageSettings &, const PdfPageSettings &) = default;
};

struct ExtraOptions
{
    CaptionKind captions = CaptionKind::None;
    ScanOrder order = ScanOrder::Name;
    // Off: a run that does not fit one sheet is refused, as always. On: it is
    // split into sheets of whole rows, each at most rowsPerSheet rows (0: as
    // many as fit the tallest sheet).
    bool paging = false;
    int rowsPerSheet = 0;
    PdfPageSettings pdf;
    // The window's SAVE also offers "PDF document (*.pdf)"; off, its dialog
    // and what a name ending in ".pdf" gets are as they always were.
    bool saveOffersPdf = false;

    friend bool operator==(const ExtraOptions &, const ExtraOptions &) = default;
};
