#include "settings/systemprogramfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The folder as the file system finds it, so that /bin and /usr/bin are one
// folder where /bin is a link; the cleaned text when it does not exist.
QString resolved(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

bool IsSystemProgramFolder(const QString &folder)
{
    static const QStringList systemFolders{
        QStringLiteral("/usr/bin"),       QStringLiteral("/usr/local/bin"), QStringLiteral("/bin"),
        QStringLiteral("/usr/games"),     QStringLiteral("/usr/local/games"),
        QStringLiteral(PICTOLOOM_INSTALL_BINDIR)};
    const QString candidate = resolved(folder);
    for (const QString &system : systemFolders)
        if (resolved(system) == candidate)
            return true;
    return false;
}
