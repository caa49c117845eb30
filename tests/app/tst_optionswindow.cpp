/*
 * Drives the main window through its Options dialog and checks how the chosen extra options reach
 * the dialog, the stored settings, folder scans, captions, paging into linked sheets and PDF
 * saving. Before each test, init opens a fresh window with a modal hook. The hook answers message
 * boxes with Ok and records their text. It answers the Options dialog through m_options, and
 * answers file dialogs with m_saveAs after recording their name filters. The helpers chooseOptions
 * and save set the answer before clicking their button, because the hook reads it while the click
 * runs. cleanup closes the window after each test.
 */
#include "main1/main1.h"
#include "ListFiles/listfiles.h"
#include "samplepictures.h"
#include "settings/extrasettings.h"
#include "testfiles.h"
#include "widgets/modal.h"
#include "widgets/optionsdialog.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Registered so the data-driven tests can hold ExtraOptions and ScanOrder in QTest columns and
// read them back with QFETCH.
Q_DECLARE_METATYPE(ExtraOptions)
Q_DECLARE_METATYPE(ScanOrder)

namespace {

// Builds a default ExtraOptions and applies one change, so each data row states only the fields it
// differs in. For example, with([](auto &o){ o.paging = true; }) gives the defaults with paging
// on.
ExtraOptions with(const std::function<void(ExtraOptions &)> &change)
{
    ExtraOptions o;
    change(o);
    return o;
}

// The text of a page written by SAVE: UTF-16LE behind its mark.
QString pageText(const QString &path)
{
    // mid(2) drops the two-byte mark, and the rest is read as bytes.size() / 2 UTF-16 code units,
    // so an odd trailing byte is ignored.
    const QByteArray bytes = readAll(path).mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// The page objects of a PDF; the pages' tree node is "/Pages".
int pdfPages(const QByteArray &pdf)
{
    // The pattern needs a character other than 's' right after /Page, so the tree node "/Type
    // /Pages" is not counted. A three-page file with its one tree node therefore gives 3.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

// QTEST_MAIN runs the private slots in declaration order, calling init before each test function
// and cleanup after it.
class TestOptionsWindow : public QObject
{
    Q_OBJECT

private:
    // Holds the sample photos and every folder the tests save into, and lives for the whole run.
    // For that reason, folder names carry the data row's values (scan-%1, paged-%1-%2, pdf-on/off)
    // so rows do not share a folder.
    QTemporaryDir m_dir;
    QString m_photo;
    // The main window under test: init opens it, cleanup closes it, and -> reaches its widgets and
    // commands.
    WindowFixture m_window;
    // Texts of the message boxes shown during the current test, in order. It is cleared in init,
    // so an empty list means the window reported nothing.
    QStringList m_messages;
    // Name filters of the last file dialog shown, recorded even when that dialog is cancelled.
    QStringList m_filters;
    QString m_saveAs;                               // the name given to a file dialog
    std::function<int(OptionsDialog &)> m_options;  // answers the Options dialog

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Adds the same 800x600 photo count times, so one file on disk serves runs of any size.
    void addPhotos(int count)
    {
        for (int i = 0; i < count; ++i)
            m_window->files->addItem(m_photo);
    }

    // Clicks Go; the tests read the sheet, records and messages as soon as this returns.
    void go() { QTest::mouseClick(m_window->GoBtn, Qt::LeftButton); }

    // Sets the name the file-dialog hook will select, then clicks SAVE; an empty name makes the
    // hook reject the dialog.
    void save(const QString &name)
    {
        m_saveAs = name;
        QTest::mouseClick(m_window->SaveBtn, Qt::LeftButton);
    }

    // Installs an answer that copies options into the dialog and accepts it, then clicks Options.
    // m_options stays set, so any later Options click in the same test gets the same answer unless
    // a test replaces it.
    void chooseOptions(const ExtraOptions &options)
    {
        m_options = [options](OptionsDialog &dialog) {
            dialog.setOptions(options);
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(m_window->OptionsBtn, Qt::LeftButton);
    }

private slots:
    // Writes two JPEGs once for all tests: the 800x600 photo every run adds, and a 50x50 picture
    // that init sets as the window's default picture.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_photo = path("photo.jpg");
        SamplePictures::write(m_photo, SamplePictures::jpeg(SamplePictures::halves(800, 600), 80));
        SamplePictures::write(path("default.jpg"), SamplePictures::jpeg(SamplePictures::halves(50, 50), 80));
    }

    // Resets every recorded answer before opening, because the hook installed below reads them
    // while the window runs.
    void init()
    {
        m_messages.clear();
        m_filters.clear();
        m_saveAs.clear();
        m_options = nullptr;
        // The hook gets each modal dialog the window shows; qobject_cast picks its kind, and any
        // other kind is rejected.
        m_window.open([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                m_messages << box->text();
                return int(QMessageBox::Ok);
            }
            if (auto *options = qobject_cast<OptionsDialog *>(&dialog))
                return m_options ? m_options(*options) : int(QDialog::Rejected);
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                m_filters = files->nameFilters();
                // The filters are recorded before this check, so a cancelled dialog still shows
                // what it offered.
                if (m_saveAs.isEmpty())
                    return int(QDialog::Rejected);
                files->selectFile(m_saveAs);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        // Points the default picture at the 50x50 file and turns Browser off, so saved pages are
        // not opened after a save.
        m_window->DefaultPic->setText(path("default.jpg"));
        m_window->Browser->setChecked(false);
    }

    void cleanup() { m_window.close(); }

    // The button sits right of "Copy image", looks like it, and is whole in
    // the pane when the window opens.
    void optionsButtonBesideCopyImage()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QPushButton *copy = m_window->TntButton9;
        const QPushButton *options = m_window->OptionsBtn;
        QCOMPARE(options->parentWidget(), copy->parentWidget());
        QCOMPARE(options->text(), QStringLiteral("Options..."));
        QCOMPARE(options->height(), copy->height());
        // Keeps more than 2 pixels between the button and the pane's right edge, so the button is
        // not clipped.
        QVERIFY(options->geometry().right() + 2 < options->parentWidget()->width());
        // The label's advance plus 6 pixels must fit in the button, so its text is not cut.
        QVERIFY(options->fontMetrics().horizontalAdvance(options->text()) + 6 <= options->width());
        QCOMPARE(options->y(), copy->y());
        // The gap to Copy image must equal the gap between TntButton10 and TntButton9, the buttons
        // already in that row.
        QCOMPARE(options->x() - copy->geometry().right(), m_window->TntButton9->x() - m_window->TntButton10->geometry().right());
        QCOMPARE(options->font(), copy->font());
        QVERIFY(options->isEnabled());
    }

    void dialogShowsAndGivesTheOptions_data()
    {
        // The rows cover each group of fields: captions with order, paging with its row count, and
        // the PDF page settings.
        QTest::addColumn<ExtraOptions>("options");
        QTest::newRow("defaults") << ExtraOptions();
        QTest::newRow("captions basename, date reversed") << with([](auto &o) {
            o.captions = CaptionKind::BaseName;
            o.order = ScanOrder::DateTakenReversed;
        });
        QTest::newRow("paging, 3 rows") << with([](auto &o) {
            o.paging = true;
            o.rowsPerSheet = 3;
        });
        QTest::newRow("PDF on letter, landscape, 7.5 mm") << with([](auto &o) {
            o.saveOffersPdf = true;
            o.pdf.size = PdfPageSettings::Size::Letter;
            o.pdf.orientation = PdfPageSettings::Orientation::Landscape;
            o.pdf.marginMm = 7.5;
        });
    }

    void dialogShowsAndGivesTheOptions()
    {
        QFETCH(ExtraOptions, options);
        OptionsDialog dialog;
        dialog.setOptions(options);
        // A round trip: setOptions followed by options() must give back equal values. The
        // row-count control is enabled only with paging, and the page-size control only with the
        // PDF offer.
        QCOMPARE(dialog.options(), options);
        QCOMPARE(dialog.findChild<QSpinBox *>("rowsPerSheet")->isEnabled(), options.paging);
        QCOMPARE(dialog.findChild<QComboBox *>("pageSize")->isEnabled(), options.saveOffersPdf);
    }

    void dialogControls_data()
    {
        // Each row names a combo box by object name, the text of one item, and the defaults with
        // the single field that item should change.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<ExtraOptions>("expected");
        QTest::newRow("captions") << "captions" << "File name"
                                  << with([](auto &o) { o.captions = CaptionKind::FileName; });
        QTest::newRow("captions date") << "captions" << "Date taken"
                                       << with([](auto &o) { o.captions = CaptionKind::DateTaken; });
        QTest::newRow("order") << "order" << "By name, reversed"
                               << with([](auto &o) { o.order = ScanOrder::NameReversed; });
        QTest::newRow("page size") << "pageSize" << "Letter"
                                   << with([](auto &o) { o.pdf.size = PdfPageSettings::Size::Letter; });
        QTest::newRow("orientation") << "orientation" << "Landscape" << with([](auto &o) {
            o.pdf.orientation = PdfPageSettings::Orientation::Landscape;
        });
    }

    void dialogControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, choice);
        QFETCH(ExtraOptions, expected);
        OptionsDialog dialog;
        auto *box = dialog.findChild<QComboBox *>(control);
        QVERIFY(box);
        const int index = box->findText(choice);
        // findText returns -1 when no item has that text, which fails here instead of selecting
        // some other item.
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        QCOMPARE(dialog.options(), expected);
    }

    void cancelKeepsTheOptions()
    {
        const ExtraOptions chosen = with([](auto &o) { o.captions = CaptionKind::FileName; });
        chooseOptions(chosen);
        QCOMPARE(m_window->Extras, chosen);
        // This answer loads the defaults into the dialog but rejects it, so Extras must stay at
        // the first choice; a rejected dialog's values are not applied.
        m_options = [](OptionsDialog &dialog) {
            dialog.setOptions(ExtraOptions());
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(m_window->OptionsBtn, Qt::LeftButton);
        QCOMPARE(m_window->Extras, chosen);
    }

    // A user who never opens the dialog keeps a settings file without the section.
    void storedWithTheOtherSettings_data()
    {
        QTest::addColumn<ExtraOptions>("options");
        QTest::newRow("defaults") << ExtraOptions();
        QTest::newRow("paging, PDF") << with([](auto &o) {
            o.paging = true;
            o.rowsPerSheet = 4;
            o.saveOffersPdf = true;
        });
    }

    void storedWithTheOtherSettings()
    {
        QFETCH(ExtraOptions, options);
        // The defaults row never opens the dialog, so the settings file must not contain the
        // section.
        if (!(options == ExtraOptions()))
            chooseOptions(options);
        // TntFormClose writes the settings file; its bytes are checked before remake reads them
        // back.
        m_window->TntFormClose();
        const QByteArray stored = readAll(DefaultSettingsPath());
        // The section name, minus its first two bytes as returned by wide, is searched in the raw
        // file and must appear only when non-default options were chosen.
        QCOMPARE(stored.contains(wide(ExtrasSection).mid(2)), !(options == ExtraOptions()));
        // remake builds a new window that loads the settings just written, so Extras must come
        // back equal.
        m_window.remake();
        QCOMPARE(m_window->Extras, options);
    }

    void addFilesScansInTheChosenOrder_data()
    {
        QTest::addColumn<ScanOrder>("order");
        QTest::addColumn<QStringList>("expected");
        // The files are copied in the order b, c, a, so neither creation order nor listing order
        // can pass either row by chance.
        QTest::newRow("name") << ScanOrder::Name << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        QTest::newRow("name reversed") << ScanOrder::NameReversed << QStringList{"c.jpg", "b.jpg", "a.jpg"};
    }

    void addFilesScansInTheChosenOrder()
    {
        QFETCH(ScanOrder, order);
        QFETCH(QStringList, expected);
        // The folder name carries the order's number, so the two rows scan separate folders.
        const QString folder = path(QStringLiteral("scan-%1").arg(int(order)));
        QVERIFY(QDir().mkpath(folder));
        for (const char *name : {"b.jpg", "c.jpg", "a.jpg"})
            QVERIFY(QFile::copy(m_photo, folder + "/" + QLatin1String(name)));
        chooseOptions(with([&](auto &o) { o.order = order; }));
        m_window->Folder->setText(folder);
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        // The scan runs in the background; this waits up to 60 s until neither the window's
        // counter nor any list-files worker is still running.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->ScansRunning == 0 && !tListFiles::AnyRunning(), 60000);
        QStringList names;
        // Only file names are compared, since the full paths include the temporary folder.
        for (const QString &listed : m_window->files->paths())
            names << QFileInfo(listed).fileName();
        QCOMPARE(names, expected);
    }

    void captionsMakeRowsTaller()
    {
        addPhotos(8);
        go();
        // Height of the index from eight photos without captions; the captioned run of the same
        // photos must come out taller.
        const int plain = m_window->TntImage1->image().height();
        chooseOptions(with([](auto &o) { o.captions = CaptionKind::FileName; }));
        go();
        QVERIFY(m_messages.isEmpty());
        QVERIFY2(m_window->TntImage1->image().height() > plain, qPrintable(QString::number(plain)));
    }

    // 8 columns: a sheet of R rows holds 8 R photos.
    void pagedRunIsSavedAsLinkedSheets_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sheets");
        // Sheets = ceil(photos / (8 × rows)). 16/16 gives 1, 17/16 rounds up to 2, and 20/8 rounds
        // up to 3. A row count of 0 means no limit and a single sheet.
        QTest::newRow("exact fit") << 16 << 2 << 1;
        QTest::newRow("one row over") << 17 << 2 << 2;
        QTest::newRow("one row each") << 20 << 1 << 3;
        QTest::newRow("no row limit") << 20 << 0 << 1;
    }

    void pagedRunIsSavedAsLinkedSheets()
    {
        QFETCH(int, photos);
        QFETCH(int, rows);
        QFETCH(int, sheets);
        addPhotos(photos);
        chooseOptions(with([&](auto &o) {
            o.paging = true;
            o.rowsPerSheet = rows;
        }));
        go();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        // The status bar names the first sheet of the run and how many sheets there are.
        QCOMPARE(m_window->Bottom->currentMessage(), QStringLiteral("Sheet 1 of %1").arg(sheets));
        // MapRecs holds the first sheet's records, at most 8 per row. For example, 17 photos at 2
        // rows give min(17, 16) = 16, while with no limit every photo has a record.
        QCOMPARE(MapRecs.size(), std::min(photos, rows > 0 ? rows * 8 : photos));

        const QString folder = path(QStringLiteral("paged-%1-%2").arg(photos).arg(rows));
        QVERIFY(QDir().mkpath(folder));
        save(folder + "/run.jpg");
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QStringList expected;
        for (int i = 1; i <= sheets; ++i) {
            // The first sheet keeps the typed name and later ones add -2, -3 and so on. Each sheet
            // gets a page named stem_index.html.
            const QString stem = i == 1 ? QStringLiteral("run") : QStringLiteral("run-%1").arg(i);
            expected << stem + ".jpg" << stem + "_index.html";
        }
        // Sorted so it lines up with entryList's order by name.
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);

        const QString firstPage = pageText(folder + "/run_index.html");
        // Pages link in a chain: the first links to the second only when there is one, and the
        // second links back to the first and on to a third if it exists.
        QCOMPARE(firstPage.contains("run-2_index.html"), sheets > 1);
        if (sheets > 1) {
            const QString secondPage = pageText(folder + "/run-2_index.html");
            QVERIFY(secondPage.contains("run_index.html"));
            QCOMPARE(secondPage.contains("run-3_index.html"), sheets > 2);
            // With 17 photos at 2 rows, the second sheet holds one photo yet is still 1500 pixels
            // wide.
            QCOMPARE(QImage(folder + "/run-2.jpg").width(), 1500);
        }
    }

