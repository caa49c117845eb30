/*
 * Expands each source into picture files in the given order: a folder is walked and its accepted
 * full paths are appended, and any other path is kept as it is.
 */
#include "sourcecollector.h"

#include "ListFiles/folderwalk.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"

QStringList collectPictureFiles(const QStringList &sources, const QString &extensions, bool subFolders,
                                const QStringList &outputs, QStringList &leftOut, ScanOrder order)
{
    QStringList files;
    for (const QString &source : sources) {
        if (pathKind(source) == PathKind::Folder) {
            const auto found = [&](const QString &path) {
                (outputs.contains(path) ? leftOut : files).append(path);
                return true;
            };
            WalkFolder(LocalPath::toNative(source), {extensions, true, subFolders, order}, found, {});
        } else {
            files.append(source);
        }
    }
    return files;
}
