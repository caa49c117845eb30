/*
 * Tests the writer of the HTML map page that goes beside a sheet picture: the page bytes, the
 * relative and escaped links in its areas, the previous and next links of paged runs, the page's
 * file name and the handling of failed writes. Expected pages are assembled from entries typed out
 * by hand. expectedPage encodes each entry as UTF-16LE ended by CRLF after two marker bytes, and
 * pageEntries splits a page back into its entries. MakeMapFile writes the page and returns its
 * path, while pageBytes and pagePath give the bytes and the name without writing, so tests compare
 * the two.
 */
#include "compose/maprec.h"
#include "error.h"
#include "mappage/mappage.h"
#include "paths/localpath.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The page's fixed texts, typed out independently of the writer.
const QString headEntry = QStringLiteral(
    "<!DOCTYPE html>\r<html>\r<head>\r\r<title>Created by Pictoloom</title>\r\r"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\r"
    "<script language=\"javascript\" type=\"text/javascript\">\r"
    "function NewWindow(myref,w,h){\r"
    "LeftOffset=(screen.width)?(screen.width-w)/2:100;TopOffset=(screen.height)?(screen.height-h)/2:100;\r"
    "settings='width='+w+',height='+h+',top='+TopOffset+',left='+LeftOffset+',scrollbars=no,location=no,"
    "status=no,menubar=no,toolbar=no,resizable=yes';\r"
    "return window.open(myref,'mywin',settings).focus();}\r"
    "</script>");

// Centres the picture with a negative left margin of half its width, e.g. 750 for a 1501-pixel
// picture.
QString styleEntry(int halfWidth)
{
    return QStringLiteral("<style type=\"text/css\">img {position:absolute;left:50%;margin-left:-%1px;"
                          "top:-10px } </style>\r</head>\r<body>")
        .arg(halfWidth);
}

// The centred picture, tied to the area map named magic; source is the sheet's file name as the
// page links it.
QString pictureEntry(const QString &source, int width)
{
    return QStringLiteral("<div style=\"text-align: center\"><img src=\"%1\" width=\"%2\"  alt=\"Pictoloom\" "
                          "usemap=\"#magic\" border=\"0\" /></div>")
        .arg(source)
        .arg(width);
}

// One clickable rectangle: the link fills both the title and the NewWindow call, and popup is the
// quoted width and height pair, such as '820','620'.
QString areaEntry(const QString &coords, const QString &link, const QString &popup)
{
    return QStringLiteral("<area shape=\"rect\" coords=\"%1\" title=\"%2\" onclick=\"NewWindow('%2',%3)\"/>")
        .arg(coords, link, popup);
}

// Two marker bytes, then each entry encoded as UTF-16LE and ended by CRLF; a lone CR inside an
// entry stays part of that entry.
QByteArray expectedPage(const QStringList &entries)
{
    QStringEncoder toUtf16Le(QStringConverter::Utf16LE);
    QByteArray bytes("\xff\xfe", 2);
    for (const QString &entry : entries)
        bytes += toUtf16Le(entry + QStringLiteral("\r\n"));
    return bytes;
}

QStringList pageEntries(const QByteArray &bytes)
{
    QStringDecoder fromUtf16Le(QStringConverter::Utf16LE);
    QString text = fromUtf16Le(bytes.mid(2));
    // A page that does not end in CRLF yields no entries, so a truncated page fails any comparison
    // of the list.
    if (!text.endsWith(QStringLiteral("\r\n")))
        return {};
    text.chop(2);
    // Splitting keeps empty entries, such as the blank one after the picture.
    return text.split(QStringLiteral("\r\n"));
}

// True only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds a record in TMapRec's field order: the rectangle first, then the linked file and its
// popup size.
TMapRec record(int left, int top, int width, int height, const QString &fileName, int popupWidth,
               int popupHeight)
{
    return TMapRec{left, top, width, height, fileName, popupWidth, popupHeight};
}

} // namespace

class TestMapPage : public QObject
{
    Q_OBJECT

private slots:
    void pageBytes_data();
    void pageBytes();
    void neighbourLinks_data();
    void neighbourLinks();
    void link_data();
    void link();
    void pictureSource_data();
    void pictureSource();
    void pageName_data();
    void pageName();
    void replacesOldPage();
    void pageBesideASheetInAFolderNamedWithOddBytes_data();
    void pageBesideASheetInAFolderNamedWithOddBytes();
    void failedWriteKeepsOldPage_data();
    void failedWriteKeepsOldPage();
};

