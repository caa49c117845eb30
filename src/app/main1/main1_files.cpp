// Source selection: "Add files" and the scans it starts, dropped folders and
// files, and the folder pickers.
#include "main1/main1_files.h"

#include "ListFiles/extensionrule.h"
#include "ListFiles/listfiles.h"
#include "main1/main1.h"
#include "paths/fileprobe.h"
#include "paths/pathrules.h"
#include "program/errorreport.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <functional>

QCursor SavedCursor;

void TForm1::StartScan(const QString &folder, std::function<void()> then)
{
    const QString extensions = ScanExtensionList(Extensions->text());
    ShowFileCount();
    SelFilesBtn->setText(QStringLiteral("Searching"));
    // Scans may overlap; the busy cursor stays until the last of them has
    // ended, so the one that started second never restores the hourglass.
    if (ScansRunning++ == 0) {
        const QCursor *present = QGuiApplication::overrideCursor();
        SavedCursor = present ? *present : QCursor();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        files->setBulkAdding(true);
    }

    FileListBox *list = files;
    const tListTarget target{this, [list](const QString &path) { list->addPath(path); }};
    const auto endNotice = [this, then = std::move(then)] {
        RunHandler([this] { ScanFinished(); });
        if (then)
            RunHandler(then);
    };
    try {
        new tListFiles(folder, target, extensions, true, Subs->isChecked(), endNotice, Extras.order);
    } catch (...) {
        ScanFinished();
        throw;
    }
}

QString ScanExtensionList(const QString &typed)
{
    return ExpandStar(typed);
}

QString PickFolder(QWidget *parent)
{
    // The desktop's own folder dialog (portal or platform theme) where there is one.
    QFileDialog dialog(parent, QStringLiteral("Select source folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The top of the user's own tree; the sidebar leads everywhere else.
    dialog.setDirectory(QDir::homePath());
    if (Modal::exec(dialog) != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || pathKind(chosen.first()) != PathKind::Folder)
        return {};
    return WithTrailingBackslash(chosen.first());
}

void TForm1::SelFilesBtnClick()
{
    const QString folder = Folder->text();
    if (pathKind(folder) != PathKind::Folder) {
        ShowMessage(QStringLiteral("Selected folder not accepted!"));
        return;
    }
    StartScan(folder);
}

void TForm1::ShowFileCount()
{
    TntLabel7->setText(QString::number(files->count()));
    TntLabel7->adjustSize();
}

void TForm1::ScanFinished()
{
    ShowFileCount();
    if (ScansRunning == 0 || --ScansRunning > 0)
        return;
    SelFilesBtn->setText(QStringLiteral("Add files"));
    files->setBulkAdding(false);
    QGuiApplication::restoreOverrideCursor();
}

void TForm1::filesDragDrop(const QStringList &paths)
{
    const QString extensions = ScanExtensionList(Extensions->text());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        if (pathKind(path) == PathKind::Folder) {
            // One folder at a time, so the drop's order is the list's order.
            const QStringList rest = paths.mid(i + 1);
            StartScan(path, [this, rest] {
                if (!rest.isEmpty())
                    filesDragDrop(rest);
            });
            return;
        }
        if (pathKind(path) == PathKind::Missing)
            continue;
        if (ScanAccepts(PathRules::fileNamePart(path).toLower(), extensions))
            files->addPath(path);
    }
    ShowFileCount();
}

void TForm1::TntButton1Click()
{
    Folder->setText(PickFolder(this));
    TntImage1->clear();
    Bottom->clearMessage();
    BrowseBtn->setEnabled(false);
}

void TForm1::DestBtnClick()
{
    SaveFolder->setText(PickFolder(this));
}
