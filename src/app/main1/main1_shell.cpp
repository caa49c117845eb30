// The folder context-menu entry and the readme.
#include "main1/main1.h"

#include "contextmenu/contextmenuentry.h"
#include "widgets/ledlamp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString ReadmeName = QStringLiteral("pictoloom.rtf");
// The same text as a page, for desktops where nothing opens RTF.
const QString ReadmePageName = QStringLiteral("pictoloom.html");

// Beside the program while it runs from its build folder; once installed, in
// the data folder next to its bin folder, or anywhere on the data path.
QString readmePath(const QString &name)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QStringList candidates{
        programFolder.filePath(name),
        programFolder.filePath(QStringLiteral("../share/pictoloom/") + name),
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("pictoloom/") + name),
    };
    for (const QString &path : candidates) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

// Whether an installed program declares that it opens RTF. A plain GNOME,
// KDE or Xfce desktop has none, and then the desktop hands the file to
// whatever takes text, often a browser showing the raw markup.
bool SomeProgramOpensRtf()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/rtf")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

void TForm1::TntButton4Click()
{
    // The lamp shows what the toggle did, not a fresh look at the disk. When a
    // file cannot be written the error leaves the lamp as it was.
    JvLED1->setOn(ToggleContextMenuEntry(QCoreApplication::applicationFilePath()) != 0);
}

void TForm1::TntButton7Click()
{
    const QString rtf = readmePath(ReadmeName);
    const QString page = readmePath(ReadmePageName);
    const QString path = !rtf.isEmpty() && (page.isEmpty() || SomeProgramOpensRtf()) ? rtf : page;
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool TForm1::ContextMenuEntryExists()
{
    return ::ContextMenuEntryExists();
}
