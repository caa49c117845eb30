/*
 * Drives one SAVE of a sheet through the real window and watches it from a zero-interval timer,
 * which fires each time the event loop runs during the save. DialogAnswers supplies the name for
 * the save dialog and collects any messages, and WindowFixture opens and closes the window around
 * each test. The timer records the progress bar, buttons and cursor only while the status line
 * names a source picture, and clicks GO and SAVE at those moments. The checks afterwards require
 * that those clicks had no effect and that the window is back at rest.
 */
#include "dialoganswers.h"
#include "main1/main1.h"
#include "samplepictures.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// SAVE of a sheet whose pictures a browser cannot show makes their renderings
// while the window goes on handling events: it shows how far it is, and GO and
// SAVE cannot start meanwhile.
class TestSaveRenderings : public QObject
{
    Q_OBJECT

private:
    // Holds the pictures and the saved sheet; init empties it and recreates it before every data
    // row.
    QTemporaryDir m_dir;
    WindowFixture m_window;
    DialogAnswers m_ui;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // What the window showed at one moment of the save.
    struct Seen
    {
        int maximum;
        int value;
        bool goEnabled;
        bool saveEnabled;
        bool busyCursor;
    };

private slots:
    void init()
    {
        m_ui.clear();
        m_window.open(m_ui.hook());
        // Removing the whole folder clears any Sheet.jpg and Sheet_files left by the previous row,
        // so the rendering count checked below covers only this run.
        QVERIFY(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(path("pics")));
    }

    void cleanup() { m_window.close(); }

    void showsProgress_data()
    {
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<int>("renderings");
        // Three of the four pictures are TIFF or PCX and need renderings; the JPEG does not, so
        // three rendering files are expected.
        QTest::newRow("tiff, pcx and jpeg") << QStringList{"a.tif", "b.pcx", "c.jpg", "d.tif"} << 3;
        QTest::newRow("every picture viewable") << QStringList{"a.jpg", "b.png"} << 0;
    }

    void showsProgress()
    {
        QFETCH(QStringList, pictures);
        QFETCH(int, renderings);
        const QImage sheet = SamplePictures::halves(300, 200);
        m_window->TntImage1->setImage(sheet);
        MapRecs.clear();
        QStringList sources;
        for (const QString &name : pictures) {
            // Turns a suffix into an image coder name: "c.jpg" gives JPG and then JPEG, "a.tif"
            // gives TIFF, and "b.pcx" stays PCX.
            const QString coder = QFileInfo(name).suffix().toUpper().replace("JPG", "JPEG").replace("TIF", "TIFF");
            sources += path("pics/" + name);
            SamplePictures::write(sources.last(), SamplePictures::magick(SamplePictures::halves(640, 480),
                                                                         coder.toLatin1().constData()));
            // Each picture gets one map record that points at its source file.
            MapRecs.append({10, 10, 50, 40, sources.last(), 820, 620});
        }
        m_window->SaveMap->setChecked(true);
        m_window->Browser->setChecked(false); // the desktop is not asked to open the page
        // A maximum the save has no reason to set, so the row without renderings can show that the
        // bar was left alone.
        m_window->ProgressBar1->setMaximum(1234);

        // Looks at the window whenever it handles events, and while the status
        // line names a picture being rendered, tries GO and SAVE again.
        QList<Seen> seen;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            // No message, or a message that is not a source path, means no rendering is under way,
            // so nothing is recorded or clicked.
            if (!sources.contains(m_window->Bottom->currentMessage()))
                return;
            seen += Seen{m_window->ProgressBar1->maximum(), m_window->ProgressBar1->value(),
                         m_window->GoBtn->isEnabled(), m_window->SaveBtn->isEnabled(),
                         QGuiApplication::overrideCursor() != nullptr};
            QTest::mouseClick(m_window->GoBtn, Qt::LeftButton);
            QTest::mouseClick(m_window->SaveBtn, Qt::LeftButton);
        });
        watch.start();
        m_ui.answer = path("Sheet.jpg");
        // The click returns only after the save has finished; the timer fires inside it each time
        // the save lets events through.
        QTest::mouseClick(m_window->SaveBtn, Qt::LeftButton);
        watch.stop();

        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.messages.join('\n')));
        // A single file dialog shows that the SAVE clicks made during the save did not start a
        // second save.
        QCOMPARE(m_ui.fileDialogs, 1);
        QCOMPARE(QDir(path("Sheet_files")).entryList(QDir::Files).size(), renderings);
        QVERIFY(m_window->GoBtn->isEnabled());
        QVERIFY(m_window->SaveBtn->isEnabled());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        if (renderings == 0) {
            QVERIFY(seen.isEmpty());
            QCOMPARE(m_window->ProgressBar1->maximum(), 1234);
            return;
        }
        QVERIFY(!seen.isEmpty());
        for (const Seen &moment : seen) {
            QCOMPARE(moment.maximum, renderings);
            // The value counts renderings done or under way, so it stays between 1 and the number
            // of renderings.
            QVERIFY(moment.value > 0 && moment.value <= renderings);
            QVERIFY(!moment.goEnabled);
            QVERIFY(!moment.saveEnabled);
            QVERIFY(moment.busyCursor);
        }
        // Once the save ends, the bar goes back to zero and the status line is cleared.
        QCOMPARE(m_window->ProgressBar1->value(), 0);
        QVERIFY(m_window->Bottom->currentMessage().isEmpty());
    }
};

QTEST_MAIN(TestSaveRenderings)
#include "tst_saverenderings.moc"
