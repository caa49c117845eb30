// Runs pictoloom-sheet as a user would, on folders made here, and checks what it leaves.

#include "nameorder.h"
#include "picture/jpegcodec.h"
#include "restrictedfolder.h"
#include "settings/extrasettings.h"
#include "settings/settingkeys.h"
#include "settings/settingsfile.h"
#include "testfiles.h"
#include "toolrun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(SpinRange)

class TestSheetTool : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function, and before each data row of a data-driven
    // test, so every row starts from the same freshly built folder tree.
    void init();
    // Each slot ending in _data only fills the table of the test slot with the same name. Qt Test
    // then runs that test once per row, and QFETCH reads the row's columns by name and type.
    void exitStatus_data();
    void exitStatus();
    void sheetSize_data();
    void sheetSize();
    void pageAreasFollowTheSources_data();
    void pageAreasFollowTheSources();
    void folderInNameOrder_data();
    void folderInNameOrder();
    void unreadableFileIsReportedAndDrawn();
    void danglingLinkIsNamed();
    void earlierSheetInASourceFolderIsLeftOut();
    void outputNeverReplacesASource_data();
    void outputNeverReplacesASource();
    void popupSizeAndCopies();
    void settingsFileGivesTheDefaults();
    void settingsFileGivesTheExtras();
    void helpNamesEveryOption();
    void rangesAreTheWindows_data();
    void rangesAreTheWindows();
    void failedWriteKeepsEarlierFiles_data();
    void failedWriteKeepsEarlierFiles();
    void parallelRunsKeepSheetAndPageTogether();
    void extraOptionsRefused_data();
    void extraOptionsRefused();
    void defaultsLeaveSheetAndPageAsTheyWere_data();
    void defaultsLeaveSheetAndPageAsTheyWere();
    void pagedRunSplitsIntoWholeRows_data();
    void pagedRunSplitsIntoWholeRows();
    void pdfHasOnePagePerSheet_data();
    void pdfHasOnePagePerSheet();
    void fewerSheetsThanTheEarlierRun_data();
    void fewerSheetsThanTheEarlierRun();
    void sortOrders_data();
    void sortOrders();

private:
    // Each test passes paths relative to the temporary folder, such as source and out/s.jpg. That
    // folder's path is handed along with the arguments, so the run resolves those paths inside it.
    ToolRun runTool(const QStringList &arguments);
    QString source() const { return m_folder.filePath(QStringLiteral("source")); }
    // With an empty name this gives the out folder itself. The tests use that to list the folder's
    // entries before and after a run.
    QString output(const QString &name) const { return m_folder.filePath(QStringLiteral("out/") + name); }

    // A single temporary folder serves the whole test object. It is created once and removed with
    // the object, and init() empties it again instead of making a new one.
    QTemporaryDir m_folder;
};

ToolRun TestSheetTool::runTool(const QStringList &arguments)
{
    return runSheetTool(m_folder.path(), arguments);
}

// A fresh folder per test: 7 JPEGs of different shapes, a PNG, and a sub-folder with one JPEG.
void TestSheetTool::init()
{
    // If the temporary folder could not be made, every later path would point nowhere, so the row
    // stops here.
    QVERIFY(m_folder.isValid());
    QDir root(m_folder.path());
    // removeRecursively deletes the root folder as well as its contents. The mkpath calls below
    // therefore recreate the root along with source/sub and out.
    root.removeRecursively();
    QVERIFY(root.mkpath(QStringLiteral("source/sub")));
    QVERIFY(root.mkpath(QStringLiteral("out")));
    // The shapes differ on purpose: wide, tall, square, a 1000x100 strip and an uneven 123x456.
    // Files 1.jpg to 7.jpg get them in this order, so 3.jpg is 640x480.
    const QSize sizes[] = {{400, 300}, {300, 400}, {640, 480}, {200, 200}, {1000, 100}, {320, 240}, {123, 456}};
    for (int i = 0; i < 7; ++i)
        QVERIFY(writeBytes(source() + QStringLiteral("/%1.jpg").arg(i + 1),
                           JpegCodec::encode(gradient(sizes[i].width(), sizes[i].height()), 90)));
    // The PNG is written with QImage::save, so only the rows that widen --extensions or name it
    // directly take it in. A plain folder scan leaves it out.
    QVERIFY(gradient(300, 200).save(source() + QStringLiteral("/picture.png")));
    // deep.jpg sits one folder down and is picked up only when --subfolders is given.
    QVERIFY(writeBytes(source() + QStringLiteral("/sub/deep.jpg"), JpegCodec::encode(gradient(200, 100), 90)));
}

// The exit codes split by cause. 0 is success, 2 is an argument the tool refuses before working,
// and 1 is a failure while running, such as a file it cannot create or a scan that finds nothing.
// Each message is matched as a substring of the error output.
void TestSheetTool::exitStatus_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("defaults") << QStringList() << "out/s.jpg" << 0 << "";
    QTest::newRow("missing output folder") << QStringList() << "out/missing/s.jpg" << 1 << "Cannot create file";
    QTest::newRow("output under a file") << QStringList() << "source/1.jpg/s.jpg" << 1 << "Cannot create file";
    // The output path is the existing out folder, which the tool refuses as an argument with code
    // 2. The folder still exists afterwards, which the last check in exitStatus allows for.
    QTest::newRow("output is a folder") << QStringList() << "out" << 2 << "--output";
    QTest::newRow("width too small") << QStringList{"--width", "99"} << "out/s.jpg" << 2 << "--width takes a whole number from 100 to 5000";
    QTest::newRow("width too large") << QStringList{"--width", "5001"} << "out/s.jpg" << 2 << "--width takes a whole number from 100 to 5000";
    QTest::newRow("width not a number") << QStringList{"--width", "wide"} << "out/s.jpg" << 2 << "--width";
    QTest::newRow("cols") << QStringList{"--cols", "26"} << "out/s.jpg" << 2 << "--cols takes a whole number from 1 to 25";
    QTest::newRow("space") << QStringList{"--space", "0"} << "out/s.jpg" << 2 << "--space takes a whole number from 1 to 20";
    QTest::newRow("sides") << QStringList{"--sides", "501"} << "out/s.jpg" << 2 << "--sides takes a whole number from 1 to 500";
    QTest::newRow("quality") << QStringList{"--quality", "9"} << "out/s.jpg" << 2 << "--quality takes a whole number from 10 to 100";
    QTest::newRow("popup side") << QStringList{"--popup", "99x600"} << "out/s.jpg" << 2 << "--popup takes a whole number from 100 to 2000";
    QTest::newRow("popup form") << QStringList{"--popup", "big"} << "out/s.jpg" << 2 << "--popup takes WxH";
    QTest::newRow("jobs") << QStringList{"--jobs", "0"} << "out/s.jpg" << 2 << "--jobs takes a whole number from 1 to 256";
    QTest::newRow("resize alone") << QStringList{"--resize", "800"} << "out/s.jpg" << 2 << "needs --copy-to";
    QTest::newRow("copy-to missing") << QStringList{"--copy-to", "nowhere"} << "out/s.jpg" << 2 << "--copy-to";
    QTest::newRow("colour") << QStringList{"--background-color", "red"} << "out/s.jpg" << 2 << "#RRGGBB";
    QTest::newRow("header font") << QStringList{"--header-font", "Sans,huge"} << "out/s.jpg" << 2 << "--header-font";
    QTest::newRow("default image missing") << QStringList{"--default-image", "none.jpg"} << "out/s.jpg" << 2 << "--default-image";
    QTest::newRow("unknown option") << QStringList{"--colour"} << "out/s.jpg" << 2 << "colour";
    // None of these rows gives --cols or --space, yet the expected message names cols 8 and space
    // 10. The refusal therefore repeats every layout value in effect, including the defaults.
    QTest::newRow("no room for thumbnails") << QStringList{"--width", "400", "--sides", "200"} << "out/s.jpg" << 2 << "--width 400 --cols 8 --sides 200 --space 10: The thumbnails have no room";
    QTest::newRow("no files found") << QStringList{"--extensions", ".tif"} << "out/s.jpg" << 1 << "no picture files";
}

