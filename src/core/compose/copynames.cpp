#include "compose/copynames.h"

#include "mappage/browserviewable.h"
#include "paths/localpath.h"
#include "paths/pathrules.h"

#include <QFileInfo>

CopyNamer::CopyNamer(const QStringList &sources)
{
    for (const QString &source : sources)
        m_sources.insert(QFileInfo(source).absoluteFilePath());
}

namespace {

// The longest file name the file systems take, in bytes.
constexpr qsizetype MaxNameBytes = 255;

// "stem.ext" for the first of a name, "stem (n).ext" after it, the stem
// shortened where the name would be too long for the file system.
QString numbered(QString stem, int n, const QString &extension)
{
    const QString suffix = n < 2 ? extension : QStringLiteral(" (%1)%2").arg(n).arg(extension);
    while (!stem.isEmpty() && LocalPath::toNative(stem + suffix).size() > MaxNameBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix;
}

} // namespace

QString CopyNamer::destinationFor(const QString &folder, const QString &sourceName)
{
    const QString base = PathRules::withTrailingSeparator(folder);
    const QString fileName = BrowserViewable::jpegName(sourceName);
    const QString extension = PathRules::extensionOf(fileName);
    const QString stem = fileName.left(fileName.size() - extension.size());
    for (int n = 1;; ++n) {
        const QString candidate = base + numbered(stem, n, extension);
        const QString absolute = QFileInfo(candidate).absoluteFilePath();
        if (!m_taken.contains(absolute) && !m_sources.contains(absolute)) {
            m_taken.insert(absolute);
            return candidate;
        }
    }
}