// An area's coords are left, top, right and bottom, where right is left plus width and bottom is
// top plus height: 10,35 with 120 by 90 gives 10,35,130,125.
void TestMapPage::pageBytes_data()
{
    QTest::addColumn<TMapRecs>("records");
    QTest::addColumn<QStringList>("areas");

    // Paths below are relative to the temporary folder holding the sheet.
    QTest::newRow("two records")
        << TMapRecs{record(10, 35, 120, 90, QStringLiteral("Pics/IMG_01.JPG"), 820, 620),
                    record(140, 35, 64, 120, QStringLiteral("../Photos/A.jpg"), 800, 600)}
        << QStringList{areaEntry(QStringLiteral("10,35,130,125"), QStringLiteral("Pics/IMG_01.JPG"),
                                 QStringLiteral("'820','620'")),
                       areaEntry(QStringLiteral("140,35,204,155"), QStringLiteral("../Photos/A.jpg"),
                                 QStringLiteral("'800','600'"))};
    QTest::newRow("empty table") << TMapRecs{} << QStringList{};
}

void TestMapPage::pageBytes()
{
    QFETCH(TMapRecs, records);
    QFETCH(QStringList, areas);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Makes each file name a full path inside the temporary folder; the page must turn it back
    // into a link relative to the sheet, so ../Photos/A.jpg comes out as typed.
    for (TMapRec &rec : records)
        rec.FileName = dir.filePath(rec.FileName);

    // The returned path is the sheet's name without its suffix plus _index.html, in the same
    // folder.
    const QString page = MapPage::MakeMapFile(dir.filePath(QStringLiteral("Sheet.jpg")), 1501, records);
    QCOMPARE(page, dir.filePath(QStringLiteral("Sheet_index.html")));

    // Five fixed entries come before the areas and one after: the head, the style with half of
    // 1501 rounded down, the picture, a blank entry and the map's opening.
    const QStringList entries = QStringList{headEntry, styleEntry(750),
                                            pictureEntry(QStringLiteral("Sheet.jpg"), 1501), QString(),
                                            QStringLiteral("<map id=\"magic\" name=\"magic\">")}
        + areas + QStringList{QStringLiteral("</map>\r</body>\r</html>")};
    const QByteArray bytes = readAll(page);
    QCOMPARE(bytes, expectedPage(entries));
    // Six entries besides the areas, which also holds for the empty table.
    QCOMPARE(pageEntries(bytes).size(), records.size() + 6);
}

// A page of a paged run gets one entry more, before the closing one; the
// others keep their bytes.
void TestMapPage::neighbourLinks_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("previous"); // relative to the sheet's folder; empty: none
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("entry");

    // The box of neighbour links; each expected entry holds the previous link, a separator and the
    // next link as far as they are present, then closes the div.
    const QString div = QStringLiteral("<div id=\"pages\" style=\"position:fixed;top:8px;right:8px;z-index:1;"
                                       "background:#fff;padding:2px 6px\">");
    QTest::newRow("none") << "Sheet.jpg" << "" << "" << "";
    QTest::newRow("first sheet") << "Sheet.jpg" << "" << "Sheet-2_index.html"
                                 << div + "<a href=\"Sheet-2_index.html\">next</a></div>";
    QTest::newRow("middle sheet") << "Sheet-2.jpg" << "Sheet_index.html" << "Sheet-3_index.html"
                                  << div + "<a href=\"Sheet_index.html\">previous</a> | "
                                           "<a href=\"Sheet-3_index.html\">next</a></div>";
    QTest::newRow("last sheet") << "Sheet-3.jpg" << "Sheet-2_index.html" << ""
                                << div + "<a href=\"Sheet-2_index.html\">previous</a></div>";
    // Neighbour names are escaped like other links: the hash, the blanks and the apostrophes are
    // percent-encoded, and the ampersand becomes an entity.
    QTest::newRow("awkward name") << "#1 & 'co'-2.jpg" << "#1 & 'co'_index.html" << ""
                                  << div + "<a href=\"%231%20&amp;%20%27co%27_index.html\">previous</a></div>";
}

