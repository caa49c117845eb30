#include "mappage/renderings.h"

#include "compose/copynames.h"
#include "mappage/browserviewable.h"
#include "mappage/renderingqueue.h"
#include "paths/atomicfile.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"
#include "paths/pathrules.h"

#include <QHash>
#include <QSet>
#include <QSize>

#include <sys/stat.h>

namespace MapPage {

namespace {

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

// The pictures of records a browser would not show, each once, in record order.
QStringList picturesToRender(const TMapRecs &records)
{
    QStringList pictures;
    QSet<QString> seen;
    for (const TMapRec &record : records) {
        const QString &file = record.FileName;
        if (file.isEmpty() || BrowserViewable::isViewable(file) || seen.contains(file))
            continue;
        seen.insert(file);
        pictures += file;
    }
    return pictures;
}

// Writes the renderings of pictures into folder as they come, named in list order.
QHash<QString, Rendering> writeRenderings(const QString &folder, const QStringList &pictures, CopyNamer &names,
                                          const RenderingOptions &options)
{
    QHash<QString, Rendering> written;
    if (pictures.isEmpty())
        return written;
    const int total = int(pictures.size());
    RenderingQueue queue(pictures, options.jobs);
    for (int index = 0; index < total; ++index) {
        const QString &picture = pictures.at(index);
        const auto idle = [&] {
            if (options.progress)
                options.progress(index, total, picture);
        };
        idle();
        EncodedRendering made = queue.take(index, idle);
        if (made.failure)
            std::rethrow_exception(made.failure);
        Rendering rendering;
        if (!made.jpeg.isEmpty()) {
            rendering.path = names.destinationFor(folder, PathRules::fileNamePart(picture));
            // A folder that cannot be made shows as the file's own
            // "Cannot create file" with the system's reason.
            ::mkdir(LocalPath::toNative(folder).constData(), 0777);
            WriteFileAtomically(rendering.path, made.jpeg);
            rendering.size = made.size;
        }
        written.insert(picture, rendering);
    }
    if (options.progress)
        options.progress(total, total, QString());
    return written;
}

} // namespace

QString renderingFolder(const QString &jpegPath)
{
    const QString absoluteJpeg = absolutePath(jpegPath);
    const QString name = PathRules::fileNamePart(absoluteJpeg);
    return PathRules::folderPart(absoluteJpeg) + name.chopped(PathRules::extensionOf(name).size())
        + QLatin1String("_files/");
}

TMapRecs linkRenderings(const QString &jpegPath, const TMapRecs &records, const RenderingOptions &options)
{
    // No rendering may replace a picture the page links, wherever it lies.
    CopyNamer names(linkedFiles(records));
    const QHash<QString, Rendering> rendered
        = writeRenderings(renderingFolder(jpegPath), picturesToRender(records), names, options);
    TMapRecs linked = records;
    for (TMapRec &record : linked) {
        const auto known = rendered.constFind(record.FileName);
        if (known == rendered.cend() || known->path.isEmpty())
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