    // A stopped run leaves the sheets of the run before it, all of which SAVE still writes.
    void stoppedPagedRunKeepsTheEarlierSheets()
    {
        // Twenty photos at one row per sheet make three sheets in this first run.
        addPhotos(20);
        chooseOptions(with([](auto &o) {
            o.paging = true;
            o.rowsPerSheet = 1;
        }));
        go();
        const QImage earlier = m_window->TntImage1->image();
        const TMapRecs earlierRecords = MapRecs;
        chooseOptions(with([](auto &o) { o.paging = true; }));
        // The zero-delay timer fires once the second run starts handling events and clicks Go
        // again, which stops that run with one "Operation aborted" message.
        QTimer::singleShot(0, this, [this] { go(); });
        go();
        QCOMPARE(m_messages, QStringList{"Operation aborted"});
        // After the abort, the shown sheet and its records stay those of the three-sheet run.
        QCOMPARE(m_window->TntImage1->image(), earlier);
        QCOMPARE(MapRecs.size(), earlierRecords.size());
        QVERIFY(QDir().mkpath(path("stopped")));
        save(path("stopped/run.jpg"));
        // The earlier run had 3 sheets, so SAVE writes run-3 and no run-4.
        QVERIFY(QFileInfo::exists(path("stopped/run-3.jpg")));
        QVERIFY(!QFileInfo::exists(path("stopped/run-4.jpg")));
    }