void TestSheetTool::exitStatus()
{
    QFETCH(QStringList, options);
    QFETCH(QString, sheet);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const ToolRun run = runTool(options + QStringList{QStringLiteral("source"), QStringLiteral("-o"), sheet});
    QCOMPARE(run.exitCode, exitCode);
    // An empty message column means the run must print nothing at all on its error channel, not
    // just avoid a failure.
    if (message.isEmpty())
        QCOMPARE(run.errors, QString());
    else
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // A failed run leaves nothing behind.
    QCOMPARE(QFileInfo::exists(m_folder.filePath(sheet)), exitCode == 0 || QFileInfo(m_folder.filePath(sheet)).isDir());
}

// Each size is the width asked for by the rows times the cell height, plus 80 for the two margins.
// The row count is 7 files divided by the columns, rounded up: 8 columns give 1 row, 3 give 3, and
// 1 gives 7.
void TestSheetTool::sheetSize_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");

    // Cell (1500 - 400) / 8 = 137, one row, margins of 40 above and below.
    QTest::newRow("defaults") << QStringList() << QSize(1500, 137 + 80);
    // Cell (1000 - 200) / 3 = 266, three rows for seven files.
    QTest::newRow("three columns") << QStringList{"--width", "1000", "--cols", "3", "--sides", "100"}
                                   << QSize(1000, 3 * 266 + 80);
    // The cell here is (100 − 2 × 1) / 1 = 98. This is the same subtraction of twice --sides that
    // gives 266 in the row above, so seven rows of 98 come to 686 + 80.
    QTest::newRow("one column") << QStringList{"--width", "100", "--cols", "1", "--sides", "1", "--space", "20"}
                                << QSize(100, 7 * 98 + 80);
}

void TestSheetTool::sheetSize()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, size);

    const ToolRun run = runTool(options + QStringList{QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    // jpegSize reads the pixel size of the sheet file that was written. That pins down the layout
    // arithmetic rather than just showing that some file appeared.
    QCOMPARE(jpegSize(output(QStringLiteral("s.jpg"))), size);
}

void TestSheetTool::pageAreasFollowTheSources_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("links");

    // The links are written relative to the page in out, so every source path starts with
    // ../source/.
    const QStringList jpegs{"../source/1.jpg", "../source/2.jpg", "../source/3.jpg", "../source/4.jpg",
                            "../source/5.jpg", "../source/6.jpg", "../source/7.jpg"};
    // The lambda takes its list by value and returns it sorted. With the PNG or the sub-folder
    // file added, the expected order is plain string order: ../source/7.jpg sorts before
    // ../source/picture.png, which sorts before ../source/sub/deep.jpg.
    auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    QTest::newRow("folder") << QStringList{"source"} << jpegs;
    QTest::newRow("every type") << QStringList{"--extensions", "*", "source"}
                                << sorted(jpegs + QStringList{"../source/picture.png"});
    QTest::newRow("sub-folders") << QStringList{"--subfolders", "source"}
                                 << sorted(jpegs + QStringList{"../source/sub/deep.jpg"});
    // Files named one by one keep the order they were given in, not name order. A PNG named
    // directly is taken even though a default folder scan would skip it.
    QTest::newRow("files in the order given")
        << QStringList{"source/3.jpg", "source/picture.png", "source/1.jpg"}
        << QStringList{"../source/3.jpg", "../source/picture.png", "../source/1.jpg"};
}

void TestSheetTool::pageAreasFollowTheSources()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, links);

    const ToolRun run = runTool(arguments + QStringList{QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    // The page beside the sheet is named from the sheet's base name plus _index.html, so s.jpg
    // gets s_index.html.
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))), links);

    // --no-map still writes the sheet but no page. The second run uses another name so its files
    // cannot be confused with those of the first run.
    QCOMPARE(runTool(arguments + QStringList{"--no-map", "-o", "out/bare.jpg"}).exitCode, 0);
    QVERIFY(QFileInfo::exists(output(QStringLiteral("bare.jpg"))));
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("bare_index.html"))));
}

void TestSheetTool::folderInNameOrder_data()
{
    NameOrder::addColumns();
    NameOrder::addRows();
}

// The page's areas follow the sheet's cells, so they show the order of the walk.
void TestSheetTool::folderInNameOrder()
{
    // The columns are defined by NameOrder::addColumns: names to create, whether sub-folders are
    // scanned, and the names in the order the walk is expected to give them.
    QFETCH(QByteArrayList, created);
    QFETCH(bool, subFolders);
    QFETCH(QByteArrayList, expected);

    const QString folder = m_folder.filePath(QStringLiteral("ordered"));
    QVERIFY(QDir().mkpath(folder));
    // Every created name receives the same small 40x30 JPEG. Only the names and their order set
    // this test's rows apart.
    const NameOrder::Folder files(folder, created, JpegCodec::encode(gradient(40, 30), 90));
    QVERIFY(files.complete());
    QStringList arguments{QStringLiteral("ordered"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")};
    if (subFolders)
        arguments << QStringLiteral("--subfolders");

    QCOMPARE(runTool(arguments).exitCode, 0);
    // The page percent-encodes a link's bytes; a folder listed as a name is no picture.
    QStringList links;
    // toPercentEncoding with "/" excluded keeps the separators of sub-folder paths literal while
    // turning other bytes into %XX. The result is pure ASCII, which is why fromLatin1 is enough to
    // turn it into a QString.
    for (const QByteArray &name : std::as_const(expected))
        links << (files.isFolder(name) ? QStringLiteral("s_default.jpg")
                      : QStringLiteral("../ordered/") + QString::fromLatin1(name.toPercentEncoding("/")));
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))), links);
}

