/*
 * Answers what a path names on disk and turns relative paths and file URLs into absolute local
 * paths, always through LocalPath, so names that are not UTF-8 keep their bytes.
 */
#include "paths/fileprobe.h"

#include "paths/localpath.h"

#include <QDir>
#include <QUrl>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

PathKind pathKind(const QString &path)
{
    struct stat status {};
    // Any stat failure counts as Missing, a permission error as well as a missing entry.
    if (::stat(LocalPath::toNative(path).constData(), &status) != 0)
        return PathKind::Missing;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
}

QString absolutePath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    // QDir::currentPath() would lose the bytes of a folder name that is not UTF-8.
    char buffer[PATH_MAX];
    const QString current =
        ::getcwd(buffer, sizeof buffer) ? LocalPath::fromNative(buffer) : QDir::currentPath();
    return QDir::cleanPath(current + QLatin1Char('/') + path);
}

QString localPathFromUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return bytes.isEmpty() ? QString() : LocalPath::fromNative(bytes);
}