void TestMapPage::neighbourLinks()
{
    QFETCH(QString, sheet);
    QFETCH(QString, previous);
    QFETCH(QString, next);
    QFETCH(QString, entry);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TMapRecs records{record(10, 35, 120, 90, dir.filePath(QStringLiteral("a.jpg")), 820, 620)};
    const QString jpeg = dir.filePath(sheet);
    MapPage::PageLinks links;
    // Links are given as full paths; an empty column leaves that field unset.
    if (!previous.isEmpty())
        links.previous = dir.filePath(previous);
    if (!next.isEmpty())
        links.next = dir.filePath(next);

    // The expected list starts from the page without links, so the inserted entry is the only
    // allowed difference.
    QStringList expected = pageEntries(MapPage::pageBytes(jpeg, 400, records));
    // Inserted before the closing entry, which stays last.
    if (!entry.isEmpty())
        expected.insert(expected.size() - 1, entry);
    const QByteArray bytes = MapPage::pageBytes(jpeg, 400, records, links);
    QCOMPARE(pageEntries(bytes), expected);
    // Also compared as bytes, which covers the marker bytes that pageEntries skips.
    QCOMPARE(bytes, expectedPage(expected));
}

// attribute is the link exactly as the area must carry it: the path relative to the sheet's folder
// after dot segments are resolved, with folder names compared case-sensitively. Blanks,
// apostrophes, backslashes, hashes, percent signs, question marks, control characters and
// non-ASCII characters are percent-encoded, the last as UTF-8 bytes; double quotes, ampersands and
// angle brackets become HTML entities.
void TestMapPage::link_data()
{
    QTest::addColumn<QString>("jpegPath");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("attribute");

    const QString sheet = QStringLiteral("/out/Sheet.jpg");
    QTest::newRow("same folder") << sheet << QStringLiteral("/out/a.jpg") << QStringLiteral("a.jpg");
    QTest::newRow("sub-folder") << sheet << QStringLiteral("/out/pics/img_01.jpg")
                                << QStringLiteral("pics/img_01.jpg");
    QTest::newRow("sibling") << sheet << QStringLiteral("/photos/a.jpg") << QStringLiteral("../photos/a.jpg");
    QTest::newRow("deeper sibling") << QStringLiteral("/out/2024/sheets/Sheet.jpg")
                                    << QStringLiteral("/out/photos/trip/a-1_b.jpg")
                                    << QStringLiteral("../../photos/trip/a-1_b.jpg");
    QTest::newRow("dot segments") << QStringLiteral("/out/x/../Sheet.jpg") << QStringLiteral("/out/./y/../a.jpg")
                                  << QStringLiteral("a.jpg");
    QTest::newRow("upper case") << QStringLiteral("/Out/Sheet.jpg") << QStringLiteral("/Out/Pics/IMG_01.JPG")
                                << QStringLiteral("Pics/IMG_01.JPG");
    QTest::newRow("folders differing in case") << QStringLiteral("/Out/Sheet.jpg")
                                               << QStringLiteral("/out/a.jpg") << QStringLiteral("../out/a.jpg");
    QTest::newRow("blank") << sheet << QStringLiteral("/out/my photo.jpg") << QStringLiteral("my%20photo.jpg");
    QTest::newRow("apostrophe") << sheet << QStringLiteral("/out/it's.jpg") << QStringLiteral("it%27s.jpg");
    QTest::newRow("backslash") << sheet << QStringLiteral("/out/a\\') b.jpg")
                               << QStringLiteral("a%5C%27)%20b.jpg");
    QTest::newRow("double quote") << sheet << QStringLiteral("/out/say\"hi\".jpg")
                                  << QStringLiteral("say&quot;hi&quot;.jpg");
    QTest::newRow("ampersand") << sheet << QStringLiteral("/out/a&b.jpg") << QStringLiteral("a&amp;b.jpg");
    QTest::newRow("angle brackets") << sheet << QStringLiteral("/out/<b>.jpg") << QStringLiteral("&lt;b&gt;.jpg");
    QTest::newRow("hash") << sheet << QStringLiteral("/out/n#1.jpg") << QStringLiteral("n%231.jpg");
    QTest::newRow("percent") << sheet << QStringLiteral("/out/100%20.jpg") << QStringLiteral("100%2520.jpg");
    QTest::newRow("question mark") << sheet << QStringLiteral("/out/why?.jpg") << QStringLiteral("why%3F.jpg");
    // A colon is encoded only in the first segment, where it could be read as a URL scheme; the
    // later a:b.jpg keeps its colon.
    QTest::newRow("colon before first slash") << sheet << QStringLiteral("/out/c:x/a:b.jpg")
                                              << QStringLiteral("c%3Ax/a:b.jpg");
    QTest::newRow("control character") << sheet << QStringLiteral("/out/a\tb\x7f.jpg")
                                       << QStringLiteral("a%09b%7F.jpg");
    QTest::newRow("unicode") << sheet << QString::fromUtf8("/out/Café/日本.jpg")
                             << QStringLiteral("Caf%C3%A9/%E6%97%A5%E6%9C%AC.jpg");
    // A null file name gives an empty link.
    QTest::newRow("unreached record") << sheet << QString() << QString();
}

