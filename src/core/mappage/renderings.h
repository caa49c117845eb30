#pragma once

#include "compose/maprec.h"

#include <QString>

// JPEG renderings of the pictures a browser would not show (TIFF, HEIC, camera
// RAW ...), written beside the page so that every area opens a picture.
namespace MapPage {

// The folder of the sheet jpegPath's renderings: the sheet's path with its
// extension replaced by "_files" ("/out/Sheet.jpg" -> "/out/Sheet_files/").
QString renderingFolder(const QString &jpegPath);

// records as the page of jpegPath links them. A record whose picture a browser
// would not show opens a JPEG rendering of it at full size, written into
// renderingFolder() (made for the first one) and named as a copy would be
// ("x.tif" -> "x.tif.jpg", then "x.tif (2).jpg" for another x.tif); a picture
// listed twice is rendered once. With an automatic pop-up size the record's
// pop-up is the rendering's size plus 20. A picture that cannot be read keeps
// its link. Throws PictoloomError when a rendering cannot be written.
TMapRecs linkRenderings(const QString &jpegPath, const TMapRecs &records);

} // namespace MapPage
