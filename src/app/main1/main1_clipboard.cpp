// Watching the clipboard for copied files.
#include "main1/main1.h"

#include "ClipNote/clipnote.h"
#include "ListFiles/extensionrule.h"
#include "clipboard/clipboardfiles.h"
#include "platform/activationreread.h"
#include "program/errorreport.h"
#include "widgets/filelistbox.h"
#include "widgets/ledlamp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

QStringList clipboardFiles()
{
    return clipboardFilePaths(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

} // namespace

void TForm1::TntButton5Click()
{
    if (!ClipNote1) {
        ClipNote1 = new TClipNote(this);
        connect(ClipNote1, &TClipNote::OnClipboardChange, this,
                [this] { RunHandler([this] { ClipNote1ClipboardChange(); }); });
        if (OnWayland())
            new ActivationReread(this, [this] {
                if (ClipNote1 && ClipNote1->Active())
                    RunHandler([this] { ClipNote1ClipboardChange(); });
            });
    }
    JvLED2->setOn(!JvLED2->isOn());
    ClipNote1->setActive(JvLED2->isOn());
    // Switching on adds nothing: what is on the clipboard now counts as seen.
    if (OnWayland())
        FLastClipboardFiles = clipboardFiles();
}

void TForm1::ClipNote1ClipboardChange()
{
    // On Wayland the same clipboard is announced again at every activation,
    // and a copy made elsewhere is seen only then: an unchanged list of files
    // is that same copy once more.
    if (OnWayland()) {
        const QStringList current = clipboardFiles();
        if (!current.isEmpty() && current == FLastClipboardFiles)
            return;
        FLastClipboardFiles = current;
    }
    AddClipboardFiles();
}

void TForm1::AddClipboardFiles()
{
    // The count is refreshed on every way out, also when adding stopped part-way.
    const auto refreshCount = qScopeGuard([this] { ShowFileCount(); });
    const QStringList paths = clipboardFiles();
    for (const QString &path : paths) {
        if (HasListedExtension(path.toLower()))
            files->addItem(path);
    }
}

bool TForm1::HasListedExtension(const QString &lowerName) const
{
    return ClipboardAccepts(lowerName, Extensions->text());
}