void TestMapPage::link()
{
    QFETCH(QString, jpegPath);
    QFETCH(QString, fileName);
    QFETCH(QString, attribute);

    const TMapRecs records{record(1, 2, 3, 4, fileName, 800, 600)};
    const QStringList entries = pageEntries(MapPage::pageBytes(jpegPath, 100, records));
    // Seven entries for one record, the area being the sixth, at index 5.
    QCOMPARE(entries.size(), 7);
    // The coords 1,2,4,6 follow from left 1 plus width 3 and top 2 plus height 4.
    QCOMPARE(entries[5], areaEntry(QStringLiteral("1,2,4,6"), attribute, QStringLiteral("'800','600'")));
}

// The picture's source is the sheet's bare file name with its case kept, escaped by the same rules
// as the area links.
void TestMapPage::pictureSource_data()
{
    QTest::addColumn<QString>("jpegPath");
    QTest::addColumn<QString>("source");

    QTest::newRow("case kept") << QStringLiteral("/out/My_Sheet-2.JPG") << QStringLiteral("My_Sheet-2.JPG");
    QTest::newRow("awkward") << QString::fromUtf8("/out/a b#'&\"ü:.jpg")
                             << QStringLiteral("a%20b%23%27&amp;&quot;%C3%BC%3A.jpg");
}

void TestMapPage::pictureSource()
{
    QFETCH(QString, jpegPath);
    QFETCH(QString, source);

    const QStringList entries = pageEntries(MapPage::pageBytes(jpegPath, 640, {}));
    // With no records there are six entries, and the picture is at index 2.
    QCOMPARE(entries.size(), 6);
    QCOMPARE(entries[2], pictureEntry(source, 640));
}

// Only the suffix after the last dot of the file name is dropped: a dot in a folder name is left
// alone, a name without a suffix just gains _index.html, and case is kept.
void TestMapPage::pageName_data()
{
    QTest::addColumn<QString>("jpegPath");
    QTest::addColumn<QString>("pagePath");

    QTest::newRow("Sheet.jpg") << QStringLiteral("/out/Sheet.jpg") << QStringLiteral("/out/Sheet_index.html");
    QTest::newRow("a.b.jpg") << QStringLiteral("/out/a.b.jpg") << QStringLiteral("/out/a.b_index.html");
    QTest::newRow("Sheet") << QStringLiteral("/out/Sheet") << QStringLiteral("/out/Sheet_index.html");
    QTest::newRow("dotted folder") << QStringLiteral("/out/v1.2/Sheet")
                                   << QStringLiteral("/out/v1.2/Sheet_index.html");
    QTest::newRow("case kept") << QStringLiteral("/Out/SHEET.JPG") << QStringLiteral("/Out/SHEET_index.html");
}

void TestMapPage::pageName()
{
    QFETCH(QString, jpegPath);
    QFETCH(QString, pagePath);

    // pagePath only computes the name; nothing is written.
    QCOMPARE(MapPage::pagePath(jpegPath), pagePath);
}

void TestMapPage::replacesOldPage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString jpeg = dir.filePath(QStringLiteral("Sheet.jpg"));
    const QString page = dir.filePath(QStringLiteral("Sheet_index.html"));
    // An old page far longer than the new one, so any old bytes left past the new end would show
    // in the comparison.
    QVERIFY(writeFile(page, QByteArray(100000, 'x')));

    const TMapRecs records{record(0, 0, 10, 10, dir.filePath(QStringLiteral("a.jpg")), 800, 600)};
    QCOMPARE(MapPage::MakeMapFile(jpeg, 200, records), page);
    // The file must hold exactly the new page's bytes.
    QCOMPARE(readAll(page), MapPage::pageBytes(jpeg, 200, records));
}

