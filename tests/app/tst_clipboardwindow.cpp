/*
 * Checks clipboard watching in the main window. TntButton5 switches the watch and the JvLED2 lamp
 * together. While the watch is on, each clipboard change adds the local files it names whose
 * extension passes the Extensions field as it reads at that moment. Copies arrive as a URI list or
 * in the GNOME copied-files format, and TntLabel7 shows the refreshed count after each change.
 * Message boxes are answered Ok and their texts collected, so each test can demand that none
 * appeared.
 */
#include "ClipNote/clipnote.h"
#include "main1/main1.h"
#include "widgets/modal.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The list's texts in row order, so the whole list can be compared at once.
QStringList entries(const FileListBox *list)
{
    QStringList paths;
    for (int i = 0; i < list->count(); ++i)
        paths << list->item(i)->text();
    return paths;
}

QMimeData *uriList(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    // The QMimeData goes to the clipboard in copy(), and the clipboard takes ownership of it, so
    // it is not deleted here.
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QMimeData *gnomeCopiedFiles(const QByteArray &payload)
{
    auto *data = new QMimeData;
    // The first line of the payload is copy or cut; the rest are file URLs, one per line.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), payload);
    return data;
}

void copy(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // Lets the clipboard's change notice reach the window before the test looks at the list.
    QCoreApplication::processEvents();
}

} // namespace

class TestClipboardWindow : public QObject
{
    Q_OBJECT

private:
    WindowFixture m_window;
    QStringList m_messages;

    void watch() { m_window->TntButton5->click(); }

private slots:
    void init()
    {
        // Empties the clipboard, so a watch switched on later starts from nothing an earlier test
        // left.
        QGuiApplication::clipboard()->clear();
        m_messages.clear();
        m_window.open([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                m_messages << box->text();
            // Every dialog is answered Ok, so no test waits on a user.
            return int(QMessageBox::Ok);
        });
    }

    void cleanup() { m_window.close(); }

    void buttonSwitchesTheWatchAndItsLamp()
    {
        QVERIFY(!m_window->JvLED2->isOn());
        watch();
        QVERIFY(m_window->JvLED2->isOn());
        QVERIFY(m_window->ClipNote1);
        QVERIFY(m_window->ClipNote1->Active());
        // The watcher is a child of the window, so Qt deletes it with the window.
        QCOMPARE(m_window->ClipNote1->parent(), m_window.get());
        watch();
        QVERIFY(!m_window->JvLED2->isOn());
        QVERIFY(!m_window->ClipNote1->Active());
    }

    void copiedFilesAreAdded_data()
    {
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("added");

        const QStringList abc{"/p/a.JPG", "/p/b.png", "/p/c.jpeg"};
        QTest::newRow("listed, in clipboard order, case kept")
            << ".jpg.jpeg" << abc << QStringList{"/p/a.JPG", "/p/c.jpeg"};
        QTest::newRow("no leading-dot rule") << ".jpg" << QStringList{"/p/.x.jpg"} << QStringList{"/p/.x.jpg"};
        // The extension only has to occur in the field's text: .jp and .jpe both lie inside .jpeg.
        QTest::newRow("substring of the list") << ".jpeg" << QStringList{"/p/a.jp", "/p/b.jpe"}
                                               << QStringList{"/p/a.jp", "/p/b.jpe"};
        // Only the file name's extension counts. A name without a dot, or a dot only in a folder
        // name, adds nothing.
        QTest::newRow("no extension") << ".jpg" << QStringList{"/p/jpg", "/p.jpg/file"} << QStringList{};
        QTest::newRow("star: every readable type")
            << "*" << QStringList{"/p/a.JPG", "/p/b.png", "/p/c.xyz", "/p/d"}
            << QStringList{"/p/a.JPG", "/p/b.png"};
        QTest::newRow("blanks and non-ASCII") << ".jpg" << QStringList{QString::fromUtf8("/p/Ökö ß 1.jpg")}
                                              << QStringList{QString::fromUtf8("/p/Ökö ß 1.jpg")};
    }

    void copiedFilesAreAdded()
    {
        QFETCH(QString, extensions);
        QFETCH(QStringList, copied);
        QFETCH(QStringList, added);

        m_window->Extensions->setText(extensions);
        m_window->files->addItem("/earlier.jpg");
        watch();
        copy(uriList(copied));
        // New files come after the entry that was already there, in clipboard order.
        QCOMPARE(entries(m_window->files), QStringList{"/earlier.jpg"} + added);
        // The count takes in the earlier entry, which addItem alone did not count.
        QCOMPARE(m_window->TntLabel7->text(), QString::number(1 + added.size()));
        QVERIFY(m_messages.isEmpty());
    }

    void gnomeCopiedFilesAreAdded()
    {
        watch();
        // The percent-encoded blank is decoded, and the .gif is not in the extension list.
        copy(gnomeCopiedFiles("copy\nfile:///p/one.jpg\nfile:///p/two%20words.JPEG\nfile:///p/skip.gif"));
        QCOMPARE(entries(m_window->files), (QStringList{"/p/one.jpg", "/p/two words.JPEG"}));
        QCOMPARE(m_window->TntLabel7->text(), QStringLiteral("2"));
    }

    void dataNamingNoLocalFileAddsNothingButRefreshesTheCount()
    {
        m_window->files->addItem("/earlier.jpg"); // not counted yet
        watch();
        auto *text = new QMimeData;
        text->setText("/p/a.jpg");
        copy(text);
        // Plain text adds nothing, yet the change still refreshes the count, which now takes in
        // the earlier entry.
        QCOMPARE(m_window->TntLabel7->text(), QStringLiteral("1"));

        auto *remote = new QMimeData;
        // Neither a web address nor a file URL on another host is a local file.
        remote->setUrls({QUrl("https://example.org/a.jpg"), QUrl("file://otherhost/p/b.jpg")});
        copy(remote);
        auto *picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        copy(picture);
        // A cut notice with no file lines.
        copy(gnomeCopiedFiles("cut\n"));

        QCOMPARE(entries(m_window->files), QStringList{"/earlier.jpg"});
        QVERIFY(m_messages.isEmpty());
    }

    void nothingIsAddedWhileNotWatching()
    {
        copy(uriList({"/p/a.jpg"}));
        watch();
        // Switching the watch on does not read what the clipboard already held.
        QVERIFY(m_window->files->count() == 0); // switching on adds nothing by itself
        watch();
        copy(uriList({"/p/b.jpg"}));
        QCOMPARE(m_window->files->count(), 0);
        QCOMPARE(m_window->TntLabel7->text(), QStringLiteral("0"));
    }

    void copyingTwiceListsTwiceWithTheExtensionsOfTheMoment()
    {
        // The first copy, under the extensions the window starts with, adds only a.jpg. Each later
        // copy adds what the field of that moment lets through, repeats included, giving four
        // entries.
        watch();
        copy(uriList({"/p/a.jpg", "/p/b.png"}));
        m_window->Extensions->setText(".png");
        copy(uriList({"/p/a.jpg", "/p/b.png"}));
        m_window->Extensions->setText(".jpg.png");
        copy(uriList({"/p/a.jpg", "/p/b.png"}));
        QCOMPARE(entries(m_window->files),
                 (QStringList{"/p/a.jpg", "/p/b.png", "/p/a.jpg", "/p/b.png"}));
        QCOMPARE(m_window->TntLabel7->text(), QStringLiteral("4"));
    }
};

QTEST_MAIN(TestClipboardWindow)
#include "tst_clipboardwindow.moc"
