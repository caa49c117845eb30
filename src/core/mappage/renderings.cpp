#include "mappage/renderings.h"

#include "compose/copynames.h"
#include "mappage/browserviewable.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"
#include "paths/pathrules.h"
#include "picture/jpegcodec.h"
#include "thumbnail/thumbnail.h"

#include <QHash>
#include <QSize>

#include <sys/stat.h>

namespace MapPage {

namespace {

// As the copies in the destination folder: the sheet's own quality is chosen
// for a page of many thumbnails, not for one picture seen whole.
constexpr int RenderingQuality = 90;
constexpr int PopupPadding = 20;

struct Rendering
{
    QString path; // empty when the picture could not be read
    QSize size;
};

QStringList linkedFiles(const TMapRecs &records)
{
    QStringList files;
    for (const TMapRec &record : records)
        files += record.FileName;
    return files;
}

} // namespace

QString renderingFolder(const QString &jpegPath)
{
    const QString absoluteJpeg = absolutePath(jpegPath);
    const QString name = PathRules::fileNamePart(absoluteJpeg);
    return PathRules::folderPart(absoluteJpeg) + name.chopped(PathRules::extensionOf(name).size())
        + QLatin1String("_files/");
}

TMapRecs linkRenderings(const QString &jpegPath, const TMapRecs &records)
{
    const QString folder = renderingFolder(jpegPath);
    // No rendering may replace a picture the page links, wherever it lies.
    CopyNamer names(linkedFiles(records));
    QHash<QString, Rendering> rendered;
    TMapRecs linked = records;
    for (TMapRec &record : linked) {
        if (record.FileName.isEmpty() || BrowserViewable::isViewable(record.FileName))
            continue;
        auto known = rendered.constFind(record.FileName);
        if (known == rendered.cend()) {
            Rendering rendering;
            const QImage picture = LoadBitmap(record.FileName);
            if (!picture.isNull()) {
                rendering.path = names.destinationFor(folder, PathRules::fileNamePart(record.FileName));
                // A folder that cannot be made shows as the file's own
                // "Cannot create file" with the system's reason.
                ::mkdir(LocalPath::toNative(folder).constData(), 0777);
                JpegCodec::writeFile(picture, RenderingQuality, rendering.path);
                rendering.size = picture.size();
            }
            known = rendered.insert(record.FileName, rendering);
        }
        if (known->path.isEmpty())
            continue;
        record.FileName = known->path;
        if (record.AutoPopup) {
            record.PopupWidth = known->size.width() + PopupPadding;
            record.PopupHeight = known->size.height() + PopupPadding;
        }
    }
    return linked;
}

} // namespace MapPage
