// Runs pictoloom-sheet as a user would, on folders made here, and checks what it leaves.

#include "nameorder.h"
#include "picture/jpegcodec.h"
#include "restrictedfolder.h"
#include "settings/settingkeys.h"
#include "settings/settingsfile.h"
#include "testfiles.h"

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

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QString pageText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll().mid(2); // after the byte-order mark
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// The link texts of the page's areas, in order.
QStringList areaLinks(const QString &page)
{
    static const QRegularExpression area(QStringLiteral("<area [^>]*title=\"([^\"]*)\""));
    QStringList links;
    for (auto it = area.globalMatch(page); it.hasNext();)
        links += it.next().captured(1);
    return links;
}

QSize jpegSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return JpegCodec::readHeader(file.readAll()).size;
}

} // namespace

class TestSheetTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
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
    void helpNamesEveryOption();
    void rangesAreTheWindows_data();
    void rangesAreTheWindows();
    void failedWriteKeepsEarlierFiles_data();
    void failedWriteKeepsEarlierFiles();
    void parallelRunsKeepSheetAndPageTogether();

private:
    ToolRun runTool(const QStringList &arguments);
    QString source() const { return m_folder.filePath(QStringLiteral("source")); }
    QString output(const QString &name) const { return m_folder.filePath(QStringLiteral("out/") + name); }

    QTemporaryDir m_folder;
};

ToolRun TestSheetTool::runTool(const QStringList &arguments)
{
    QProcess process;
    // The tool must find its own way without a display or a chosen platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_folder.path());
    process.start(QStringLiteral(PICTOLOOM_SHEET_TOOL), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A fresh folder per test: 7 JPEGs of different shapes, a PNG, and a sub-folder with one JPEG.
void TestSheetTool::init()
{
    QVERIFY(m_folder.isValid());
    QDir root(m_folder.path());
    root.removeRecursively();
    QVERIFY(root.mkpath(QStringLiteral("source/sub")));
    QVERIFY(root.mkpath(QStringLiteral("out")));
    const QSize sizes[] = {{400, 300}, {300, 400}, {640, 480}, {200, 200}, {1000, 100}, {320, 240}, {123, 456}};
    for (int i = 0; i < 7; ++i)
        writeBytes(source() + QStringLiteral("/%1.jpg").arg(i + 1),
                   JpegCodec::encode(gradient(sizes[i].width(), sizes[i].height()), 90));
    QVERIFY(gradient(300, 200).save(source() + QStringLiteral("/picture.png")));
    writeBytes(source() + QStringLiteral("/sub/deep.jpg"), JpegCodec::encode(gradient(200, 100), 90));
}

void TestSheetTool::exitStatus_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("defaults") << QStringList() << "out/s.jpg" << 0 << "";
    QTest::newRow("missing output folder") << QStringList() << "out/missing/s.jpg" << 1 << "Cannot create file";
    QTest::newRow("output under a file") << QStringList() << "source/1.jpg/s.jpg" << 1 << "Cannot create file";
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
    if (message.isEmpty())
        QCOMPARE(run.errors, QString());
    else
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // A failed run leaves nothing behind.
    QCOMPARE(QFileInfo::exists(m_folder.filePath(sheet)), exitCode == 0 || QFileInfo(m_folder.filePath(sheet)).isDir());
}

void TestSheetTool::sheetSize_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");

    // Cell (1500 - 400) / 8 = 137, one row, margins of 40 above and below.
    QTest::newRow("defaults") << QStringList() << QSize(1500, 137 + 80);
    // Cell (1000 - 200) / 3 = 266, three rows for seven files.
    QTest::newRow("three columns") << QStringList{"--width", "1000", "--cols", "3", "--sides", "100"}
                                   << QSize(1000, 3 * 266 + 80);
    QTest::newRow("one column") << QStringList{"--width", "100", "--cols", "1", "--sides", "1", "--space", "20"}
                                << QSize(100, 7 * 98 + 80);
}

