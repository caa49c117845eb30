/*
 * Drives the main window through its buttons. TntButton4 turns a file-manager context-menu entry
 * on or off, and JvLED1 shows its state. TntButton7 opens the readme. init points the XDG folders
 * at a fresh temporary folder and answers every modal dialog with Ok while recording message-box
 * texts. It also captures file URLs in m_shell instead of opening them. cleanup undoes all of this
 * and deletes what was written beside the program. Tests put files and environment in place before
 * openWindow, because the lamp is checked right after the window is made.
 */
#include "contextmenu/contextmenuentry.h"
#include "main1/main1.h"
#include "openedurls.h"
#include "widgets/modal.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

class TestShell : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dataHome;
    std::unique_ptr<TForm1> m_window;
    QStringList m_messages;
    OpenedUrls m_shell;

    void openWindow()
    {
        m_window = std::make_unique<TForm1>();
        // The global Form1 is pointed at this window; cleanup sets it back to null before
        // destroying the window.
        Form1 = m_window.get();
    }

    // Returns false when no entry path exists, including when the list is empty.
    static bool anyEntryFile()
    {
        const QStringList paths = contextMenuEntryFiles();
        return std::any_of(paths.cbegin(), paths.cend(),
                           [](const QString &path) { return QFileInfo::exists(path); });
    }

    static QString besideProgram() { return QCoreApplication::applicationDirPath() + "/pictoloom.rtf"; }
    static QString pageBesideProgram() { return QCoreApplication::applicationDirPath() + "/pictoloom.html"; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void init()
    {
        // Each test gets its own data folder, so the user's menus stay untouched.
        m_dataHome = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dataHome->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome->path()));
        // Nothing of this machine's desktop decides which readme opens.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dataHome->filePath("system")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dataHome->filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dataHome->filePath("config")));
        qunsetenv("XDG_CURRENT_DESKTOP");
        // Every window starts without a saved settings file.
        QFile::remove(DefaultSettingsPath());
        m_messages.clear();
        // No dialog is shown. Only message-box texts are kept, so an empty list means no message
        // appeared.
        Modal::setHook([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                m_messages << box->text();
            return int(QMessageBox::Ok);
        });
        m_shell.urls.clear();
        // QDesktopServices calls m_shell's "open" with each file URL it is asked to open, so
        // m_shell.urls lists what would have opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_shell, "open");
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        Form1 = nullptr;
        m_window.reset();
        Modal::setHook({});
        QFile::remove(DefaultSettingsPath());
        QFile::remove(besideProgram());
        QFile::remove(pageBesideProgram());
        // Removes the folder that the "a folder of that name" row makes under the readme's name.
        QDir(besideProgram()).removeRecursively();
        m_dataHome.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    void buttonAddsThenRemovesTheEntry()
    {
        openWindow();
        // The data folder is new, so no entry exists yet.
        QVERIFY(!m_window->JvLED1->isOn());

        m_window->TntButton4->click();
        QVERIFY(m_window->JvLED1->isOn());
        // Each entry file must open after the click, and must name this program and the menu
        // caption.
        const QStringList paths = contextMenuEntryFiles();
        for (const QString &path : paths) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY2(text.contains(QCoreApplication::applicationFilePath()), qPrintable(text));
            QVERIFY2(text.contains(ContextMenuCaption), qPrintable(text));
        }

        // A later start finds the entry.
        m_window.reset();
        openWindow();
        QVERIFY(m_window->JvLED1->isOn());

        m_window->TntButton4->click();
        QVERIFY(!m_window->JvLED1->isOn());
        QVERIFY(!anyEntryFile());
        QVERIFY(m_messages.isEmpty());
    }

    void entryOfAMovedProgramCountsAsPresent()
    {
        // An entry file that names another program path still counts as present: the lamp is on.
        // The first click removes it, and the second click writes it with the current path.
        const QString stale = contextMenuEntryFiles().at(2);
        writeFile(stale, "[Nemo Action]\nExec=\"/old/place/pictoloom\" %F\n");
        openWindow();
        QVERIFY(m_window->JvLED1->isOn());

        m_window->TntButton4->click();
        QVERIFY(!m_window->JvLED1->isOn());
        QVERIFY(!anyEntryFile());

        m_window->TntButton4->click();
        QVERIFY(m_window->JvLED1->isOn());
        QFile file(stale);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("/old/place"));
        QVERIFY(text.contains(QFile::encodeName(QCoreApplication::applicationFilePath())));
    }

    void entryThatCannotBeWrittenIsReportedAndTheLampStaysOff()
    {
        // A file where the data folder should be: nothing can be made under it.
        const QString blocked = m_dataHome->filePath("blocked");
        // XDG_DATA_HOME now names a plain file, so nothing can be created beneath it. Exactly one
        // message is expected, and the lamp stays off.
        writeFile(blocked, "x");
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
        openWindow();
        m_window->TntButton4->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith("Failed to set data for '"), qPrintable(m_messages.first()));
        QVERIFY(!m_window->JvLED1->isOn());
    }

    void readmeButtonOpensTheReadme_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("page");       // the readme as a page beside the program
        QTest::addColumn<bool>("rtfProgram"); // an installed program declares it opens RTF
        QTest::addColumn<QString>("opened");  // "rtf", "page" or nothing

        // RTF wins when no page exists or some program declares it opens RTF. The page opens when
        // it exists and nothing opens RTF. A folder with the readme's name opens nothing.
        QTest::newRow("none") << "" << false << false << "";
        QTest::newRow("beside the program") << "beside" << false << false << "rtf";
        QTest::newRow("a folder of that name") << "folder" << false << false << "";
        QTest::newRow("installed data folder") << "data" << false << false << "rtf";
        QTest::newRow("page, nothing opens RTF") << "beside" << true << false << "page";
        QTest::newRow("page, a program opens RTF") << "beside" << true << true << "rtf";
        QTest::newRow("page alone") << "" << true << true << "page";
    }

    void readmeButtonOpensTheReadme()
    {
        QFETCH(QString, where);
        QFETCH(bool, page);
        QFETCH(bool, rtfProgram);
        QFETCH(QString, opened);
        if (rtfProgram && QStandardPaths::findExecutable("xdg-mime").isEmpty())
            QSKIP("xdg-mime (xdg-utils) is not installed");

        QString path;
        if (where == "beside")
            path = besideProgram();
        else if (where == "data")
            path = m_dataHome->filePath("pictoloom/pictoloom.rtf");
        if (!path.isEmpty())
            writeFile(path, "{\\rtf1 readme}");
        if (where == "folder")
            QVERIFY(QDir().mkpath(besideProgram()));
        if (page)
            writeFile(pageBesideProgram(), "<p>readme</p>");
        // The desktop file under XDG_DATA_HOME/applications declares the application/rtf type.
        if (rtfProgram)
            writeFile(m_dataHome->filePath("applications/wordish.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Wordish\nExec=wordish %f\n"
                      "MimeType=application/rtf;\n");

        openWindow();
        m_window->TntButton7->click();
        // "rtf" expects the file written above, beside the program or in the data folder. "page"
        // expects the page beside the program. Otherwise no URL is expected.
        const QString expected = opened == "rtf" ? path : opened == "page" ? pageBesideProgram() : QString();
        QCOMPARE(m_shell.urls, expected.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl::fromLocalFile(expected)});
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
