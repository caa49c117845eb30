// GO: composing the index picture.
#include "main1/main1.h"

#include "compose/indexcomposer.h"
#include "compose/sheetpaging.h"
#include "main1/lastrun.h"
#include "program/errorreport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

TMapRecs MapRecs;

namespace {

const QString GoCaption = QStringLiteral("GO");
const QString StopCaption = QStringLiteral("STOP");

// Marks a run under way and puts the button back to "GO" however it ends,
// also by an exception.
class RunGuard
{
public:
    RunGuard(QPushButton *button, bool &running) : m_button(button), m_running(running)
    {
        m_running = true;
        m_button->setText(StopCaption);
    }
    ~RunGuard()
    {
        m_button->setText(GoCaption);
        m_running = false;
    }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

private:
    QPushButton *m_button;
    bool &m_running;
};

} // namespace

void TForm1::GoBtnClick()
{
    if (GoBtn->text() == StopCaption) {
        RequestStop();
        return;
    }
    // After STOP the button reads "GO" while the run finishes its row.
    if (FRunInProgress || !GoCanStart())
        return;
    const SheetOptions options = SheetOptionsFromControls();
    // The run works on the list as it is now; entries added meanwhile wait for
    // the next GO.
    const QStringList snapshot = files->paths();
    const QString refusal = Extras.paging ? PagedRefusal(options, Extras, int(snapshot.size()))
                                          : SheetRefusal(options, int(snapshot.size()));
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }

    ProgressBar1->setMaximum(int(snapshot.size()));
    ProgressBar1->setValue(int(snapshot.size()));
    StopRequested = false;
    if (Extras.paging) {
        ComposePaged(snapshot, options);
        return;
    }
    ComposeResult result;
    {
        const RunGuard guard(GoBtn, FRunInProgress);
        result = ComposeIndex(snapshot, options, MapRecs, WindowCallbacks());
    }
    // Without a stop the sheet is shown, also the part drawn before an error.
    if (!result.sheet.isNull()) {
        TntImage1->setImage(result.sheet);
        FLastRun = std::make_unique<LastRun>();
        FLastRun->files = snapshot;
        FLastRun->options = options;
        FLastRun->slices = {SheetSlice{0, int(snapshot.size())}};
    }
    if (!result.error.isEmpty())
        throw PictoloomError(result.error);
}

void TForm1::ComposePaged(const QStringList &snapshot, const SheetOptions &options)
{
    auto run = std::make_unique<LastRun>();
    run->files = snapshot;
    run->options = options;
    // The preview keeps the first sheet; the others wait on disk for SAVE.
    QImage first;
    TMapRecs firstRecords;
    const SheetSink keep = [&](const PagedSheet &paged) {
        run->slices.append(paged.slice);
        if (paged.index == 0) {
            first = paged.sheet;
            firstRecords = paged.records;
        } else {
            run->laterSheets.add(paged.sheet, paged.records);
        }
    };
    PagedResult result;
    {
        const RunGuard guard(GoBtn, FRunInProgress);
        result = ComposeSheets(snapshot, options, Extras, WindowCallbacks(), keep);
    }
    if (!result.stopped && !first.isNull()) {
        MapRecs = firstRecords;
        TntImage1->setImage(first);
        FLastRun = std::move(run);
        Bottom->showMessage(QStringLiteral("Sheet 1 of %1").arg(FLastRun->sheets()));
    }
    if (!result.error.isEmpty())
        throw PictoloomError(result.error);
}

void TForm1::RequestStop()
{
    StopRequested = true;
    // Deliberately pumps events inside a handler that may itself run inside
    // the run's own pump: the run sees the stop before the button changes back.
    QCoreApplication::processEvents();
    ProgressBar1->setValue(0);
    GoBtn->setText(GoCaption);
}

bool TForm1::GoCanStart()
{
    if (files->count() == 0 || DefaultPic->text().size() < 3) {
        ShowMessage(QStringLiteral("You must add files and allocate a default image!"));
        return false;
    }
    if (CopyFiles->isChecked() && !QFileInfo(SaveFolder->text()).isDir()) {
        ShowMessage(QStringLiteral("You must select a destination folder if resizing!"));
        return false;
    }
    return true;
}

SheetOptions TForm1::SheetOptionsFromControls() const
{
    SheetOptions options;
    options.width = iWidth->value();
    options.columns = iCols->value();
    options.sides = Sides->value();
    options.spacer = Space->value();
    options.header = Header->text();
    options.headerFont = Fontlabel->font();
    options.headerColor = FontlabelColor();
    options.useBackImage = UseBack->isChecked();
    options.backImage = BackPic->text();
    options.backColor = BackColor->color();
    options.windowFont = font();
    options.defaultImage = DefaultPic->text();
    options.captions = Extras.captions;
    return options;
}

ThumbnailSettings TForm1::ThumbnailSettingsFromControls() const
{
    ThumbnailSettings s;
    s.addNumbers = AddNumbers->isChecked();
    s.copyFiles = CopyFiles->isChecked();
    s.saveFolder = SaveFolder->text();
    s.doResize = DoResize->isChecked();
    s.imageSize = ImageSize->value();
    s.autoDisplay = AutoDisplay->isChecked();
    s.popWidth = PopWidth->value();
    s.popHeight = PopHeight->value();
    return s;
}

ComposeCallbacks TForm1::WindowCallbacks()
{
    ComposeCallbacks callbacks;
    // Read again for every thumbnail: edits made during a run count from the next one.
    callbacks.thumbnailSettings = [this] { return ThumbnailSettingsFromControls(); };
    callbacks.stopRequested = [this] { return StopRequested; };
    callbacks.loadProblem = [](const QString &path, const QString &reason) {
        ShowMessage(QStringLiteral("File loading problem: %1, %2").arg(path, reason));
    };
    callbacks.status = [this](const QString &path) { Bottom->showMessage(path); };
    callbacks.thumbnailPlaced = [this] {
        ProgressBar1->setValue(ProgressBar1->value() - 1);
        QCoreApplication::processEvents();
    };
    callbacks.idle = [] { QCoreApplication::processEvents(); };
    callbacks.aborted = [] { ShowMessage(QStringLiteral("Operation aborted")); };
    callbacks.footerSettings = [this] { return FooterSettings{Sides->value(), Folder->text()}; };
    return callbacks;
}