void TestSheetTool::sheetSize()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, size);

    const ToolRun run = runTool(options + QStringList{QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(jpegSize(output(QStringLiteral("s.jpg"))), size);
}

void TestSheetTool::pageAreasFollowTheSources_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("links");

    const QStringList jpegs{"../source/1.jpg", "../source/2.jpg", "../source/3.jpg", "../source/4.jpg",
                            "../source/5.jpg", "../source/6.jpg", "../source/7.jpg"};
    auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    QTest::newRow("folder") << QStringList{"source"} << jpegs;
    QTest::newRow("every type") << QStringList{"--extensions", "*", "source"}
                                << sorted(jpegs + QStringList{"../source/picture.png"});
    QTest::newRow("sub-folders") << QStringList{"--subfolders", "source"}
                                 << sorted(jpegs + QStringList{"../source/sub/deep.jpg"});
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
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))), links);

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
    QFETCH(QByteArrayList, created);
    QFETCH(bool, subFolders);
    QFETCH(QByteArrayList, expected);

    const QString folder = m_folder.filePath(QStringLiteral("ordered"));
    QVERIFY(QDir().mkpath(folder));
    const NameOrder::Folder files(folder, created, JpegCodec::encode(gradient(40, 30), 90));
    QVERIFY(files.complete());
    QStringList arguments{QStringLiteral("ordered"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")};
    if (subFolders)
        arguments << QStringLiteral("--subfolders");

    QCOMPARE(runTool(arguments).exitCode, 0);
    // The page percent-encodes a link's bytes; a folder listed as a name is no picture.
    QStringList links;
    for (const QByteArray &name : std::as_const(expected))
        links << (files.isFolder(name) ? QStringLiteral("s_default.jpg")
                      : QStringLiteral("../ordered/") + QString::fromLatin1(name.toPercentEncoding("/")));
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("s_index.html")))), links);
}

void TestSheetTool::unreadableFileIsReportedAndDrawn()
{
    writeBytes(source() + QStringLiteral("/broken.jpg"), "not a picture");
    // As the tool names it: absolute, against the real current folder.
    const QString broken = QFileInfo(source()).canonicalFilePath() + QStringLiteral("/broken.jpg");

    const ToolRun run = runTool({QStringLiteral("source/1.jpg"), QStringLiteral("source/broken.jpg"),
                                 QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("File loading problem: ") + broken + QStringLiteral(", ")),
             qPrintable(lines.first()));
    QVERIFY(lines.first().size() > QStringLiteral("File loading problem: , ").size() + broken.size());

    // The built-in placeholder stands in its cell and is written where its area's link leads.
    const QStringList links = areaLinks(pageText(output(QStringLiteral("s_index.html"))));
    QCOMPARE(links, (QStringList{QStringLiteral("../source/1.jpg"), QStringLiteral("s_default.jpg")}));
    QCOMPARE(jpegSize(output(QStringLiteral("s_default.jpg"))).isValid(), true);

    // Quiet: nothing but errors that end the run.
    const ToolRun quiet = runTool({QStringLiteral("--quiet"), QStringLiteral("source/broken.jpg"),
                                   QStringLiteral("-o"), QStringLiteral("out/q.jpg")});
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.errors, QString());

    // The user's own default image is linked where it is, nothing is written beside the sheet.
    const ToolRun own = runTool({QStringLiteral("--default-image"), QStringLiteral("source/2.jpg"),
                                 QStringLiteral("source/broken.jpg"), QStringLiteral("-o"), QStringLiteral("out/own.jpg")});
    QCOMPARE(own.exitCode, 0);
    QCOMPARE(areaLinks(pageText(output(QStringLiteral("own_index.html")))), QStringList{QStringLiteral("../source/2.jpg")});
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("own_default.jpg"))));
}