void TestSheetTool::unreadableFileIsReportedAndDrawn()
{
    // The file has a picture's extension but text contents, so the folder scan takes it and
    // decoding fails.
    QVERIFY(writeBytes(source() + QStringLiteral("/broken.jpg"), "not a picture"));
    // As the tool names it: absolute, against the real current folder.
    const QString broken = QFileInfo(source()).canonicalFilePath() + QStringLiteral("/broken.jpg");

    const ToolRun run = runTool({QStringLiteral("source/1.jpg"), QStringLiteral("source/broken.jpg"),
                                 QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only one line is expected: 1.jpg loads cleanly and must add nothing to the error output.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("File loading problem: ") + broken + QStringLiteral(", ")),
             qPrintable(lines.first()));
    // The line must be longer than its fixed parts plus the path. That proves a non-empty reason
    // follows the comma.
    QVERIFY(lines.first().size() > QStringLiteral("File loading problem: , ").size() + broken.size());

    // The built-in placeholder stands in its cell and is written where its area's link leads.
    const QStringList links = areaLinks(pageText(output(QStringLiteral("s_index.html"))));
    // The good file links to itself. The broken one links to s_default.jpg, the placeholder
    // written beside the sheet under the sheet's base name.
    QCOMPARE(links, (QStringList{QStringLiteral("../source/1.jpg"), QStringLiteral("s_default.jpg")}));
    // s_default.jpg must exist and read as a JPEG with a valid size, not just be present on disk.
    QCOMPARE(jpegSize(output(QStringLiteral("s_default.jpg"))).isValid(), true);

    // Quiet: nothing but errors that end the run.
    const ToolRun quiet = runTool({QStringLiteral("--quiet"), QStringLiteral("source/broken.jpg"),
                                   QStringLiteral("-o"), QStringLiteral("out/q.jpg")});
    // An unreadable file does not fail the run, with or without --quiet. The exit code stays 0.
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.errors, QString());

    // The user's own default image is linked where it is, nothing is written beside the sheet.
    const ToolRun own = runTool({QStringLiteral("--default-image"), QStringLiteral("source/2.jpg"),
                                 QStringLiteral("source/broken.jpg"), QStringLiteral("-o"), QStringLiteral("out/own.jpg")});
    QCOMPARE(own.exitCode, 0);
    // Only broken.jpg is given, so the single area links to the user's default image at its own
    // place, seen from out.
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("own_index.html")))), QStringList{QStringLiteral("../source/2.jpg")});
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("own_default.jpg"))));
}

// A link to nothing in a scanned folder gets its cell and its message, like any unreadable file.
void TestSheetTool::danglingLinkIsNamed()
{
    // The canonical path is the form the tool uses in its message. The link itself is named 4b.jpg
    // and points at missing.jpg, which is never created.
    const QString link = QFileInfo(source()).canonicalFilePath() + QStringLiteral("/4b.jpg");
    QVERIFY(QFile::link(source() + QStringLiteral("/missing.jpg"), link));

    const ToolRun run = runTool({QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors.trimmed(),
             QStringLiteral("File loading problem: ") + link + QStringLiteral(", No such file or directory"));
    const QStringList links = areaLinks(pageText(output(QStringLiteral("s_index.html"))));
    // The count is 8 because the seven JPEGs and the link are scanned and the PNG is not. In name
    // order 1, 2, 3, 4, 4b, 5, 6, 7, the link's cell is at index 4.
    QCOMPARE(links.size(), 8);
    QCOMPARE(links.at(4), QStringLiteral("s_default.jpg"));
}

void TestSheetTool::earlierSheetInASourceFolderIsLeftOut()
{
    QVERIFY(writeBytes(source() + QStringLiteral("/broken.jpg"), "not a picture"));
    // The sheet goes into the scanned folder itself. The second run then finds the first run's
    // index.jpg, index_index.html and index_default.jpg among the pictures.
    const QStringList arguments{QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("source/index.jpg")};
    QCOMPARE(runTool(arguments).exitCode, 0);
    // The broken file makes the first run write its placeholder beside the sheet, in source. That
    // gives the second run one more earlier output file to recognise.
    QVERIFY(QFileInfo::exists(source() + QStringLiteral("/index_default.jpg")));
    QCOMPARE(runTool(arguments).exitCode, 0);
    const QStringList links = areaLinks(pageText(source() + QStringLiteral("/index_index.html")));
    // Eight cells means seven JPEGs plus broken.jpg. Neither the earlier sheet nor the earlier
    // placeholder is counted as a picture, and the page links relative to itself inside source,
    // hence the bare file names.
    QCOMPARE(links.size(), 8);
    QVERIFY(!links.contains(QStringLiteral("index.jpg")));
    QCOMPARE(links.count(QStringLiteral("index_default.jpg")), 1); // the broken file's cell
}

void TestSheetTool::outputNeverReplacesASource_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("picture"); // the user's picture in the way, made a copy of 1.jpg
    QTest::addColumn<QString>("message");

    // There are two refusal texts. One is for a path that resolves to a picture the sheet shows;
    // the other is for a file in a scanned folder that the tool cannot prove to be its own earlier
    // output.
    const QString shown = QStringLiteral("is one of the pictures of the index and would be replaced by it");
    const QString scanned = QStringLiteral("is a picture in a source folder, not an earlier index picture");
    QTest::newRow("a named source") << QStringList{"source/1.jpg", "source/2.jpg"} << "source/1.jpg" << "1.jpg" << shown;
    // out/link.jpg is a symbolic link to source/1.jpg, made in the test body, so writing the sheet
    // there would go through to the source picture.
    QTest::newRow("a link to a named source") << QStringList{"source/1.jpg"} << "out/link.jpg" << "1.jpg" << shown;
    QTest::newRow("a picture of a scanned folder") << QStringList{"source"} << "source/1.jpg" << "1.jpg" << scanned;
    // out/linked is a link to the source folder. The path leads to a scanned picture, yet the
    // expected refusal is the one for a shown picture.
    QTest::newRow("the same through a linked folder") << QStringList{"source"} << "out/linked/1.jpg" << "1.jpg" << shown;
    // Asking for source/s.jpg would put the placeholder at source/s_default.jpg. That file is made
    // as a copy of 1.jpg, so it stands where a user's picture could be.
    QTest::newRow("the placeholder's name") << QStringList{"source"} << "source/s.jpg" << "s_default.jpg" << scanned;
}

