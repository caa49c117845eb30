// The clipboard watch on a real Wayland compositor. Run by run_under_weston.sh,
// which starts weston and points the test at it; wl-copy makes the copies as
// another program, taking the keyboard focus for a moment as it does.
#include "main1/main1.h"
#include "windowfixture.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

namespace {

// Each step is one letter: a copy of a file set elsewhere ("a", "b": set A or
// B through wl-copy), or "r": another window takes the focus and gives it back.
const QHash<QChar, QStringList> FileSets{
    {QLatin1Char('a'), {"/photos/one.jpg", "/photos/two.jpg", "/photos/three.jpg"}},
    {QLatin1Char('b'), {"/photos/four.jpg", "/photos/five.jpg"}},
};

bool waitUntilActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000);
}

} // namespace

class TestWaylandClipboard : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;

    // Settles the offers and focus changes the step set off.
    static void settle() { QTest::qWait(300); }

    void copyElsewhere(const QStringList &paths)
    {
        QByteArray uris;
        for (const QString &path : paths)
            uris += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        QProcess copy;
        copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--type"), QStringLiteral("text/uri-list")});
        QVERIFY(copy.waitForStarted());
        copy.write(uris);
        copy.closeWriteChannel();
        QVERIFY(copy.waitForFinished());
        QCOMPARE(copy.exitCode(), 0);
        settle();
        QVERIFY(waitUntilActive(m_window.get()));
        settle();
    }

    void refocus()
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("another window"));
        other.resize(200, 100);
        other.show();
        QVERIFY(waitUntilActive(&other));
        settle();
        other.close();
        QVERIFY(waitUntilActive(m_window.get()));
        settle();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("needs a Wayland display (run_under_weston.sh)");
    }

    void init()
    {
        // Each test starts from a clipboard holding text, not files.
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("no files")}), 0);
        m_window.open([](QDialog &) { return int(QDialog::Rejected); });
        m_window->show();
        QVERIFY(waitUntilActive(m_window.get()));
        settle();
    }

    void cleanup() { m_window.close(); }

    void onlyNewCopiesAreAdded_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("listed");
        QTest::newRow("one copy") << "a" << 3;
        QTest::newRow("focus away and back adds nothing") << "arrr" << 3;
        QTest::newRow("a copy of other files") << "arb" << 5;
        QTest::newRow("back to the first files") << "abra" << 8;
    }

    void onlyNewCopiesAreAdded()
    {
        QFETCH(QString, steps);
        QFETCH(int, listed);
        m_window->Extensions->setText(QStringLiteral(".jpg"));
        m_window->TntButton5->click();
        for (const QChar step : steps) {
            if (step == QLatin1Char('r'))
                refocus();
            else
                copyElsewhere(FileSets.value(step));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(m_window->files->count(), listed);
        QCOMPARE(m_window->TntLabel7->text(), QString::number(listed));
    }

    // What is on the clipboard when the watch is switched on is not a copy,
    // nor does the focus coming back make it one.
    void switchingOnAddsNothing()
    {
        copyElsewhere(FileSets.value(QLatin1Char('a')));
        m_window->TntButton5->click();
        refocus();
        QCOMPARE(m_window->files->count(), 0);
    }
};

QTEST_MAIN(TestWaylandClipboard)
#include "tst_waylandclipboard.moc"
