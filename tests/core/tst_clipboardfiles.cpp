/*
 * Checks clipboardFilePaths, which turns clipboard MIME data into local file paths. Each data row
 * lists format/bytes pairs that paths() loads into a QMimeData before the call, so one row can
 * offer several formats at once. The expected list shows which format is read, how file URLs are
 * percent-decoded and which entries are dropped. The first rows isolate single behaviours; the
 * later rows replay real captures of one copy or cut of two files, and every one of them must give
 * the same two paths. noData covers a null pointer and an empty object.
 */
#include "clipboard/clipboardfiles.h"

#include "paths/localpath.h"

#include <QImage>
#include <QMimeData>
#include <QTest>

using Payload = QList<std::pair<QString, QByteArray>>;
// Lets QFETCH carry a list of format/bytes pairs in clipboard order.
Q_DECLARE_METATYPE(Payload)

class TestClipboardFiles : public QObject
{
    Q_OBJECT

private slots:
    // Each row fills a QMimeData with its pairs and compares the parsed path list.
    void paths_data();
    void paths();
    void noData();
};

void TestClipboardFiles::paths_data()
{
    QTest::addColumn<Payload>("payload");
    QTest::addColumn<QStringList>("expected");

    const QString uriList = QStringLiteral("text/uri-list");
    const QString gnome = QStringLiteral("x-special/gnome-copied-files");
    const QString mate = QStringLiteral("x-special/mate-copied-files");
    const QString text = QStringLiteral("text/plain");

    // Paths keep the clipboard's order rather than being sorted, and %20 decodes to a space.
    QTest::newRow("uri-list, order and case kept")
        << Payload{{uriList, "file:///home/u/b.png\r\nfile:///home/u/a.JPG\r\nfile:///home/u/c%20d.jpeg\r\n"}}
        << QStringList{"/home/u/b.png", "/home/u/a.JPG", "/home/u/c d.jpeg"};
    QTest::newRow("uri-list, UTF-8 names")
        << Payload{{uriList, "file:///t/gr%C3%BCn.jpg\r\n"}} << QStringList{QString::fromUtf8("/t/gr\xC3\xBCn.jpg")};
    // Latin-1 names as an older file system holds them: the bytes must survive,
    // or the file cannot be opened.
    const QString latin1Name = LocalPath::fromNative("/t/\xE9t\xE9.jpg");
    // The expected path comes from the raw bytes through LocalPath::fromNative, so the decoded URL
    // bytes must map to that same native name instead of being read as UTF-8.
    QTest::newRow("uri-list, name not UTF-8")
        << Payload{{uriList, "file:///t/%E9t%E9.jpg\r\n"}} << QStringList{latin1Name};
    // The same byte-preserving decoding must hold for the two other list formats.
    QTest::newRow("gnome-copied-files, name not UTF-8")
        << Payload{{gnome, "copy\nfile:///t/%E9t%E9.jpg"}} << QStringList{latin1Name};
    QTest::newRow("old Nautilus text, name not UTF-8")
        << Payload{{text, "x-special/nautilus-clipboard\ncopy\nfile://localhost/t/%E9t%E9.jpg\n"}}
        << QStringList{latin1Name};
    // Only file URLs whose host is empty or localhost count. Other hosts, other schemes and lines
    // starting with # are skipped.
    QTest::newRow("uri-list, remote and comment lines left out")
        << Payload{{uriList, "# copied\r\nhttp://example.com/a.jpg\r\nfile://otherhost/b.jpg\r\n"
                             "file://localhost/c.jpg\r\nsftp://h/d.jpg\r\n"}}
        << QStringList{"/c.jpg"};
    // %23 decodes to a literal # that belongs to the name, not to a URL fragment.
    QTest::newRow("gnome-copied-files, copy")
        << Payload{{gnome, "copy\nfile:///p/a.jpg\nfile:///p/b%23.jpg"}}
        << QStringList{"/p/a.jpg", "/p/b#.jpg"};
    // The first line, copy or cut, is a mark and not a path. The explicit length keeps the NUL
    // bytes after the last line end, and they must not turn into an entry.
    QTest::newRow("gnome-copied-files, cut, final line end and NUL")
        << Payload{{gnome, QByteArray("cut\nfile:///p/a.jpg\n\0", 22)}} << QStringList{"/p/a.jpg"};
    QTest::newRow("mate-copied-files")
        << Payload{{mate, "copy\nfile:///m/x.jpg\n"}} << QStringList{"/m/x.jpg"};
    // Plain text is read only when its first line is the nautilus marker; the next line is then a
    // mark such as copy.
    QTest::newRow("old Nautilus text")
        << Payload{{text, "x-special/nautilus-clipboard\ncopy\nfile:///n/a.jpg\nfile:///n/b.jpg\n"}}
        << QStringList{"/n/a.jpg", "/n/b.jpg"};
    // The uri-list wins even though it is set second, so the choice follows format rank, not
    // insertion order.
    QTest::newRow("uri-list preferred over gnome-copied-files")
        << Payload{{gnome, "copy\nfile:///g.jpg\n"}, {uriList, "file:///u.jpg\r\n"}}
        << QStringList{"/u.jpg"};
    QTest::newRow("gnome preferred over old Nautilus text")
        << Payload{{text, "x-special/nautilus-clipboard\ncopy\nfile:///t.jpg\n"},
                   {gnome, "copy\nfile:///g.jpg\n"}}
        << QStringList{"/g.jpg"};
    // Plain text without the marker is never taken as a path, even when it names one.
    QTest::newRow("plain text naming a file") << Payload{{text, "/home/u/a.jpg"}} << QStringList{};
    QTest::newRow("a picture") << Payload{{QStringLiteral("image/png"), "\x89PNG"}} << QStringList{};
    // A list whose only entries are remote gives an empty result.
    QTest::newRow("remote files only") << Payload{{gnome, "copy\nsmb://server/a.jpg\n"}} << QStringList{};

    // What the file managers of Debian 12 really offer after selecting two
    // files and pressing Ctrl+C or Ctrl+X, read back from the X11 clipboard.
    // A cut differs only in its marks ("cut", KDE's "1"); the files are added
    // all the same.
    const QString kdeCut = QStringLiteral("application/x-kde-cutselection");
    // Every capture below also carries a uri-list, the top-ranked format, so extra formats (KDE
    // lists, cut marks, plain text) must not change the result.
    const QString kde4UriList = QStringLiteral("application/x-kde4-urilist");
    const QStringList copiedFiles{QString::fromUtf8("/tmp/H/clip/a b \xc3\xbc.jpg"),
                                  QString::fromUtf8("/tmp/H/clip/\xc3\x9cn\xc3\xaf #2.jpg")};
    QTest::newRow("Dolphin, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {kde4UriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {text, QByteArray("file:///tmp/H/clip/a b \xc3\xbc.jpg\nfile:///tmp/H/clip/\xc3\x9cn\xc3\xaf %232.jpg\n")}}
        << copiedFiles;
    // The cut mark holds no path of its own; a cut adds the same files as a copy.
    QTest::newRow("Dolphin, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {kdeCut, QByteArray("1")},
        {kde4UriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {text, QByteArray("file:///tmp/H/clip/a b \xc3\xbc.jpg\nfile:///tmp/H/clip/\xc3\x9cn\xc3\xaf %232.jpg\n")}}
        << copiedFiles;
    // Here the gnome list has no line end after its last name.
    QTest::newRow("Nautilus, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("copy\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")}}
        << copiedFiles;
    QTest::newRow("Nautilus, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("cut\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")}}
        << copiedFiles;
    // This plain text holds bare paths split by CRLF, with # unescaped; the uri-list outranks it.
    QTest::newRow("Nemo, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("copy\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")},
        {text, QByteArray("/tmp/H/clip/a b \xc3\xbc.jpg\r\n/tmp/H/clip/\xc3\x9cn\xc3\xaf #2.jpg")}}
        << copiedFiles;
    QTest::newRow("Nemo, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("cut\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")},
        {text, QByteArray("/tmp/H/clip/a b \xc3\xbc.jpg\r\n/tmp/H/clip/\xc3\x9cn\xc3\xaf #2.jpg")}}
        << copiedFiles;
    QTest::newRow("Caja, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {mate, QByteArray("copy\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")},
        {text, QByteArray("/tmp/H/clip/a b \xc3\xbc.jpg\r\n/tmp/H/clip/\xc3\x9cn\xc3\xaf #2.jpg")}}
        << copiedFiles;
    QTest::newRow("Caja, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {mate, QByteArray("cut\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")},
        {text, QByteArray("/tmp/H/clip/a b \xc3\xbc.jpg\r\n/tmp/H/clip/\xc3\x9cn\xc3\xaf #2.jpg")}}
        << copiedFiles;
    // Explicit lengths keep a final NUL right after the last name with no line end before it; the
    // NUL must not end up in the path. The cut mark here is empty.
    QTest::newRow("PCManFM, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\x00", 83)},
        {gnome, QByteArray("copy\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\x00", 87)},
        {kdeCut, QByteArray("")}}
        << copiedFiles;
    QTest::newRow("PCManFM, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\x00", 83)},
        {gnome, QByteArray("cut\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\x00", 86)},
        {kdeCut, QByteArray("")}}
        << copiedFiles;
    QTest::newRow("PCManFM-Qt, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("copy\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\n")},
        {text, QByteArray("file:///tmp/H/clip/a b \xc3\xbc.jpg\nfile:///tmp/H/clip/\xc3\x9cn\xc3\xaf %232.jpg\n")}}
        << copiedFiles;
    QTest::newRow("PCManFM-Qt, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("cut\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\n")},
        {kdeCut, QByteArray("1")},
        {text, QByteArray("file:///tmp/H/clip/a b \xc3\xbc.jpg\nfile:///tmp/H/clip/\xc3\x9cn\xc3\xaf %232.jpg\n")}}
        << copiedFiles;
    QTest::newRow("Thunar, Copy") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("copy\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")}}
        << copiedFiles;
    QTest::newRow("Thunar, Cut") << Payload{
        {uriList, QByteArray("file:///tmp/H/clip/a%20b%20%C3%BC.jpg\r\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg\r\n")},
        {gnome, QByteArray("cut\nfile:///tmp/H/clip/a%20b%20%C3%BC.jpg\nfile:///tmp/H/clip/%C3%9Cn%C3%AF%20%232.jpg")}}
        << copiedFiles;
}

void TestClipboardFiles::paths()
{
    // Formats are set in row order; the preference rows check that the result does not depend on
    // that order.
    QFETCH(Payload, payload);
    QFETCH(QStringList, expected);
    QMimeData data;
    for (const auto &[format, bytes] : payload)
        data.setData(format, bytes);
    QCOMPARE(clipboardFilePaths(&data), expected);
}

void TestClipboardFiles::noData()
{
    // A null pointer must be accepted and give an empty list, just like data with no formats.
    QCOMPARE(clipboardFilePaths(nullptr), QStringList());
    const QMimeData empty;
    QCOMPARE(clipboardFilePaths(&empty), QStringList());
}

// Only a core application object is created, since none of these tests paints.
QTEST_GUILESS_MAIN(TestClipboardFiles)
#include "tst_clipboardfiles.moc"
