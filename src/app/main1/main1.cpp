/*
 * Builds the main window and connects each control's signal to its handler, each call wrapped in
 * RunHandler so an error is reported rather than escaping the event loop. Construction makes the
 * controls, then the focus order, then the connections, sizes and centres the window, and finally
 * runs the start-up step, which locates and loads the settings. Closing stops and waits for every
 * scan before the settings are saved.
 */
#include "main1/main1.h"

#include "ListFiles/listfiles.h"
#include "main1/lastrun.h"
#include "program/errorreport.h"
#include "widgets/clickablelineedit.h"
#include "widgets/colorswatch.h"
#include "widgets/filelistbox.h"
#include "widgets/hinttracker.h"
#include "widgets/imageview.h"
#include "widgets/ledlamp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

// Set by main while the window lives and cleared after the event loop ends.
TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Pictoloom"));
    // The controls must exist before the focus order and the connections can refer to them.
    BuildControls();
    SetFocusOrder();
    WireHandlers();

    // The window manager draws the frame, so these are the sizes inside it.
    setMinimumSize(510, 590);
    resize(979, 590);
    // Centres the 979 by 590 window in the screen's available area; with no screen it stays where
    // it was placed.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    Folder->setFocus();

    // Runs last, once every control exists and is wired.
    TntFormCreate();
}

TForm1::~TForm1() = default;

QString VersionCaption()
{
    // For example major 1 and minor 7 give "Pictoloom v1.7".
    return QStringLiteral("Pictoloom v%1.%2").arg(PICTOLOOM_VERSION_MAJOR).arg(PICTOLOOM_VERSION_MINOR);
}

QString FolderFromArguments(const QStringList &arguments)
{
    // The first argument is the program itself, so a folder needs at least two.
    if (arguments.size() < 2)
        return {};
    const QString &folder = arguments.at(1);
    // An empty argument, or one that is not an existing folder, gives an empty result.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QColor TForm1::FontlabelColor() const
{
    return Fontlabel->palette().color(QPalette::WindowText);
}

void TForm1::SetFontlabelColor(const QColor &color)
{
    // The colour is changed on a copy of the palette, which is then set back on the label.
    QPalette palette = Fontlabel->palette();
    palette.setColor(QPalette::WindowText, color);
    Fontlabel->setPalette(palette);
}

void TForm1::WireHandlers()
{
    // Every handler runs under the error report.
    const auto bind = [this](auto *sender, auto signal, void (TForm1::*handler)()) {
        // The handler is captured by value and any signal arguments, such as the bool of toggled,
        // are dropped.
        connect(sender, signal, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    // The folder edits share one handler, which is told which edit was double-clicked.
    const auto bindDblClick = [this](ClickableLineEdit *edit) {
        connect(edit, &ClickableLineEdit::doubleClicked, this,
                [this, edit] { RunHandler([&] { FolderDblClick(edit); }); });
    };

    bind(BackColor, &ColorSwatch::pressed, &TForm1::BackColorMouseDown);
    bind(TntButton3, &QPushButton::clicked, &TForm1::TntButton3Click);
    bind(TntButton2, &QPushButton::clicked, &TForm1::TntButton2Click);
    bind(TntButton6, &QPushButton::clicked, &TForm1::TntButton6Click);
    bind(Header, &ClickableLineEdit::doubleClicked, &TForm1::HeaderDblClick);
    bindDblClick(Folder);
    bindDblClick(SaveFolder);

    // toggled also fires when code changes the check state, not only on a click.
    bind(UseBack, &QCheckBox::toggled, &TForm1::UseBackClick);
    bind(AutoDisplay, &QCheckBox::toggled, &TForm1::AutoDisplayClick);
    bind(CopyFiles, &QCheckBox::toggled, &TForm1::CopyFilesClick);

    bind(GoBtn, &QPushButton::clicked, &TForm1::GoBtnClick);
    bind(SaveBtn, &QPushButton::clicked, &TForm1::SaveBtnClick);

    bind(SelFilesBtn, &QPushButton::clicked, &TForm1::SelFilesBtnClick);
    bind(TntButton1, &QPushButton::clicked, &TForm1::TntButton1Click);
    bind(DestBtn, &QPushButton::clicked, &TForm1::DestBtnClick);
    bind(files, &FileListBox::clicked, &TForm1::filesClick);
    bind(files, &FileListBox::doubleClicked, &TForm1::filesDblClick);
    // These signals carry an argument the handler needs, so they are connected directly rather
    // than through bind.
    connect(files, &FileListBox::keyDown, this,
            [this](QKeyEvent *event) { RunHandler([&] { filesKeyDown(event); }); });
    connect(files, &FileListBox::pathsDropped, this,
            [this](const QStringList &paths) { RunHandler([&] { filesDragDrop(paths); }); });

    bind(TntButton8, &QPushButton::clicked, &TForm1::TntButton8Click);
    bind(TntButton9, &QPushButton::clicked, &TForm1::TntButton9Click);
    bind(TntButton10, &QPushButton::clicked, &TForm1::TntButton10Click);
    bind(BrowseBtn, &QPushButton::clicked, &TForm1::BrowseBtnClick);
    bind(TntImage1, &ImageView::doubleClicked, &TForm1::TntImage1DblClick);
    bind(OptionsBtn, &QPushButton::clicked, &TForm1::OptionsBtnClick);

    bind(TntButton4, &QPushButton::clicked, &TForm1::TntButton4Click);
    bind(TntButton7, &QPushButton::clicked, &TForm1::TntButton7Click);
    bind(TntButton5, &QPushButton::clicked, &TForm1::TntButton5Click);
}

void TForm1::TntFormCreate()
{
    // An error stops the start-up here; the window still opens with what was done.
    RunHandler([this] {
        // Qt paints every widget double-buffered already, the window and the scroll box included.
        FHints = new HintTracker(this);
        connect(FHints, &HintTracker::hintChanged, this,
                [this](const QString &hint) { RunHandler([&] { ShowLongHint(hint); }); });
        FHints->install();

        setWindowTitle(VersionCaption());
        // While this is empty, closing saves nothing; it is set just before loading, so a failure
        // earlier in start-up never overwrites the settings file.
        SettingsPath.clear();
        const QString folder = FolderFromArguments(QCoreApplication::arguments());
        if (!folder.isEmpty())
            Folder->setText(folder);
        SettingsPath = DefaultSettingsPath();
        LoadSettings();
        JvLED1->setOn(ContextMenuEntryExists());
    });
}

void TForm1::TntFormClose()
{
    // Empty when start-up stopped before the settings were located.
    if (!SettingsPath.isEmpty())
        SaveSettings();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A run still going ends at its next row, and scanners are stopped and
    // waited for while their hand-overs are served, so none is left blocked.
    StopRequested = true;
    // Stopping comes first so that waiting ends; events are served while waiting.
    tListFiles::StopAll();
    tListFiles::WaitAll([] { QCoreApplication::processEvents(); });

    // A failed save is reported and the window closes anyway: keeping it open
    // would trap the user in a window that cannot be left.
    RunHandler([this] { TntFormClose(); });
    // Accepted always, also after a failed save.
    event->accept();
}

void TForm1::ShowLongHint(const QString &hint)
{
    // A hint may read "short|long"; only the part after the first bar is shown, so "Open|Open a
    // folder" shows "Open a folder" and "Open|" clears the bar.
    const qsizetype bar = hint.indexOf(u'|');
    const QString text = bar < 0 ? hint : hint.mid(bar + 1);
    if (text.isEmpty())
        Bottom->clearMessage();
    else
        Bottom->showMessage(text);
}