// Runs once with full paths and once with names relative to the current folder.
void TestMapPage::pageBesideASheetInAFolderNamedWithOddBytes_data()
{
    QTest::addColumn<bool>("relative");
    QTest::newRow("full paths") << false;
    QTest::newRow("paths relative to the current folder") << true;
}

void TestMapPage::pageBesideASheetInAFolderNamedWithOddBytes()
{
    QFETCH(bool, relative);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder name built from raw bytes, so the test reaches it only through native calls.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/odd\xff";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const QByteArray previous = QFile::encodeName(QDir::currentPath());
    // QTemporaryDir cannot remove a name that is not UTF-8.
    const auto back = qScopeGuard([&] {
        QCOMPARE(::chdir(previous.constData()), 0);
        ::unlink((folder + "/Sheet_index.html").constData());
        ::rmdir(folder.constData());
    });
    // In the relative row the odd folder becomes the current folder, and the paths below carry no
    // folder at all.
    if (relative)
        QCOMPARE(::chdir(folder.constData()), 0);
    const QString base = relative ? QString() : LocalPath::fromNative(folder + "/");
    const QString jpeg = base + QStringLiteral("Sheet.jpg");
    const TMapRecs records{record(0, 0, 10, 10, base + QStringLiteral("a.jpg"), 800, 600)};
    // Both rows return the full page path; in the relative row it is resolved against the current
    // folder.
    QCOMPARE(MapPage::MakeMapFile(jpeg, 200, records), LocalPath::fromNative(folder + "/Sheet_index.html"));
    struct stat info;
    QCOMPARE(::stat((folder + "/Sheet_index.html").constData(), &info), 0);
    // Found by its raw name, the written file has the size that pageBytes gives for the same
    // input.
    QCOMPARE(qint64(info.st_size), qint64(MapPage::pageBytes(jpeg, 200, records).size()));
}

// A read-only folder that holds an old page, and a folder that does not exist.
void TestMapPage::failedWriteKeepsOldPage_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("oldPage");

    QTest::newRow("read-only folder") << true << true;
    QTest::newRow("missing folder") << false << false;
}

void TestMapPage::failedWriteKeepsOldPage()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, oldPage);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("out"));
    if (readOnlyFolder)
        QVERIFY(QDir().mkdir(folder));
    const QString jpeg = folder + QStringLiteral("/Sheet.jpg");
    const QString page = folder + QStringLiteral("/Sheet_index.html");
    const QByteArray old("old page");
    if (oldPage)
        QVERIFY(writeFile(page, old));

    if (readOnlyFolder) {
        // Keeps read and search permission for the owner but removes write permission.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // A privileged user writes into read-only folders all the same.
        if (QFile probe(folder + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
            // Reached only if a probe file could be created, in which case the failure cannot be
            // provoked: the probe is removed and write permission given back so the folder can be
            // cleaned up, then the test skips.
            probe.remove();
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user can write into read-only folders");
        }
    }

    const TMapRecs records{record(0, 0, 10, 10, folder + QStringLiteral("/a.jpg"), 800, 600)};
    QString message;
    try {
        // The thrown error is caught to read its message; a call that does not throw leaves the
        // message empty and fails the check below.
        MapPage::MakeMapFile(jpeg, 200, records);
    } catch (const PictoloomError &error) {
        message = error.message();
    }
    // Write permission is given back before the checks, so the temporary folder can be removed
    // even if one of them fails.
    if (readOnlyFolder)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(page);
    // The message must name the page in a fixed prefix and give a reason after it.
    QVERIFY2(message.startsWith(prefix) && message.size() > prefix.size(), qPrintable(message));
    // A failed write leaves the old page's bytes untouched.
    if (oldPage)
        QCOMPARE(readAll(page), old);
    // The folder that would hold the page contains only the old page, or nothing, so no partial or
    // temporary file is left behind; for the missing folder its parent is counted.
    QCOMPARE(QDir(readOnlyFolder ? folder : dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             oldPage ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestMapPage)
#include "tst_mappage.moc"
