#include "sourcecollector.h"

#include "ListFiles/folderwalk.h"
#include "ListFiles/localpath.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

PathKind pathKind(const QString &path)
{
    struct stat status {};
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
    const QString current = ::getcwd(buffer, sizeof buffer) ? LocalPath::fromNative(buffer) : QDir::currentPath();
    return QDir::cleanPath(current + QLatin1Char('/') + path);
}

QStringList collectPictureFiles(const QStringList &sources, const QString &extensions, bool subFolders,
                                const QStringList &outputs, QStringList &leftOut)
{
    QStringList files;
    for (const QString &source : sources) {
        if (pathKind(source) == PathKind::Folder) {
            const auto found = [&](const QString &path) {
                (outputs.contains(path) ? leftOut : files).append(path);
                return true;
            };
            WalkFolder(LocalPath::toNative(source), {extensions, true, subFolders}, found, {});
        } else {
            files.append(source);
        }
    }
    return files;
}
