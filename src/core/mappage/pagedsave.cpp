#include "mappage/pagedsave.h"

#include "mappage/sheetwithpage.h"

namespace MapPage {

PageLinks NeighbourPages(const QString &firstSheetPath, int index, int count)
{
    PageLinks links;
    if (index > 0)
        links.previous = pagePath(SheetPath(firstSheetPath, index - 1));
    if (index + 1 < count)
        links.next = pagePath(SheetPath(firstSheetPath, index + 1));
    return links;
}

QString SavePagedSheet(const QString &firstSheetPath, const PagedSheet &sheet, int quality, bool withPage)
{
    return SaveSheetWithPage(SheetPath(firstSheetPath, sheet.index), sheet.sheet, quality,
                             withPage ? &sheet.records : nullptr,
                             NeighbourPages(firstSheetPath, sheet.index, sheet.count));
}

} // namespace MapPage
