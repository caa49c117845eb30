#pragma once

#include "compose/maprec.h"

#include <QString>

#include <functional>

// JPEG renderings of the pictures a browser would not show (TIFF, HEIC, camera
// RAW ...), written beside the page so that every area opens a picture.
namespace MapPage {

// The folder of the sheet jpegPath's renderings: the sheet's path with its
// extension replaced by "_files" ("/out/Sheet.jpg" -> "/out/Sheet_files/").
QString renderingFolder(const QString &jpegPath);

// How far the renderings of one page are: done of total pictures written, and
// the picture being waited for (empty once all are done). Called on the thread
// that saves, every few milliseconds while it waits, so that a window can keep
// painting; never when the page needs no rendering.
using RenderingProgress = std::function<void(int done, int total, const QString &picture)>;

struct RenderingOptions
{
    int jobs = 0; // threads that decode and encode; 0 = one per core (at most 4)
    RenderingProgress progress;
};

// records as the page of jpegPath links them. A record whose picture a browser
// would not show opens a JPEG rendering of it at full size, written into
// renderingFolder() (made for the first one) and named as a copy would be
// ("x.tif" -> "x.tif.jpg", then "x.tif (2).jpg" for another x.tif); a picture
// listed twice is rendered once. With an automatic pop-up size the record's
// pop-up is the rendering's size plus 20. A picture that cannot be read keeps
// its link. The pictures are made on several threads but named and written in
// record order, so the result does not depend on the number of threads.
// Throws PictoloomError when a rendering cannot be written; the renderings
// before it stay, none after it is written.
TMapRecs linkRenderings(const QString &jpegPath, const TMapRecs &records, const RenderingOptions &options = {});

} // namespace MapPage
