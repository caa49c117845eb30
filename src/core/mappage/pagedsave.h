#pragma once

#include "compose/sheetpaging.h"
#include "mappage/mappage.h"

#include <QString>

namespace MapPage {

// The pages of the sheets before and after sheet index of a run of count
// sheets whose first sheet is saved as firstSheetPath; none for a run of one.
PageLinks NeighbourPages(const QString &firstSheetPath, int index, int count);

// Saves one sheet of a run whose first sheet is saved as firstSheetPath: the
// JPEG at SheetPath(firstSheetPath, sheet.index) and, withPage, its page,
// linked to its neighbours' pages. The only sheet of a run is saved exactly as
// SaveSheetWithPage saves it. Returns the page's path, empty without a page.
QString SavePagedSheet(const QString &firstSheetPath, const PagedSheet &sheet, int quality, bool withPage);

} // namespace MapPage
