#pragma once

#include "compose/extraoptions.h"
#include "compose/indexcomposer.h"
#include "compose/sheetcaption.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A run too long for one sheet, split into sheets of whole rows. Each sheet is
// composed, handed to a sink and dropped before the next one starts, so a run
// of any length holds one sheet at a time.

// The files of one sheet: files[first] .. files[first + count - 1].
struct SheetSlice
{
    int first = 0;
    int count = 0;

    friend bool operator==(const SheetSlice &, const SheetSlice &) = default;
};

// How many files a sheet holds: with paging off, all of them (one sheet, which
// SheetRefusal may refuse); with paging on, the whole rows that fit below
// SheetLayout::MaxHeight, and no more than extras.rowsPerSheet rows when that
// is above 0. 0 when not even one row fits.
int FilesPerSheet(const SheetOptions &options, const ExtraOptions &extras, int files);

// The run's sheets in order; always at least one, empty for no files.
QList<SheetSlice> SplitIntoSheets(int files, int filesPerSheet);

// Why a run cannot start, or empty: as SheetRefusal with paging off; with
// paging on only a layout that leaves no room for one row is refused.
QString PagedRefusal(const SheetOptions &options, const ExtraOptions &extras, int files);

// The path of sheet index (0-based) of a run saved as firstSheetPath:
// "Sheet.jpg", "Sheet-2.jpg", "Sheet-3.jpg" ... ("a.b.jpg" -> "a.b-2.jpg",
// "Sheet" -> "Sheet-2"). The folder is kept as given.
QString SheetPath(const QString &firstSheetPath, int index);

// The captions of a sheet of files[slice] as it draws them, for a document
// that lays them out as text (SheetPdf); none with captions off.
SheetCaptions CaptionsFor(const QStringList &files, const SheetOptions &options, SheetSlice slice);

// One finished sheet: its place in the run, the picture and its map records.
struct PagedSheet
{
    int index = 0; // 0-based
    int count = 1; // sheets in the run
    SheetSlice slice;
    QImage sheet;
    TMapRecs records;
};

// Receives each finished sheet; may throw PictoloomError to end the run.
using SheetSink = std::function<void(const PagedSheet &)>;

struct PagedResult
{
    int sheets = 0; // how many reached the sink
    QString error;  // the text of an error that ended the run early, if any
    bool stopped = false;
};

// Composes files as SplitIntoSheets cuts them, numbering on across sheets,
// and hands every finished sheet to sink. A refused run (PagedRefusal) reaches
// no sink and reports its reason as the error. The callbacks are passed to
// each sheet's composition; a stop ends the run after the current sheet's row.
PagedResult ComposeSheets(const QStringList &files, const SheetOptions &options, const ExtraOptions &extras,
                          const ComposeCallbacks &callbacks, const SheetSink &sink);