// The sheet, and the placeholder picture the page may link to, replace what is
// at their paths; that is never one of the user's pictures, whichever way the
// path leads to it.
void TestSheetTool::outputNeverReplacesASource()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, sheet);
    QFETCH(QString, picture);
    QFETCH(QString, message);
    const QString victim = source() + QLatin1Char('/') + picture;
    // Only the placeholder row names a file that init() does not make. Every other row's victim
    // already exists and is left untouched.
    if (!QFileInfo::exists(victim))
        QVERIFY(QFile::copy(source() + QStringLiteral("/1.jpg"), victim));
    // Both links are made for every row, even rows that never use them. init() wipes them before
    // the next row.
    QVERIFY(QFile::link(source() + QStringLiteral("/1.jpg"), output(QStringLiteral("link.jpg"))));
    QVERIFY(QFile::link(source(), output(QStringLiteral("linked"))));
    // The victim's bytes and the folder listing are both captured first. The run must change
    // neither, not even by leaving a temporary file beside them.
    const QByteArray before = readAll(victim);
    const QList<QByteArray> entries = entriesOf(QFile::encodeName(source()));

    const ToolRun run = runTool(sources + QStringList{QStringLiteral("-o"), sheet});
    // The refusal comes from checking paths while the tool runs, not from parsing arguments, so
    // the exit code is 1 rather than 2.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(readAll(victim), before);
    QCOMPARE(entriesOf(QFile::encodeName(source())), entries);
}

void TestSheetTool::popupSizeAndCopies()
{
    const QString page = output(QStringLiteral("s_index.html"));
    // 3.jpg is 640x480, so the automatic popup size is 640 + 20 by 480 + 20, which is 660 by 500.
    QCOMPARE(runTool({QStringLiteral("source/3.jpg"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")}).exitCode, 0);
    // auto: the picture's own size and 20 more each way.
    QVERIFY(pageText(page).contains(QStringLiteral("NewWindow('../source/3.jpg','660','500')")));

    QCOMPARE(runTool({QStringLiteral("--popup"), QStringLiteral("300x200"), QStringLiteral("source/3.jpg"),
                      QStringLiteral("-o"), QStringLiteral("out/s.jpg")}).exitCode, 0);
    QVERIFY(pageText(page).contains(QStringLiteral("NewWindow('../source/3.jpg','300','200')")));

    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("out/copies")));
    // --resize needs --copy-to, as the exitStatus rows show. The copies folder has to exist
    // beforehand, so it is created just above.
    QCOMPARE(runTool({QStringLiteral("--copy-to"), QStringLiteral("out/copies"), QStringLiteral("--resize"),
                      QStringLiteral("320"), QStringLiteral("source/3.jpg"), QStringLiteral("-o"),
                      QStringLiteral("out/s.jpg")}).exitCode, 0);
    // Resizing the 640x480 picture to 320 gives 320x240, keeping its proportions.
    QCOMPARE(jpegSize(output(QStringLiteral("copies/3.jpg"))), QSize(320, 240));
    // The popup now opens the copy, linked as copies/3.jpg relative to the page in out. Its size
    // is taken from the copy: 320 + 20 by 240 + 20.
    QVERIFY(pageText(page).contains(QStringLiteral("NewWindow('copies/3.jpg','340','260')")));
}

void TestSheetTool::settingsFileGivesTheDefaults()
{
    StoredSettings stored;
    stored.width = 9000; // out of the window's range: taken as its spin edit would, 5000
    stored.cols = 2;
    stored.sides = 100;
    stored.map = false;
    const QString settings = m_folder.filePath(QStringLiteral("pictoloom.dat"));
    writeStoredSettings(settings, stored);

    QCOMPARE(runTool({QStringLiteral("--settings"), settings, QStringLiteral("source/1.jpg"), QStringLiteral("-o"),
                      QStringLiteral("out/s.jpg")}).exitCode, 0);
    // With width 5000, 2 columns and sides 100, the cell is (5000 − 200) / 2 = 2400. One file
    // fills a single row. Because map is false in the file, no page is written.
    QCOMPARE(jpegSize(output(QStringLiteral("s.jpg"))), QSize(5000, 2400 + 80));
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("s_index.html"))));

    // The options given beside it win.
    QCOMPARE(runTool({QStringLiteral("--settings"), settings, QStringLiteral("--width"), QStringLiteral("600"),
                      QStringLiteral("source/1.jpg"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")}).exitCode, 0);
    // Only the width is overridden. Cols 2 and sides 100 still come from the file, so the cell is
    // (600 − 200) / 2 = 200.
    QCOMPARE(jpegSize(output(QStringLiteral("s.jpg"))), QSize(600, 200 + 80));

    const ToolRun missing = runTool({QStringLiteral("--settings"), QStringLiteral("none.dat"), QStringLiteral("source"),
                                     QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    // A settings file that does not exist is refused as an argument with code 2, and the tool does
    // not create it.
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("none.dat"))));
}

// The window's extra options come from their own section; the command line still wins.
void TestSheetTool::settingsFileGivesTheExtras()
{
    const QString settings = m_folder.filePath(QStringLiteral("pictoloom.dat"));
    // The defaults are written first, and the extra section is added to the same file after them.
    writeStoredSettings(settings, StoredSettings());
    ExtraOptions extras;
    extras.paging = true;
    extras.rowsPerSheet = 1;
    extras.order = ScanOrder::NameReversed;
    writeExtraOptions(settings, extras);
    const QStringList run{"--settings", settings, "--cols", "4", "source", "-o", "out/s.jpg"};

    QCOMPARE(runTool(run).exitCode, 0);
    // With 4 columns and one row per sheet, the first sheet holds the four highest names in
    // reversed order. The remaining three go to s-2.jpg.
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))),
             (QStringList{"../source/7.jpg", "../source/6.jpg", "../source/5.jpg", "../source/4.jpg"}));
    QVERIFY(QFileInfo::exists(output(QStringLiteral("s-2.jpg"))));

    // These options come before --settings in the argument list and still win. Two rows of 4 hold
    // all 7 files, so one page carries every area, starting again from 1.jpg.
    QCOMPARE(runTool(QStringList{"--rows-per-sheet", "2", "--sort", "name"} + run).exitCode, 0);
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))).size(), 7);
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))).first(), QStringLiteral("../source/1.jpg"));
}

