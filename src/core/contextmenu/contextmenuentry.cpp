/*
 * Builds, detects and toggles the folder context-menu entry across several file managers.
 * entryFiles lists each target path with its text and whether it must be executable, and
 * writeEntryFile puts one of them on disk. The Thunar action lives in a file shared with other
 * actions, so ThunarActions handles it separately. ToggleContextMenuEntry asks
 * ContextMenuEntryExists first, so a single leftover file counts as present and the next call
 * removes all of them instead of writing.
 */
#include "contextmenu/contextmenuentry.h"

#include "contextmenu/folderactionfiles.h"
#include "contextmenu/thunaractions.h"
#include "error.h"
#include "paths/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString dataHome()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG rules require; when it is unset or empty,
    // the base is $HOME/.local/share.
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::isAbsolutePath(configured) ? configured
                                            : QDir::homePath() + QStringLiteral("/.local/share");
}

struct EntryFile
{
    QString path;
    QString content;
    bool executable;
};

QList<EntryFile> entryFiles(const QString &programPath, const QString &entryName,
                            const QString &caption)
{
    using namespace FolderActionFiles;
    const QString base = dataHome();
    return {
        {base + QStringLiteral("/kio/servicemenus/") + entryName + QStringLiteral(".desktop"),
         kdeServiceMenu(programPath, entryName, caption), true},
        {base + QStringLiteral("/nautilus/scripts/") + caption,
         nautilusScript(programPath, caption), true},
        {base + QStringLiteral("/nemo/actions/") + entryName + QStringLiteral(".nemo_action"),
         nemoAction(programPath, caption), false},
        {base + QStringLiteral("/file-manager/actions/") + entryName + QStringLiteral(".desktop"),
         fileManagerAction(programPath, entryName, caption), false},
    };
}

bool writeEntryFile(const EntryFile &file)
{
    // The parent folders may not exist yet on a fresh account, so they are created first.
    if (!QDir().mkpath(QFileInfo(file.path).absolutePath()))
        return false;
    try {
        WriteFileAtomically(file.path, file.content.toUtf8());
    } catch (const PictoloomError &) {
        return false;
    }
    if (!file.executable)
        return true;
    // KDE runs only service menus the user marked executable, Nautilus only
    // executable scripts.
    return QFile::setPermissions(file.path, QFile::permissions(file.path) | QFile::ExeOwner
                                     | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
}

// Thunar tells its actions apart by this id.
QString thunarActionId(const QString &entryName)
{
    return entryName + QStringLiteral("-folder-entry");
}

} // namespace

QStringList contextMenuEntryFiles(const QString &entryName, const QString &caption)
{
    QStringList paths;
    // The paths do not depend on the program path, so an empty one serves here, and the generated
    // texts are discarded.
    for (const EntryFile &file : entryFiles(QString(), entryName, caption))
        paths.append(file.path);
    return paths;
}

bool ContextMenuEntryExists(const QString &entryName, const QString &caption)
{
    const QStringList paths = contextMenuEntryFiles(entryName, caption);
    return std::any_of(paths.cbegin(), paths.cend(),
                       [](const QString &path) { return QFileInfo(path).isFile(); })
        || ThunarActions::contains(thunarActionId(entryName));
}

int ToggleContextMenuEntry(const QString &programPath, const QString &entryName,
                           const QString &caption)
{
    if (ContextMenuEntryExists(entryName, caption)) {
        // Removal results are not checked, so a file that stays behind leaves the entry reported
        // as existing.
        for (const QString &path : contextMenuEntryFiles(entryName, caption))
            QFile::remove(path);
        ThunarActions::remove(thunarActionId(entryName));
        return 0;
    }

    // Only the first failure is kept, but every remaining file is still written, and Thunar's
    // action is added even after a failed file; a Thunar error is reported only when no file
    // failed.
    QString failed;
    for (const EntryFile &file : entryFiles(programPath, entryName, caption)) {
        if (!writeEntryFile(file) && failed.isEmpty())
            failed = QStringLiteral("Failed to set data for '%1'").arg(file.path);
    }
    try {
        ThunarActions::add(programPath, thunarActionId(entryName), caption);
    } catch (const PictoloomError &error) {
        if (failed.isEmpty())
            failed = error.message();
    }
    if (!failed.isEmpty())
        throw PictoloomError(failed);
    // -1 tells the caller that the entry was written; the removal branch returns 0.
    return -1;
}
