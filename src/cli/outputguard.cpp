/*
 * Stops a run whose existing outputs would overwrite a source picture, by throwing PictoloomError.
 * Files are matched by the device and inode that stat reports, so the same file reached under
 * another name or through a link counts as one. An output that does not exist yet cannot clash and
 * is not checked.
 */
#include "outputguard.h"

#include "error.h"
#include "paths/localpath.h"

#include <QList>

#include <utility>

#include <sys/stat.h>

namespace {

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity identityOf(const QString &path)
{
    struct stat info {};
    // A path stat cannot read gives exists false. Only outputs with exists true are kept, so a
    // missing source never matches one.
    if (::stat(LocalPath::toNative(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, true};
}

} // namespace

void checkOutputsSpareTheSources(const QStringList &outputs, const QStringList &files,
                                 const QStringList &leftOut, const QString &pagePath)
{
    QList<std::pair<QString, FileIdentity>> existing;
    for (const QString &output : outputs) {
        if (const FileIdentity identity = identityOf(output); identity.exists)
            existing.append({output, identity});
    }
    if (existing.isEmpty())
        return;
    for (const QString &file : files) {
        const FileIdentity identity = identityOf(file);
        for (const auto &[output, target] : existing) {
            if (identity == target)
                throw PictoloomError(QStringLiteral("\"%1\" is one of the pictures of the index and would be "
                                                    "replaced by it; choose another --output")
                                         .arg(output));
        }
    }
    // An output the folder scan left out is accepted only when pagePath exists, which marks an
    // earlier run's output.
    const bool earlierRun = identityOf(pagePath).exists;
    for (const auto &[output, target] : existing) {
        if (leftOut.contains(output) && !earlierRun)
            throw PictoloomError(QStringLiteral("\"%1\" is a picture in a source folder, not an earlier index "
                                                "picture (there is no \"%2\" beside it); choose another --output")
                                     .arg(output, pagePath));
    }
}