void TestSheetTool::helpNamesEveryOption()
{
    QProcess process;
    process.start(QStringLiteral(PICTOLOOM_SHEET_TOOL), {QStringLiteral("--help")});
    // The help is read from standard output once the process ends. Sixty seconds bounds the wait
    // so a hung tool fails the test instead of blocking it.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *option : {"--output", "--width", "--cols", "--space", "--sides", "--header", "--header-font",
                               "--background-color", "--background-image", "--quality", "--no-numbers",
                               "--default-image", "--extensions", "--subfolders", "--popup", "--copy-to",
                               "--resize", "--no-map", "--settings", "--jobs", "--quiet", "--captions", "--sort",
                               "--rows-per-sheet", "--paging", "--pdf", "--page-size", "--each-folder",
                               "--out-dir", "--force", "--only"})
        QVERIFY2(help.contains(QString::fromLatin1(option)), option);
}

void TestSheetTool::rangesAreTheWindows_data()
{
    QTest::addColumn<QString>("option");
    // The argument that contains %1 is filled with each out-of-range number. The other side of a
    // popup is fixed at a value inside its range, so only one side is ever wrong.
    QTest::addColumn<QStringList>("arguments"); // %1: the number
    QTest::addColumn<SpinRange>("range");
    QTest::addColumn<bool>("initialShown");

    const auto row = [](const char *tag, const char *option, const QStringList &arguments, SpinRange range,
                        bool initialShown) {
        QTest::newRow(tag) << QString::fromLatin1(option) << arguments << range << initialShown;
    };
    row("width", "width", {"--width", "%1"}, SpinRanges::Width, true);
    row("cols", "cols", {"--cols", "%1"}, SpinRanges::Cols, true);
    row("space", "space", {"--space", "%1"}, SpinRanges::Spacer, true);
    row("sides", "sides", {"--sides", "%1"}, SpinRanges::Sides, true);
    row("quality", "quality", {"--quality", "%1"}, SpinRanges::Quality, true);
    row("popup width", "popup", {"--popup", "%1x600"}, SpinRanges::PopWidth, false);
    row("popup height", "popup", {"--popup", "800x%1"}, SpinRanges::PopHeight, false);
    // --copy-to is given with --resize because --resize alone is refused for a different reason,
    // which would hide the range message.
    row("resize", "resize", {"--copy-to", "out", "--resize", "%1"}, SpinRanges::ImageSize, false);
    // The window has no spin edit for this option, so the range is built here from 0 to
    // ExtraRanges::MaxRowsPerSheet. The help is not checked for an initial value.
    row("rows per sheet", "rows-per-sheet", {"--rows-per-sheet", "%1"}, SpinRange{0, ExtraRanges::MaxRowsPerSheet, 0},
        false);
}

// The help and the checks name the window's ranges, and its defaults where the
// window has one for the option.
void TestSheetTool::rangesAreTheWindows()
{
    QFETCH(QString, option);
    QFETCH(QStringList, arguments);
    QFETCH(SpinRange, range);
    QFETCH(bool, initialShown);

    QProcess process;
    process.start(QStringLiteral(PICTOLOOM_SHEET_TOOL), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(60000));
    // The option's entry: its first line and the indented lines after it.
    const QRegularExpression entry(
        QStringLiteral("\\n  (?:-\\w, )?--%1 [^\\n]*((?:\\n {6,}[^\\n]*)*)").arg(option));
    const QRegularExpressionMatch match = entry.match(QString::fromUtf8(process.readAllStandardOutput()));
    QVERIFY2(match.hasMatch(), qPrintable(option));
    // simplified() joins wrapped help lines into single spaces. A range split over two lines, such
    // as "100 to" and "5000", is still found as one phrase.
    const QString help = match.captured(0).simplified();
    const QString rangeText = QStringLiteral("%1 to %2").arg(range.minimum).arg(range.maximum);
    QVERIFY2(help.contains(rangeText), qPrintable(help));
    if (initialShown)
        QVERIFY2(help.contains(QStringLiteral("%1 (%2).").arg(rangeText).arg(range.initial)),
                 qPrintable(help));

    const QString refusal = QStringLiteral("--%1 takes a whole number from %2").arg(option, rangeText);
    // The values one below the minimum and one above the maximum must each be refused with code 2.
    // The message names the whole range, for example "--width takes a whole number from 100 to
    // 5000".
    for (const int outside : {range.minimum - 1, range.maximum + 1}) {
        QStringList given;
        for (const QString &argument : std::as_const(arguments))
            given << (argument.contains(QLatin1String("%1")) ? argument.arg(outside) : argument);
        const ToolRun run = runTool(given + QStringList{QStringLiteral("source"), QStringLiteral("-o"),
                                                        QStringLiteral("out/s.jpg")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(refusal), qPrintable(run.errors));
    }
}

void TestSheetTool::failedWriteKeepsEarlierFiles_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    // The reason texts are the system's standard messages for writing to a read-only file system
    // and to a full device, as they appear after the path in the error.
    QTest::newRow("read-only folder") << true << "Read-only file system";
    QTest::newRow("full disk") << false << "No space left on device";
}

// The sheet and its page of an earlier run survive a run that cannot write.
void TestSheetTool::failedWriteKeepsEarlierFiles()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    RestrictedFolder out;
    // The test skips itself when RestrictedFolder reports that it is not available, rather than
    // failing.
    if (!out.available())
        QSKIP("no right to mount a file system of the test's own");
    const QString sheet = out.filePath(QStringLiteral("Sheet.jpg"));
    const QString page = out.filePath(QStringLiteral("Sheet_index.html"));
    // The earlier files are written before the folder is restricted. Afterwards no new file can be
    // created there.
    QVERIFY(writeBytes(sheet, "earlier sheet"));
    QVERIFY(writeBytes(page, "earlier page"));
    QVERIFY(readOnly ? out.makeReadOnly() : out.fill());
    const QList<QByteArray> entries = entriesOf(QFile::encodeName(out.path()));

    const ToolRun run = runTool({QStringLiteral("source"), QStringLiteral("-o"), sheet});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("Cannot create file \"%1\". %2").arg(sheet, reason)),
             qPrintable(run.errors));
    QCOMPARE(readAll(sheet), QByteArray("earlier sheet"));
    QCOMPARE(readAll(page), QByteArray("earlier page"));
    // The listing must be unchanged, so a failed run leaves no half-written or temporary file in
    // the folder.
    QCOMPARE(entriesOf(QFile::encodeName(out.path())), entries);
}

