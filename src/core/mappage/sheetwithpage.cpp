/*
 * Writes a sheet's JPEG and, given records, its image-map page. Both are encoded and staged first,
 * then committed together under a lock on the page's folder. A failure while building the page is
 * held back and rethrown only once the sheet is in place.
 */
#include "mappage/sheetwithpage.h"

#include "mappage/mappage.h"
#include "paths/atomicfile.h"
#include "paths/folderlock.h"
#include "paths/localpath.h"
#include "paths/pathrules.h"
#include "picture/jpegcodec.h"

#include <exception>
#include <optional>

namespace MapPage {

QString SaveSheetWithPage(const QString &jpegPath, const QImage &sheet, int quality, const TMapRecs *records,
                          const PageLinks &links, const RenderingOptions &renderings)
{
    const QString page = pagePath(jpegPath);
    StagedFile sheetFile(jpegPath, JpegCodec::encode(sheet, quality));
    std::optional<StagedFile> pageFile;
    std::exception_ptr pageFailure;
    if (records) {
        try {
            const TMapRecs linked = linkRenderings(jpegPath, *records, renderings);
            pageFile.emplace(page, pageBytes(jpegPath, sheet.width(), linked, links));
        } catch (...) {
            pageFailure = std::current_exception();
        }
    }
    {
        // Every save of this sheet locks the same folder, however its path is spelt.
        const FolderLock turn(LocalPath::toNative(PathRules::folderPart(page)));
        // The sheet goes first; if its commit throws, the page stays staged and its temporary is
        // removed when pageFile is destroyed.
        sheetFile.commit();
        if (pageFile)
            pageFile->commit();
    }
    if (pageFailure)
        std::rethrow_exception(pageFailure);
    return records ? page : QString();
}

} // namespace MapPage