// A link to nothing in a scanned folder gets its cell and its message, like any unreadable file.
void TestSheetTool::danglingLinkIsNamed()
{
    const QString link = QFileInfo(source()).canonicalFilePath() + QStringLiteral("/4b.jpg");
    QVERIFY(QFile::link(source() + QStringLiteral("/missing.jpg"), link));

    const ToolRun run = runTool({QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors.trimmed(),
             QStringLiteral("File loading problem: ") + link + QStringLiteral(", No such file or directory"));
    const QStringList links = areaLinks(pageText(output(QStringLiteral("s_index.html"))));
    QCOMPARE(links.size(), 8);
    QCOMPARE(links.at(4), QStringLiteral("s_default.jpg"));
}

void TestSheetTool::earlierSheetInASourceFolderIsLeftOut()
{
    writeBytes(source() + QStringLiteral("/broken.jpg"), "not a picture");
    const QStringList arguments{QStringLiteral("source"), QStringLiteral("-o"), QStringLiteral("source/index.jpg")};
    QCOMPARE(runTool(arguments).exitCode, 0);
    QVERIFY(QFileInfo::exists(source() + QStringLiteral("/index_default.jpg")));
    QCOMPARE(runTool(arguments).exitCode, 0);
    const QStringList links = areaLinks(pageText(source() + QStringLiteral("/index_index.html")));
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

    const QString shown = QStringLiteral("is one of the pictures of the index and would be replaced by it");
    const QString scanned = QStringLiteral("is a picture in a source folder, not an earlier index picture");
    QTest::newRow("a named source") << QStringList{"source/1.jpg", "source/2.jpg"} << "source/1.jpg" << "1.jpg" << shown;
    QTest::newRow("a link to a named source") << QStringList{"source/1.jpg"} << "out/link.jpg" << "1.jpg" << shown;
    QTest::newRow("a picture of a scanned folder") << QStringList{"source"} << "source/1.jpg" << "1.jpg" << scanned;
    QTest::newRow("the same through a linked folder") << QStringList{"source"} << "out/linked/1.jpg" << "1.jpg" << shown;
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
    if (!QFileInfo::exists(victim))
        QVERIFY(QFile::copy(source() + QStringLiteral("/1.jpg"), victim));
    QVERIFY(QFile::link(source() + QStringLiteral("/1.jpg"), output(QStringLiteral("link.jpg"))));
    QVERIFY(QFile::link(source(), output(QStringLiteral("linked"))));
    const QByteArray before = readAll(victim);
    const QList<QByteArray> entries = entriesOf(QFile::encodeName(source()));

    const ToolRun run = runTool(sources + QStringList{QStringLiteral("-o"), sheet});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(readAll(victim), before);
    QCOMPARE(entriesOf(QFile::encodeName(source())), entries);
}

void TestSheetTool::popupSizeAndCopies()
{
    const QString page = output(QStringLiteral("s_index.html"));
    QCOMPARE(runTool({QStringLiteral("source/3.jpg"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")}).exitCode, 0);
    // auto: the picture's own size and 20 more each way.
    QVERIFY(pageText(page).contains(QStringLiteral("NewWindow('../source/3.jpg','660','500')")));

    QCOMPARE(runTool({QStringLiteral("--popup"), QStringLiteral("300x200"), QStringLiteral("source/3.jpg"),
                      QStringLiteral("-o"), QStringLiteral("out/s.jpg")}).exitCode, 0);
    QVERIFY(pageText(page).contains(QStringLiteral("NewWindow('../source/3.jpg','300','200')")));

    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("out/copies")));
    QCOMPARE(runTool({QStringLiteral("--copy-to"), QStringLiteral("out/copies"), QStringLiteral("--resize"),
                      QStringLiteral("320"), QStringLiteral("source/3.jpg"), QStringLiteral("-o"),
                      QStringLiteral("out/s.jpg")}).exitCode, 0);
    QCOMPARE(jpegSize(output(QStringLiteral("copies/3.jpg"))), QSize(320, 240));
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
    QCOMPARE(jpegSize(output(QStringLiteral("s.jpg"))), QSize(5000, 2400 + 80));
    QVERIFY(!QFileInfo::exists(output(QStringLiteral("s_index.html"))));

    // The options given beside it win.
    QCOMPARE(runTool({QStringLiteral("--settings"), settings, QStringLiteral("--width"), QStringLiteral("600"),
                      QStringLiteral("source/1.jpg"), QStringLiteral("-o"), QStringLiteral("out/s.jpg")}).exitCode, 0);
    QCOMPARE(jpegSize(output(QStringLiteral("s.jpg"))), QSize(600, 200 + 80));

    const ToolRun missing = runTool({QStringLiteral("--settings"), QStringLiteral("none.dat"), QStringLiteral("source"),
                                     QStringLiteral("-o"), QStringLiteral("out/s.jpg")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("none.dat"))));
}

void TestSheetTool::helpNamesEveryOption()
{
    QProcess process;
    process.start(QStringLiteral(PICTOLOOM_SHEET_TOOL), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *option : {"--output", "--width", "--cols", "--space", "--sides", "--header", "--header-font",
                               "--background-color", "--background-image", "--quality", "--no-numbers",
                               "--default-image", "--extensions", "--subfolders", "--popup", "--copy-to",
                               "--resize", "--no-map", "--settings", "--jobs", "--quiet"})
        QVERIFY2(help.contains(QString::fromLatin1(option)), option);
}

void TestSheetTool::rangesAreTheWindows_data()
{
    QTest::addColumn<QString>("option");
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
    row("resize", "resize", {"--copy-to", "out", "--resize", "%1"}, SpinRanges::ImageSize, false);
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
    const QString help = match.captured(0).simplified();
    const QString rangeText = QStringLiteral("%1 to %2").arg(range.minimum).arg(range.maximum);
    QVERIFY2(help.contains(rangeText), qPrintable(help));
    if (initialShown)
        QVERIFY2(help.contains(QStringLiteral("%1 (%2).").arg(rangeText).arg(range.initial)),
                 qPrintable(help));

    const QString refusal = QStringLiteral("--%1 takes a whole number from %2").arg(option, rangeText);
    for (const int outside : {range.minimum - 1, range.maximum + 1}) {
        QStringList given;
        for (const QString &argument : std::as_const(arguments))
            given << argument.arg(outside);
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
    QTest::newRow("read-only folder") << true << "Read-only file system";
    QTest::newRow("full disk") << false << "No space left on device";
}

// The sheet and its page of an earlier run survive a run that cannot write.
void TestSheetTool::failedWriteKeepsEarlierFiles()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    RestrictedFolder out;
    if (!out.available())
        QSKIP("no right to mount a file system of the test's own");
    const QString sheet = out.filePath(QStringLiteral("Sheet.jpg"));
    const QString page = out.filePath(QStringLiteral("Sheet_index.html"));
    writeBytes(sheet, "earlier sheet");
    writeBytes(page, "earlier page");
    QVERIFY(readOnly ? out.makeReadOnly() : out.fill());
    const QList<QByteArray> entries = entriesOf(QFile::encodeName(out.path()));

    const ToolRun run = runTool({QStringLiteral("source"), QStringLiteral("-o"), sheet});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("Cannot create file \"%1\". %2").arg(sheet, reason)),
             qPrintable(run.errors));
    QCOMPARE(readAll(sheet), QByteArray("earlier sheet"));
    QCOMPARE(readAll(page), QByteArray("earlier page"));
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
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < runs; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->setWorkingDirectory(m_folder.path());
            process->start(QStringLiteral(PICTOLOOM_SHEET_TOOL),
                           {QStringLiteral("--quiet"), QStringLiteral("--sides"), QStringLiteral("10"),
                            QStringLiteral("--width"), QString::number(200 + i),
                            QStringLiteral("source/1.jpg"), QStringLiteral("source/4.jpg"), QStringLiteral("-o"),
                            QStringLiteral("out/s.jpg")});
            processes.push_back(std::move(process));
        }
        for (const auto &process : processes) {
            QVERIFY(process->waitForFinished(120000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        }
        const QRegularExpressionMatch match = pageWidth.match(pageText(output(QStringLiteral("s_index.html"))));
        QVERIFY(match.hasMatch());
        QVERIFY2(match.captured(1).toInt() == jpegSize(output(QStringLiteral("s.jpg"))).width(),
                 qPrintable(QStringLiteral("round %1: the page of a %2 pixel wide sheet stands beside a sheet %3 wide")
                                .arg(round)
                                .arg(match.captured(1))
                                .arg(jpegSize(output(QStringLiteral("s.jpg"))).width())));
        QCOMPARE(entriesOf(QFile::encodeName(output(QString()))), (QList<QByteArray>{"s.jpg", "s_index.html"}));
    }
}

QTEST_GUILESS_MAIN(TestSheetTool)
#include "tst_sheettool.moc"
