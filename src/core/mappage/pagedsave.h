#pragma once

#include "compose/maprec.h"
#include "mappage/mappage.h"
#include "mappage/renderings.h"

#include <QImage>
#include <QString>

namespace MapPage {

// The pages of the sheets before and after sheet index of a run of count
// sheets whose first sheet is saved as firstSheetPath; none for a run of one.
PageLinks NeighbourPages(const QString &firstSheetPath, int index, int count);

// Saves sheet index of a run of count sheets whose first sheet is saved as
// firstSheetPath: the JPEG at SheetPath(firstSheetPath, index) and, given
// records, its page, linked to its neighbours' pages (see SaveSheetWithPage).
// The only sheet of a run is saved exactly as SaveSheetWithPage saves it.
// Returns the page's path, empty without records.
QString SavePagedSheet(const QString &firstSheetPath, int index, int count, const QImage &sheet, int quality,
                       const TMapRecs *records, const RenderingOptions &renderings = {});

} // namespace MapPage
