#pragma once

#include "compose/maprec.h"
#include "mappage/mappage.h"
#include "mappage/renderings.h"

#include <QImage>
#include <QString>

namespace MapPage {

// What SAVE writes: the sheet as a JPEG at jpegPath and, given records, its
// image-map page beside it (see MakeMapFile), whose areas open JPEG renderings
// of the pictures a browser would not show (see linkRenderings; written first).
// The sheet and the page are written in full before either replaces what is
// there; then the two are put in place while holding a lock on the page's
// folder, so that saves of the same sheet running at once take turns and a
// sheet and its page always come from the same save.
// When the page cannot be written, the sheet still is, and the page's
// PictoloomError is thrown after it. Returns the page's path, empty without records.
// links: the neighbouring sheets' pages of a paged run (none: the classic page);
// renderings: how the renderings are made and reported.
QString SaveSheetWithPage(const QString &jpegPath, const QImage &sheet, int quality, const TMapRecs *records,
                          const PageLinks &links = {}, const RenderingOptions &renderings = {});

} // namespace MapPage