// Runs started together on one output, each with a width of its own: whichever
// run replaces the sheet last, the page beside it must give the same width.
void TestSheetTool::parallelRunsKeepSheetAndPageTogether()
{
    const int runs = 16;
    const int rounds = 12;
    static const QRegularExpression pageWidth(QStringLiteral("<img src=\"s.jpg\" width=\"(\\d+)\""));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every child gets the system environment minus QT_QPA_PLATFORM, set once here and shared by
    // all runs.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < runs; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            // The working folder is set explicitly because these processes are started directly,
            // not through runTool, and the paths passed are relative.
            process->setWorkingDirectory(m_folder.path());
            process->start(QStringLiteral(PICTOLOOM_SHEET_TOOL),
                           {QStringLiteral("--quiet"), QStringLiteral("--sides"), QStringLiteral("10"),
                            QStringLiteral("--width"), QString::number(200 + i),
                            QStringLiteral("source/1.jpg"), QStringLiteral("source/4.jpg"), QStringLiteral("-o"),
                            QStringLiteral("out/s.jpg")});
            processes.push_back(std::move(process));
        }
        // All sixteen processes start before any is waited on, so their writes to s.jpg and
        // s_index.html can overlap.
        for (const auto &process : processes) {
            QVERIFY(process->waitForFinished(120000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        }
        const QRegularExpressionMatch match = pageWidth.match(pageText(output(QStringLiteral("s_index.html"))));
        QVERIFY(match.hasMatch());
        // The page's width must equal the pixel width of the sheet that is actually there. A page
        // from one run beside the sheet of another fails here and names the round.
        QVERIFY2(match.captured(1).toInt() == jpegSize(output(QStringLiteral("s.jpg"))).width(),
                 qPrintable(QStringLiteral("round %1: the page of a %2 pixel wide sheet stands beside a sheet %3 wide")
                                .arg(round)
                                .arg(match.captured(1))
                                .arg(jpegSize(output(QStringLiteral("s.jpg"))).width())));
        // After each round the out folder holds only the sheet and its page. Nothing temporary is
        // left by any of the sixteen runs.
        QCOMPARE(entriesOf(QFile::encodeName(output(QString()))), (QList<QByteArray>{"s.jpg", "s_index.html"}));
    }
}

void TestSheetTool::extraOptionsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList run{"source", "-o", "out/s.jpg"};
    QTest::newRow("captions word") << QStringList{"--captions", "title"} + run << "--captions takes none, name, basename or date, not \"title\"";
    QTest::newRow("sort word") << QStringList{"--sort", "size"} + run << "--sort takes name, name-reversed, date or date-reversed";
    QTest::newRow("rows below") << QStringList{"--rows-per-sheet", "-1"} + run << "--rows-per-sheet takes a whole number from 0 to 1000";
    QTest::newRow("rows above") << QStringList{"--rows-per-sheet", "1001"} + run << "--rows-per-sheet takes a whole number from 0 to 1000";
    QTest::newRow("rows not a number") << QStringList{"--rows-per-sheet", "many"} + run << "--rows-per-sheet takes a whole number";
    QTest::newRow("page size without pdf") << QStringList{"--page-size", "a4"} + run << "--page-size sets the pages of --pdf";
    QTest::newRow("page size word") << QStringList{"--pdf", "out/s.pdf", "--page-size", "a3"} + run << "--page-size takes a4|letter";
    QTest::newRow("page size part") << QStringList{"--pdf", "out/s.pdf", "--page-size", "a4,sideways"} + run << "not \"a4,sideways\"";
    QTest::newRow("margin above") << QStringList{"--pdf", "out/s.pdf", "--page-size", "letter,margin=51"} + run << "with MM from 0 to 50";
    QTest::newRow("margin below") << QStringList{"--pdf", "out/s.pdf", "--page-size", "letter,margin=-1"} + run << "with MM from 0 to 50";
    QTest::newRow("margin not a number") << QStringList{"--pdf", "out/s.pdf", "--page-size", "letter,margin=nan"} + run << "with MM from 0 to 50";
    // This row and the --each-folder rows give no -o at all. They are refused for their own reason
    // before any output path comes into play.
    QTest::newRow("pdf is a folder") << QStringList{"--pdf", "out", "source"} << "--pdf: \"out\" is a folder";
    QTest::newRow("out-dir alone") << QStringList{"--out-dir", "out"} + run << "--out-dir goes with --each-folder";
    QTest::newRow("force alone") << QStringList{"--force"} + run << "--force goes with --each-folder";
    QTest::newRow("only alone") << QStringList{"--only", "sub"} + run << "--only goes with --each-folder";
    QTest::newRow("each folder and a source") << QStringList{"--each-folder", "source", "--out-dir", "out", "source"} << "\"source\" is one too many";
    QTest::newRow("each folder and output") << QStringList{"--each-folder", "source", "--out-dir", "out", "-o", "out/s.jpg"} << "--output names one file";
    QTest::newRow("each folder and pdf") << QStringList{"--each-folder", "source", "--out-dir", "out", "--pdf", "out/s.pdf"} << "--pdf names one file";
    QTest::newRow("each folder without out-dir") << QStringList{"--each-folder", "source"} << "needs --out-dir";
    QTest::newRow("each folder of a file") << QStringList{"--each-folder", "source/1.jpg", "--out-dir", "out"} << "is not a folder";
    // The trailing slash still names the same folder as the --each-folder argument, and that is
    // refused.
    QTest::newRow("out-dir is the root") << QStringList{"--each-folder", "source", "--out-dir", "source/"} << "must not be the --each-folder folder itself";
    QTest::newRow("out-dir is a file") << QStringList{"--each-folder", "source", "--out-dir", "source/1.jpg"} << "--out-dir: \"source/1.jpg\" is a file";
    QTest::newRow("only outside the root") << QStringList{"--each-folder", "source", "--out-dir", "out", "--only", "../x"} << "--only takes a folder relative to --each-folder";
}

// Every refusal names the option and leaves nothing behind.
void TestSheetTool::extraOptionsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // The out folder is listed before the run so the check after it can show that a refused run
    // creates nothing there.
    const QList<QByteArray> before = entriesOf(QFile::encodeName(output(QString())));
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(entriesOf(QFile::encodeName(output(QString()))), before);
}

void TestSheetTool::defaultsLeaveSheetAndPageAsTheyWere_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("settingsFile"); // a settings file without the extra options' section

    QTest::newRow("options at their defaults")
        << QStringList{"--captions", "none", "--sort", "name", "--rows-per-sheet", "0"} << false;
    // With --subfolders there are eight JPEGs, and the default 8 columns fit them all in one row.
    // --paging therefore yields a single sheet.
    QTest::newRow("paging that needs one sheet") << QStringList{"--paging"} << false;
    // This row gives no options. Its settings file, holding only the default stored settings, is
    // added in the test body.
    QTest::newRow("a classic settings file") << QStringList() << true;
}

