/*
 * Saves one sheet of a paged run and links its page to the pages of the sheets on either side,
 * each derived from the first sheet's path through SheetPath and pagePath.
 */
#include "mappage/pagedsave.h"

#include "compose/sheetpaging.h"
#include "mappage/sheetwithpage.h"

namespace MapPage {

PageLinks NeighbourPages(const QString &firstSheetPath, int index, int count)
{
    PageLinks links;
    if (index > 0)
        links.previous = pagePath(SheetPath(firstSheetPath, index - 1));
    // For index 2 of count 3 this fails (3 < 3), so the last sheet gets no next link.
    if (index + 1 < count)
        links.next = pagePath(SheetPath(firstSheetPath, index + 1));
    return links;
}

QString SavePagedSheet(const QString &firstSheetPath, int index, int count, const QImage &sheet, int quality,
                       const TMapRecs *records, const RenderingOptions &renderings)
{
    return SaveSheetWithPage(SheetPath(firstSheetPath, index), sheet, quality, records,
                             NeighbourPages(firstSheetPath, index, count), renderings);
}

} // namespace MapPage
