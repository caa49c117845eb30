// SAVE: the JPEG file and the image-map page.
#include "main1/main1.h"

#include "compose/sheetpaging.h"
#include "error.h"
#include "main1/lastrun.h"
#include "mappage/earliersheets.h"
#include "mappage/mappage.h"
#include "mappage/pagedsave.h"
#include "pdf/sheetpdf.h"
#include "picture/pictureregistry.h"
#include "program/delay.h"
#include "widgets/modal.h"
#include "widgets/picturefiledialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QUrl>

namespace {

const QString PdfFilter = QStringLiteral("PDF document (*.pdf)");

bool isPdfName(const QString &path)
{
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// While SAVE writes, the window keeps painting (renderings of many large
// pictures take minutes), but GO and SAVE wait: a GO would replace the records
// being written. Puts everything back however the save ends.
class SavingGuard
{
public:
    SavingGuard(QPushButton *go, QPushButton *save) : m_go(go), m_save(save)
    {
        m_go->setEnabled(false);
        m_save->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~SavingGuard()
    {
        QGuiApplication::restoreOverrideCursor();
        m_go->setEnabled(true);
        m_save->setEnabled(true);
    }
    SavingGuard(const SavingGuard &) = delete;
    SavingGuard &operator=(const SavingGuard &) = delete;

private:
    QPushButton *m_go;
    QPushButton *m_save;
};

// The renderings' progress as GO shows its own: the bar counts down the
// pictures left, the status line names the one being made.
MapPage::RenderingOptions shownOn(QProgressBar *bar, QStatusBar *status)
{
    MapPage::RenderingOptions options;
    options.progress = [bar, status](int done, int total, const QString &picture) {
        bar->setMaximum(total);
        bar->setValue(total - done);
        status->showMessage(picture);
        QCoreApplication::processEvents();
    };
    return options;
}

} // namespace

QString TForm1::ChooseSavePath(const QString &filter, const QString &firstFolder)
{
    if (!SPD) {
        SPD = new PictureFileDialog(this);
        SPD->setObjectName(QStringLiteral("SPD"));
        SPD->setAcceptMode(QFileDialog::AcceptSave);
        SPD->setFileMode(QFileDialog::AnyFile);
        SPD->setDefaultSuffix(QStringLiteral("jpg"));
        SPD->setOption(QFileDialog::DontConfirmOverwrite);
        // Saving needs no preview pane: the desktop's own dialog (portal or
        // platform theme) where there is one, Qt's otherwise.
        SPD->setOption(QFileDialog::DontUseNativeDialog, false);
        // A name typed without extension takes the one of the chosen entry.
        connect(SPD, &QFileDialog::filterSelected, SPD, [this](const QString &chosen) {
            SPD->setDefaultSuffix(chosen == PdfFilter ? QStringLiteral("pdf") : QStringLiteral("jpg"));
        });
    }
    SPD->setNameFilters(filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    SPD->setDefaultSuffix(QStringLiteral("jpg"));
    if (!firstFolder.isEmpty())
        SPD->setDirectory(firstFolder);
    if (Modal::exec(*SPD) != QDialog::Accepted)
        return {};
    return SPD->chosenFile();
}

void TForm1::SaveBtnClick()
{
    // During a run the map records are half rewritten and do not match the sheet.
    if (TntImage1->isEmpty() || ComposeRunning())
        return;
    // The PDF is offered only once the Options dialog asks for it, so that a
    // name ending in ".pdf" otherwise gets the JPEG it always got.
    const bool offerPdf = Extras.saveOffersPdf;
    QString filter = PictureRegistry::jpegDialogFilter();
    if (offerPdf)
        filter += QStringLiteral(";;") + PdfFilter;
    const QString jpegPath = ChooseSavePath(filter, CopyFiles->isChecked() ? SaveFolder->text() : Folder->text());
    if (jpegPath.isEmpty())
        return;

    Delay(200);
    // Taken after the wait: a GO that ran inside it replaced the sheet and the map
    // records together, and the JPEG and the page must both show the new one.
    const QImage sheet = TntImage1->image();
    if (sheet.isNull())
        return;
    if (offerPdf && isPdfName(jpegPath)) {
        SavePdf(jpegPath, sheet);
        return;
    }
    SaveSheets(jpegPath, sheet);
    if (SaveMap->isChecked())
        MakeMapFile(jpegPath);
    RemoveLaterSheetsOfEarlierSave(jpegPath);
}

void TForm1::SaveSheets(const QString &jpegPath, const QImage &firstSheet)
{
    const bool pages = SaveMap->isChecked();
    const int sheets = FLastRun ? FLastRun->sheets() : 1;
    const SavingGuard saving(GoBtn, SaveBtn);
    const MapPage::RenderingOptions renderings = shownOn(ProgressBar1, Bottom);
    MapPage::SavePagedSheet(jpegPath, 0, sheets, firstSheet, Quality->value(), pages ? &MapRecs : nullptr,
                            renderings);
    for (int index = 1; index < sheets; ++index) {
        const SheetSpool &later = FLastRun->laterSheets;
        MapPage::SavePagedSheet(jpegPath, index, sheets, later.sheet(index - 1), Quality->value(),
                                pages ? &later.records(index - 1) : nullptr, renderings);
    }
}

// A save of fewer sheets than an earlier one under the same name takes that
// save's later sheets and pages away, so no page links on to a stale sheet.
// The run's own pictures stay, whatever they are named.
void TForm1::RemoveLaterSheetsOfEarlierSave(const QString &jpegPath)
{
    const QStringList failed = removeEarlierLaterSheets(jpegPath, FLastRun ? FLastRun->sheets() : 1,
                                                        FLastRun ? FLastRun->files : QStringList());
    if (!failed.isEmpty())
        throw PictoloomError(failed.join(QLatin1Char('\n')));
}

void TForm1::SavePdf(const QString &pdfPath, const QImage &firstSheet)
{
    SheetPdf pdf(pdfPath, Extras.pdf);
    const LastRun *run = FLastRun.get();
    const auto captionsOf = [run](int index) {
        return run ? CaptionsFor(run->files, run->options, run->slices.at(index)) : SheetCaptions();
    };
    pdf.addSheet(firstSheet, captionsOf(0));
    for (int index = 1; run && index < run->sheets(); ++index)
        pdf.addSheet(run->laterSheets.sheet(index - 1), captionsOf(index));
    pdf.finish();
}

void TForm1::MakeMapFile(const QString &jpegPath)
{
    const QString page = MapPage::pagePath(jpegPath);
    BrowseBtn->setEnabled(true);
    BrowseBtn->setStatusTip(page);
    if (Browser->isChecked())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
