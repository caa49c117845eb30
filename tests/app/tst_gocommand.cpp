/*
 * Drives a window's GO command through a WindowFixture and checks what a run leaves behind: the
 * sheet image in TntImage1, the global MapRecs records, the GO button's caption, the progress bar
 * and the status bar. Each dialog the window opens goes to the handler set in init(), which counts
 * it, keeps a message box's text and returns Ok so the test never blocks. initTestCase() writes
 * two JPEGs once for all tests; each test then gets a fresh window from init() that cleanup()
 * closes. Zero-delay timers run during the run's event pumping to imitate a user acting mid-run.
 */
#include "main1/main1.h"
#include "darkpalette.h"
#include "samplepictures.h"
#include "widgets/modal.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestGoCommand : public QObject
{
    Q_OBJECT

private:
    // Holds the sample JPEGs for the whole test case and is deleted with the test object.
    QTemporaryDir m_dir;
    QString m_photo;
    QString m_default;
    WindowFixture m_window;
    // Text of each QMessageBox shown during the current test, in the order shown.
    QStringList m_messages;
    // Counts every dialog, message box or not, so saveWaitsForTheRun can prove that none opened.
    int m_dialogs = 0;
    // Optional hook run after each dialog is recorded; init() resets it to null.
    std::function<void()> m_onMessage;

    // Writes the halves picture at the given size as a JPEG of quality 80 and returns its path.
    QString jpegFile(const QString &name, int width, int height)
    {
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, SamplePictures::jpeg(SamplePictures::halves(width, height), 80));
        return path;
    }

    // Adds the same path count times, so one file on disk can fill a long list.
    void addFiles(int count, const QString &path)
    {
        for (int i = 0; i < count; ++i)
            m_window->files->addItem(path);
    }

    // A real mouse click goes through the button's signal as a user's would; during a run the same
    // button acts as STOP.
    void clickGo() { QTest::mouseClick(m_window->GoBtn, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        m_photo = jpegFile("photo.jpg", 800, 600);
        m_default = jpegFile("default.jpg", 50, 50);
    }

    // Setting DefaultPic to a valid image means only tests that change it hit the default-image
    // checks.
    void init()
    {
        m_messages.clear();
        m_dialogs = 0;
        m_onMessage = nullptr;
        m_window.open([this](QDialog &dialog) {
            ++m_dialogs;
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                m_messages << box->text();
            if (m_onMessage)
                m_onMessage();
            return int(QMessageBox::Ok);
        });
        m_window->DefaultPic->setText(m_default);
    }

    void cleanup() { m_window.close(); }

    // Each row breaks one input while init() keeps the rest valid; "ab" is a default path only two
    // characters long.
    void refusesBeforeChangingAnything_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("defaultPic");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("message");
        const QString added = "You must add files and allocate a default image!";
        QTest::newRow("no files") << 0 << "/x/d.jpg" << false << 1500 << added;
        QTest::newRow("default too short") << 3 << "ab" << false << 1500 << added;
        QTest::newRow("no destination") << 3 << "/x/d.jpg" << true << 1500
                                        << "You must select a destination folder if resizing!";
        QTest::newRow("no room") << 3 << "/x/d.jpg" << false << 100 << "The thumbnails have no room";
    }

    // MapRecs is seeded with two entries so the test can show that a refusal leaves it, the sheet
    // and the caption untouched.
    void refusesBeforeChangingAnything()
    {
        QFETCH(int, files);
        QFETCH(QString, defaultPic);
        QFETCH(bool, copy);
        QFETCH(int, width);
        QFETCH(QString, message);
        addFiles(files, m_photo);
        m_window->DefaultPic->setText(defaultPic);
        m_window->CopyFiles->setChecked(copy);
        m_window->SaveFolder->setText(m_dir.filePath("missing"));
        m_window->iWidth->setValue(width);
        MapRecs = TMapRecs(2);
        clickGo();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
        QCOMPARE(MapRecs.size(), 2);
        QVERIFY(m_window->TntImage1->isEmpty());
        QCOMPARE(m_window->GoBtn->text(), QString("GO"));
    }

    // Twenty copies should fill 20 records, leave the progress bar at 0 with maximum 20, and leave
    // the status bar showing the last file.
    void composesAndShowsTheSheet()
    {
        addFiles(20, m_photo);
        clickGo();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_window->TntImage1->image().size(), QSize(1500, 491));
        QCOMPARE(MapRecs.size(), 20);
        QCOMPARE(QRect(MapRecs[0].Left, MapRecs[0].Top, MapRecs[0].Width, MapRecs[0].Height),
                 QRect(205, 61, 127, 95));
        QCOMPARE(m_window->GoBtn->text(), QString("GO"));
        QCOMPARE(m_window->ProgressBar1->value(), 0);
        QCOMPARE(m_window->ProgressBar1->maximum(), 20);
        QCOMPARE(m_window->Bottom->currentMessage(), m_photo);
    }

    // A file holding plain text cannot load; its message gives the path, then a reason after a
    // comma, and record 0 falls back to the default image.
    void unreadableFileIsNamedAndReplaced()
    {
        const QString bad = m_dir.filePath("bad.jpg");
        SamplePictures::write(bad, "nothing");
        addFiles(1, bad);
        addFiles(1, m_photo);
        clickGo();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith("File loading problem: " + bad + ", "), qPrintable(m_messages.first()));
        QCOMPARE(MapRecs[0].FileName, m_default);
        QVERIFY(!m_window->TntImage1->isEmpty());
    }

    // When the fallback is also missing, a second message ends with the operating system's error
    // text and GO comes back.
    void unusableDefaultIsNamed()
    {
        const QString bad = m_dir.filePath("bad.jpg");
        SamplePictures::write(bad, "nothing");
        const QString missing = m_dir.filePath("missing-default.jpg");
        m_window->DefaultPic->setText(missing);
        addFiles(1, bad);
        addFiles(1, m_photo);
        clickGo();
        QCOMPARE(m_messages.size(), 2);
        QVERIFY2(m_messages.first().startsWith("File loading problem: " + bad + ", "), qPrintable(m_messages.first()));
        QCOMPARE(m_messages.last(), "Default image problem: " + missing + ", No such file or directory.");
        QCOMPARE(m_window->GoBtn->text(), QString("GO"));
    }

    // On a dark desktop the window's text is white; the sheet's header and
    // footer are still black on it.
    void sheetTextDoesNotFollowTheDesktop()
    {
        // The palette lasts for the whole test; remake() rebuilds the window under it, so
        // DefaultPic must be set again.
        const DarkPalette dark;
        m_window.remake();
        QCOMPARE(m_window->palette().color(QPalette::WindowText), QColor(Qt::white));
        m_window->DefaultPic->setText(m_default);
        m_window->Header->setText("HHHH");
        addFiles(1, m_photo);
        clickGo();
        const QImage sheet = m_window->TntImage1->image();
        QCOMPARE(sheet.height(), 137 + 80 + 48);
        // A pixel counts as black when its HSV value is below 60; one band of the header and one
        // of the footer are sampled.
        const auto black = [](QColor c) { return c.value() < 60; };
        QVERIFY(SamplePictures::anyPixel(sheet, QRect(600, 24, 300, 24), black));
        QVERIFY(SamplePictures::anyPixel(sheet, QRect(200, sheet.height() - 20, 150, 13), black));
    }

    void stopDuringTheFirstRow()
    {
        addFiles(20, m_photo);
        const QImage earlier = SamplePictures::halves(10, 10);
        m_window->TntImage1->setImage(earlier);
        // Placeholders make it visible which records the aborted run rewrote.
        MapRecs = TMapRecs(20, TMapRec{1, 1, 1, 1, "earlier", 1, 1});
        // The first pump of the run clicks STOP, then GO while the row finishes.
        QTimer::singleShot(0, this, [this] {
            clickGo();
            QCOMPARE(m_window->GoBtn->text(), QString("GO"));
            clickGo();
        });
        clickGo();
        // Only one abort message is expected, the earlier image comes back, records up to index 7
        // hold the photo, and index 8 onward keeps the placeholder.
        QCOMPARE(m_messages, QStringList{"Operation aborted"});
        QCOMPARE(m_window->TntImage1->image(), earlier);
        QCOMPARE(MapRecs[7].FileName, m_photo);
        QCOMPARE(MapRecs[8].FileName, QString("earlier"));
        QCOMPARE(m_window->GoBtn->text(), QString("GO"));
        QCOMPARE(m_window->ProgressBar1->value(), 0);
    }

    void listGrowingDuringARunIsLeftForTheNext()
    {
        addFiles(3, m_photo);
        // Thirty more items arrive mid-run; the run still uses the three counted when it started.
        QTimer::singleShot(0, this, [this] { addFiles(30, m_photo); });
        clickGo();
        QCOMPARE(MapRecs.size(), 3);
        QCOMPARE(m_window->TntImage1->image().height(), 137 + 80);
        QCOMPARE(m_window->files->count(), 33);
    }

    void saveWaitsForTheRun()
    {
        addFiles(3, m_photo);
        m_window->TntImage1->setImage(SamplePictures::halves(10, 10));
        // A save click during the run, made with a non-empty sheet already set, must open no
        // dialog.
        QTimer::singleShot(0, this, [this] { QTest::mouseClick(m_window->SaveBtn, Qt::LeftButton); });
        clickGo();
        QCOMPARE(m_dialogs, 0);
    }

    void errorKeepsTheDrawnPart()
    {
        addFiles(3, m_photo);
        m_window->CopyFiles->setChecked(true);
        // This folder passes the check at GO; the second setText below then points at a folder
        // that is about to vanish.
        m_window->SaveFolder->setText(m_dir.path());
        // The destination disappears after the check at GO.
        QTemporaryDir vanishing;
        m_window->SaveFolder->setText(vanishing.path());
        // The timer must fire inside clickGo(), while vanishing still exists, because the lambda
        // holds it by reference.
        QTimer::singleShot(0, this, [&vanishing] { vanishing.remove(); });
        clickGo();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith("Cannot create file"), qPrintable(m_messages.first()));
        // The rows drawn before the copy failed stay on the sheet.
        QCOMPARE(m_window->TntImage1->image().size(), QSize(1500, 217));
        QCOMPARE(m_window->GoBtn->text(), QString("GO"));
    }
};

// The Q_OBJECT class is declared in this .cpp, so the moc output must be included here.
QTEST_MAIN(TestGoCommand)
#include "tst_gocommand.moc"