// Sheet and page are byte for byte those of a run without the new options.
void TestSheetTool::defaultsLeaveSheetAndPageAsTheyWere()
{
    QFETCH(QStringList, options);
    QFETCH(bool, settingsFile);
    if (settingsFile) {
        const QString settings = m_folder.filePath(QStringLiteral("pictoloom.dat"));
        writeStoredSettings(settings, StoredSettings());
        options << QStringLiteral("--settings") << settings;
    }
    // The plain run and the run with options write to separate folders, so their outputs can be
    // compared byte for byte under the same file names.
    QVERIFY(QDir().mkpath(output(QStringLiteral("plain"))));
    QVERIFY(QDir().mkpath(output(QStringLiteral("new"))));
    const QStringList sources{QStringLiteral("--subfolders"), QStringLiteral("source")};

    QCOMPARE(runTool(sources + QStringList{"-o", "out/plain/s.jpg"}).exitCode, 0);
    QCOMPARE(runTool(options + sources + QStringList{"-o", "out/new/s.jpg"}).exitCode, 0);
    for (const char *name : {"s.jpg", "s_index.html"}) {
        const QByteArray plain = readAll(output(QStringLiteral("plain/") + QLatin1String(name)));
        QVERIFY(!plain.isEmpty());
        // Both the sheet and the page must match exactly. The check before it makes sure the
        // compared file was really written and is not empty.
        QVERIFY2(readAll(output(QStringLiteral("new/") + QLatin1String(name))) == plain, name);
    }
    // The run with options must not add files of its own, such as a second sheet or a placeholder.
    QCOMPARE(entriesOf(QFile::encodeName(output(QStringLiteral("new")))),
             (QList<QByteArray>{"s.jpg", "s_index.html"}));
}

void TestSheetTool::pagedRunSplitsIntoWholeRows_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("rows"); // of each sheet

    // Seven files in two columns: four rows, the last with one thumbnail.
    const QStringList twoColumns{"--width", "400", "--sides", "50", "--cols", "2"};
    // Seven files in two columns make four rows. A limit of 4 fits them exactly, so only one sheet
    // is written.
    QTest::newRow("exact fit") << twoColumns + QStringList{"--rows-per-sheet", "4"} << QList<int>{4};
    QTest::newRow("one row over") << twoColumns + QStringList{"--rows-per-sheet", "3"} << QList<int>{3, 1};
    QTest::newRow("even split") << twoColumns + QStringList{"--rows-per-sheet", "2"} << QList<int>{2, 2};
    QTest::newRow("a row a sheet") << twoColumns + QStringList{"--rows-per-sheet", "1"} << QList<int>{1, 1, 1, 1};
    QTest::newRow("paging with no row limit") << twoColumns + QStringList{"--paging"} << QList<int>{4};
}

// Each sheet has its own page, linked to its neighbours; the areas go on
// counting the run's files in order.
void TestSheetTool::pagedRunSplitsIntoWholeRows()
{
    QFETCH(QStringList, options);
    QFETCH(QList<int>, rows);

    QCOMPARE(runTool(options + QStringList{"source", "-o", "out/s.jpg"}).exitCode, 0);
    QStringList links;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The first sheet keeps the plain name s. Later sheets are numbered from 2, as s-2, s-3
        // and so on.
        const QString name = i == 0 ? QStringLiteral("s") : QStringLiteral("s-%1").arg(i + 1);
        const QString page = pageText(output(name + QStringLiteral("_index.html")));
        // Each sheet's height counts only its own rows. With cell (400 − 100) / 2 = 150, a sheet
        // of 3 rows is 450 + 80 high.
        QCOMPARE(jpegSize(output(name + QStringLiteral(".jpg"))), QSize(400, rows.at(i) * 150 + 80));
        links += areaLinks(page);
        // Only the first sheet lacks a previous link and only the last lacks a next link. A single
        // sheet has neither.
        const bool previous = page.contains(QStringLiteral(">previous</a>"));
        const bool next = page.contains(QStringLiteral(">next</a>"));
        QCOMPARE(previous, i > 0);
        QCOMPARE(next, i + 1 < rows.size());
        if (previous)
            QVERIFY(page.contains(QStringLiteral("href=\"%1_index.html\"").arg(i == 1 ? QStringLiteral("s") : QStringLiteral("s-%1").arg(i))));
        if (next)
            QVERIFY(page.contains(QStringLiteral("href=\"s-%1_index.html\"").arg(i + 2)));
    }
    // No sheet is written beyond the last expected one, even though the layout would allow more
    // names.
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("s-%1.jpg").arg(rows.size() + 1))));
    QCOMPARE(links, (QStringList{"../source/1.jpg", "../source/2.jpg", "../source/3.jpg", "../source/4.jpg",
                                 "../source/5.jpg", "../source/6.jpg", "../source/7.jpg"}));
}

void TestSheetTool::pdfHasOnePagePerSheet_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("pageSize"); // in points

    const QStringList twoColumns{"--width", "400", "--sides", "50", "--cols", "2"};
    // 595 x 842 points is A4 portrait and 792 x 612 is US letter turned on its side.
    QTest::newRow("one sheet, A4") << QStringList() << 1 << QSize(595, 842);
    QTest::newRow("paged, letter landscape")
        << twoColumns + QStringList{"--rows-per-sheet", "2", "--page-size", "letter,landscape,margin=5"} << 2
        << QSize(792, 612);
    QTest::newRow("a row a page") << twoColumns + QStringList{"--rows-per-sheet", "1"} << 4 << QSize(595, 842);
}

// Counted from the document's page objects and their media boxes.
void TestSheetTool::pdfHasOnePagePerSheet()
{
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    QFETCH(QSize, pageSize);

    QCOMPARE(runTool(options + QStringList{"source", "--pdf", "out/s.pdf"}).exitCode, 0);
    const QByteArray pdf = readAll(output(QStringLiteral("s.pdf")));
    QVERIFY(pdf.startsWith("%PDF-"));
    // [^s] excludes /Type /Pages, the tree node above the pages, so only single page objects are
    // counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)"));
    // fromLatin1 maps each byte to one character, so binary streams inside the PDF cannot disturb
    // the text scan.
    const QString text = QString::fromLatin1(pdf);
    int found = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++found;
    QCOMPARE(found, pages);
    auto boxes = box.globalMatch(text);
    QVERIFY(boxes.hasNext());
    while (boxes.hasNext()) {
        const QRegularExpressionMatch match = boxes.next();
        // Every media box must have the page size, rounded to whole points. At least one box must
        // be present.
        QCOMPARE(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()).toSize(), pageSize);
    }
    // Only the PDF was asked for.
    QCOMPARE(entriesOf(QFile::encodeName(output(QString()))), QList<QByteArray>{"s.pdf"});
}