    void fewerSheetsThanTheEarlierSave_data()
    {
        QTest::addColumn<ExtraOptions>("second"); // options of the run saved after three sheets
        QTest::addColumn<QString>("unpaged");     // a later sheet whose page goes before that save
        QTest::addColumn<QStringList>("left");

        const ExtraOptions twoRows = with([](auto &o) {
            o.paging = true;
            o.rowsPerSheet = 2;
        });
        // The first save always writes three sheets (20 photos, one row of 8 each). Two rows then
        // give ceil(20 / 16) = 2 sheets, so run-3 and its page are removed.
        QTest::newRow("two sheets after three")
            << twoRows << "" << QStringList{"run-2.jpg", "run-2_index.html", "run.jpg", "run_index.html"};
        QTest::newRow("one sheet without paging after three")
            << ExtraOptions() << "" << QStringList{"run.jpg", "run_index.html"};
        // Deleting run-3_index.html before the second save leaves run-3.jpg with no page tying it
        // to the earlier save, so it stays.
        QTest::newRow("a sheet without its page is kept")
            << twoRows << "run-3" << QStringList{"run-2.jpg", "run-2_index.html", "run-3.jpg", "run.jpg", "run_index.html"};
    }

    // A save of fewer sheets takes away the later sheets of the save before
    // it, but only those their pages prove that save's.
    void fewerSheetsThanTheEarlierSave()
    {
        QFETCH(ExtraOptions, second);
        QFETCH(QString, unpaged);
        QFETCH(QStringList, left);
        // A fresh folder per row, so files of another row cannot look like leftovers of this one.
        const QTemporaryDir saved(path("fewer-XXXXXX"));
        const QString folder = saved.path();
        addPhotos(20);
        chooseOptions(with([](auto &o) {
            o.paging = true;
            o.rowsPerSheet = 1;
        }));
        go();
        save(folder + "/run.jpg");
        if (!unpaged.isEmpty())
            QVERIFY(QFile::remove(folder + "/" + unpaged + "_index.html"));
        chooseOptions(second);
        go();
        save(folder + "/run.jpg");
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), left);
    }

    // With one sheet, paging changes no byte of the sheet or its page.
    void oneSheetIsTheClassicSheet()
    {
        addPhotos(12);
        go();
        QVERIFY(QDir().mkpath(path("classic")));
        save(path("classic/sheet.jpg"));
        // Twelve photos still make one sheet with paging on, so the saved bytes must match the run
        // without paging.
        chooseOptions(with([](auto &o) { o.paging = true; }));
        go();
        QVERIFY(QDir().mkpath(path("paged")));
        save(path("paged/sheet.jpg"));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(readAll(path("paged/sheet.jpg")), readAll(path("classic/sheet.jpg")));
        QCOMPARE(readAll(path("paged/sheet_index.html")), readAll(path("classic/sheet_index.html")));
    }

    void pdfIsOfferedOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::newRow("not asked: a JPEG of that name") << false;
        QTest::newRow("asked: one page per sheet") << true;
    }

    void pdfIsOfferedOnlyWhenAsked()
    {
        QFETCH(bool, offered);
        addPhotos(20);
        // File-name captions are on in both rows, so the only difference between the rows is the
        // PDF offer.
        chooseOptions(with([&](auto &o) {
            o.paging = true;
            o.rowsPerSheet = 1;
            o.saveOffersPdf = offered;
            o.captions = CaptionKind::FileName;
        }));
        go();
        const QString folder = path(offered ? "pdf-on" : "pdf-off");
        QVERIFY(QDir().mkpath(folder));
        // The typed name ends in .pdf in both rows; without the offer, the result is still a JPEG
        // under that name.
        save(folder + "/print.pdf");
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        // The dialog must list the JPEG filters, plus the PDF filter last, and that filter only
        // when the option is on.
        QStringList filters = PictureRegistry::jpegDialogFilter().split(";;");
        if (offered)
            filters << "PDF document (*.pdf)";
        QCOMPARE(m_filters, filters);
        const QByteArray written = readAll(folder + "/print.pdf");
        if (offered) {
            QVERIFY(written.startsWith("%PDF"));
            // Twenty photos at one row of 8 make 3 sheets, one PDF page each.
            QCOMPARE(pdfPages(written), 3);
            // Only the PDF is written, with no JPEG sheets or pages beside it.
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"print.pdf"});
        } else {
            QVERIFY(written.startsWith("\xFF\xD8"));
        }
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOptionsWindow)
#include "tst_optionswindow.moc"
