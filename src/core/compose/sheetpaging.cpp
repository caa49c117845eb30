/*
 * Splits a run into sheets of whole rows and composes them one at a time through ComposeIndex.
 * FilesPerSheet measures a layout with no files to learn how many rows fit, and SplitIntoSheets
 * cuts the list into slices of that size. ComposeSheets composes each slice, numbering on, and
 * hands it to the sink before the next one begins. PagedRefusal checks the same limits first, and
 * SheetPath and CaptionsFor derive each sheet's name and caption boxes.
 */
#include "compose/sheetpaging.h"

#include "compose/captiontext.h"
#include "compose/sheetlayout.h"
#include "error.h"
#include "paths/pathrules.h"

#include <algorithm>
#include <new>

int FilesPerSheet(const SheetOptions &options, const ExtraOptions &extras, int files)
{
    if (!extras.paging)
        return files;
    // A layout of zero files is used only for its columns, header band and rowPitch, which do not
    // depend on the file count.
    const SheetLayout layout = SheetLayoutFor(options, 0);
    int rows = layout.maxRows();
    if (extras.rowsPerSheet > 0)
        rows = std::min(rows, extras.rowsPerSheet);
    // Worked: maxRows 250 with 4 columns and rowsPerSheet 10 gives 40 files per sheet, and a cell
    // of 0 or less gives 0.
    return rows * layout.columns;
}

QList<SheetSlice> SplitIntoSheets(int files, int filesPerSheet)
{
    // No files or no room per sheet still yields one slice, so a run has a sheet to compose or
    // refuse; a negative count becomes 0.
    if (files <= 0 || filesPerSheet <= 0)
        return {SheetSlice{0, std::max(files, 0)}};
    QList<SheetSlice> slices;
    for (int first = 0; first < files; first += filesPerSheet)
        slices += SheetSlice{first, std::min(filesPerSheet, files - first)};
    return slices;
}

QString PagedRefusal(const SheetOptions &options, const ExtraOptions &extras, int files)
{
    if (!extras.paging)
        return SheetRefusal(options, files);
    const int perSheet = FilesPerSheet(options, extras, files);
    if (perSheet <= 0)
        return QStringLiteral("Not even one row of thumbnails fits a sheet: with cells %1 pixels high and the "
                              "header, a sheet would pass %2 pixels. Use a smaller header font or more columns.")
            .arg(SheetLayoutFor(options, 0).rowPitch()).arg(SheetLayout::MaxHeight);
    // Only the first sheet is checked, since no later sheet holds more files than it does.
    return SheetRefusal(options, std::min(files, perSheet));
}

QString SheetPath(const QString &firstSheetPath, int index)
{
    if (index <= 0)
        return firstSheetPath;
    const QString name = PathRules::fileNamePart(firstSheetPath);
    const QString extension = PathRules::extensionOf(name);
    const QString folder = firstSheetPath.chopped(name.size());
    return folder + name.chopped(extension.size()) + QLatin1Char('-') + QString::number(index + 1) + extension;
}

SheetCaptions CaptionsFor(const QStringList &files, const SheetOptions &options, SheetSlice slice)
{
    if (options.captions == CaptionKind::None)
        return {};
    const SheetLayout layout = SheetLayoutFor(options, slice.count);
    SheetCaptions captions;
    captions.reserve(slice.count);
    for (int i = 0; i < slice.count; ++i)
        captions += SheetCaption{layout.captionRect(i / layout.columns, i % layout.columns),
                                 CaptionText(files.at(slice.first + i), options.captions)};
    return captions;
}

PagedResult ComposeSheets(const QStringList &files, const SheetOptions &options, const ExtraOptions &extras,
                          const ComposeCallbacks &callbacks, const SheetSink &sink)
{
    PagedResult result;
    const int count = int(files.size());
    result.error = PagedRefusal(options, extras, count);
    if (!result.error.isEmpty())
        return result;
    const QList<SheetSlice> slices = SplitIntoSheets(count, FilesPerSheet(options, extras, count));
    for (qsizetype i = 0; i < slices.size(); ++i) {
        // Each sheet lives only until its sink returns: a run of any length
        // holds one sheet at a time.
        PagedSheet page;
        page.index = int(i);
        page.count = int(slices.size());
        page.slice = slices.at(i);
        SheetOptions sheetOptions = options;
        // Worked: with firstNumber 1, a slice starting at 40 numbers its thumbnails from 41.
        sheetOptions.firstNumber = options.firstNumber + page.slice.first;
        ComposeResult composed =
            ComposeIndex(files.mid(page.slice.first, page.slice.count), sheetOptions, page.records, callbacks);
        result.error = composed.error;
        result.stopped = composed.stopped;
        if (result.stopped || !result.error.isEmpty() || composed.sheet.isNull())
            return result;
        page.sheet = std::move(composed.sheet);
        try {
            if (sink)
                sink(page);
        } catch (const PictoloomError &error) {
            result.error = error.message();
            return result;
        } catch (const std::bad_alloc &) {
            result.error = QStringLiteral("Out of memory");
            return result;
        }
        ++result.sheets;
    }
    return result;
}