void TestSheetTool::fewerSheetsThanTheEarlierRun_data()
{
    QTest::addColumn<QStringList>("first");  // options of the earlier run
    QTest::addColumn<QString>("other");      // a file beside them that is not of that run
    QTest::addColumn<QStringList>("second"); // options of the run after it
    QTest::addColumn<QStringList>("left");   // what is in the output folder afterwards

    // Seven files in two columns: four rows.
    const QStringList twoColumns{"--width", "400", "--sides", "50", "--cols", "2"};
    const QStringList aRowASheet = twoColumns + QStringList{"--rows-per-sheet", "1"};
    const QStringList twoRows = twoColumns + QStringList{"--rows-per-sheet", "2"};
    // The first run writes four sheets and the second only two. s-3 and s-4, with their pages,
    // must then be gone.
    QTest::newRow("two sheets after four")
        << aRowASheet << "" << twoRows << QStringList{"s-2.jpg", "s-2_index.html", "s.jpg", "s_index.html"};
    QTest::newRow("one sheet without paging after four")
        << aRowASheet << "" << twoColumns << QStringList{"s.jpg", "s_index.html"};
    // With the page of s-3 removed, its sheet stays. s-4 and its page stay too, although the
    // second run needs only two sheets.
    QTest::newRow("a sheet without its page is kept, and what follows it")
        << aRowASheet << "unpage s-3" << twoRows
        << QStringList{"s-2.jpg", "s-2_index.html", "s-3.jpg", "s-4.jpg", "s-4_index.html", "s.jpg", "s_index.html"};
    // A picture the user made under the name s-2.jpg has no page beside it, so the later
    // single-sheet run keeps it.
    QTest::newRow("a picture of the user's named like a later sheet")
        << QStringList() << "picture s-2" << twoColumns << QStringList{"s-2.jpg", "s.jpg", "s_index.html"};
    QTest::newRow("another run's sheet named like a later sheet")
        << QStringList() << "run s-2" << twoColumns
        << QStringList{"s-2.jpg", "s-2_index.html", "s.jpg", "s_index.html"};
    // The earlier run made s and s-2. The second run removes s-2 but keeps s-3, which a separate
    // run wrote with its own page.
    QTest::newRow("another run's sheet after the earlier run's")
        << twoRows << "run s-3" << twoColumns << QStringList{"s-3.jpg", "s-3_index.html", "s.jpg", "s_index.html"};
}

// The later sheets of an earlier run go only when their pages prove them that
// run's: each shows its sheet and links back to the one before.
void TestSheetTool::fewerSheetsThanTheEarlierRun()
{
    QFETCH(QStringList, first);
    QFETCH(QString, other);
    QFETCH(QStringList, second);
    QFETCH(QStringList, left);

    const QStringList sheet{QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")};
    if (!first.isEmpty())
        QCOMPARE(runTool(first + sheet).exitCode, 0);
    // The text is split at its first space into an action and a sheet name. An empty column gives
    // an empty action, and nothing is done.
    const QString verb = other.section(QLatin1Char(' '), 0, 0);
    const QString name = other.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("unpage")) {
        QVERIFY(QFile::remove(output(name + QStringLiteral("_index.html"))));
    } else if (verb == QLatin1String("picture")) {
        QVERIFY(writeBytes(output(name + QStringLiteral(".jpg")), JpegCodec::encode(gradient(50, 50), 90)));
    } else if (verb == QLatin1String("run")) {
        // The separate run writes a one-picture sheet and its page under the later sheet's name.
        // Those files belong to no paged run.
        QCOMPARE(runTool({QStringLiteral("source/1.jpg"), QStringLiteral("-o"), QStringLiteral("out/") + name
                          + QStringLiteral(".jpg")}).exitCode, 0);
    }

    const ToolRun run = runTool(second + sheet);
    QCOMPARE(run.exitCode, 0);
    // Removing or keeping the earlier sheets must not print anything to the error output.
    QCOMPARE(run.errors, QString());
    QList<QByteArray> expected;
    for (const QString &entry : std::as_const(left))
        expected << entry.toUtf8();
    // The expected names are turned into bytes so they compare directly with the listing's raw
    // names.
    QCOMPARE(entriesOf(QFile::encodeName(output(QString()))), expected);
    // The run's pages lead from one to the next, and no further than what is there.
    static const QRegularExpression next(QStringLiteral("href=\"([^\"]*)\">next<"));
    QString page = QStringLiteral("s_index.html");
    // Starting from s_index.html, each next link must lead to a page that exists. The cap of 10
    // stops the loop if the links ever form a cycle.
    for (int sheets = 1;; ++sheets) {
        const QRegularExpressionMatch match = next.match(pageText(output(page)));
        if (!match.hasMatch())
            break;
        page = match.captured(1);
        QVERIFY2(QFileInfo::exists(output(page)), qPrintable(page));
        QVERIFY(sheets < 10);
    }
}

void TestSheetTool::sortOrders_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("names");

    // a2 and b share a date; A1 is a day later, a10 two days.
    QTest::newRow("name") << "name" << QStringList{"A1", "a2", "a10", "b"};
    QTest::newRow("name reversed") << "name-reversed" << QStringList{"b", "a10", "a2", "A1"};
    // a2 and b share the earliest date and fall back to name order. A1 is one day later and a10
    // two days later.
    QTest::newRow("date, equal dates by name") << "date" << QStringList{"a2", "b", "A1", "a10"};
    // The reversed date order also reverses the tie, putting b before a2.
    QTest::newRow("date reversed") << "date-reversed" << QStringList{"a10", "A1", "b", "a2"};
}

// Pictures without a date taken are ordered by their modification time.
void TestSheetTool::sortOrders()
{
    QFETCH(QString, order);
    QFETCH(QStringList, names);

    const QString folder = m_folder.filePath(QStringLiteral("dated"));
    QVERIFY(QDir().mkpath(folder));
    const QDateTime day(QDate(2020, 1, 1), QTime(12, 0));
    // The list order differs from every expected order, so creation order cannot pass for any of
    // them.
    const QList<std::pair<const char *, int>> files{{"a10", 2}, {"a2", 0}, {"b", 0}, {"A1", 1}};
    for (const auto &[name, days] : files) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".jpg");
        QVERIFY(writeBytes(path, JpegCodec::encode(gradient(40, 30), 90)));
        QFile file(path);
        // The file is opened again after writing, and its time is set last. Writing the contents
        // after setting it would move the modification time to the current time.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(day.addDays(days), QFileDevice::FileModificationTime));
    }
    QCOMPARE(runTool({QStringLiteral("--sort"), order, QStringLiteral("dated"), QStringLiteral("-o"),
                      QStringLiteral("out/s.jpg")}).exitCode, 0);
    QStringList links;
    for (const QString &name : std::as_const(names))
        links << QStringLiteral("../dated/") + name + QStringLiteral(".jpg");
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))), links);
}

// The macro builds main() for the test class on a QCoreApplication, with no GUI application. The
// generated moc file is included below because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSheetTool)
#include "tst_sheettool.moc"
