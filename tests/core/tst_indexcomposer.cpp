/*
 * Exercises the index-sheet composer from its arithmetic to the drawn picture: SheetLayout's
 * cells, rows and placements, then ComposeIndex drawing JPEG and PNG sources onto one sheet while
 * filling one TMapRec per file and reporting through ComposeCallbacks. The cases check drawn
 * pixels, the records, pop-up sizes and the names of copied files, and how a run ends when it is
 * stopped, when a source or the default picture cannot be read, when memory runs short and when
 * the copy folder is missing. initTestCase writes the three JPEG samples that later cases share in
 * m_dir.
 */
#include "compose/copynames.h"
#include "compose/indexcomposer.h"
#include "compose/sheetlayout.h"
#include "darkpalette.h"
#include "picture/jpegpicture.h"
#include "samplepictures.h"
#include "settings/headerfont.h"
#include "settings/storedcolor.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using SamplePictures::anyPixel;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True when the build runs under AddressSanitizer, detected through GCC's macro or Clang's
// __has_feature; the out-of-memory case is skipped then.
constexpr bool AddressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizerBuild = true;
#else
constexpr bool AddressSanitizerBuild = false;
#endif
#else
constexpr bool AddressSanitizerBuild = false;
#endif

// The process may map only room bytes more than it has now, as on a machine
// short of memory: a larger allocation fails. The old limit comes back after.
class MemoryShortage
{
public:
    // Takes the process's current size from the first field of /proc/self/statm, counted in pages,
    // multiplies it by the page size and sets the soft address-space limit room bytes above that.
    // Example: 300 MiB mapped and room of 512 MiB give a limit of 812 MiB, so a 1.5 GiB allocation
    // fails.
    explicit MemoryShortage(qint64 room)
    {
        ::getrlimit(RLIMIT_AS, &m_old);
        QFile statm("/proc/self/statm");
        statm.open(QIODevice::ReadOnly);
        const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
        rlimit limited = m_old;
        limited.rlim_cur = rlim_t(mapped + room);
        ::setrlimit(RLIMIT_AS, &limited);
    }
    // Puts back the limit saved at construction; copying is deleted so one object alone restores
    // it.
    ~MemoryShortage() { ::setrlimit(RLIMIT_AS, &m_old); }
    MemoryShortage(const MemoryShortage &) = delete;
    MemoryShortage &operator=(const MemoryShortage &) = delete;

private:
    rlimit m_old{};
};

} // namespace

class TestIndexComposer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_photo;   // 4000 x 3000
    QString m_small;   // 400 x 300
    QString m_default; // 100 x 100

    // Writes a JPEG of the given size under m_dir, creating parent folders first so names such as
    // trip/day1/img.jpg work, and returns its path.
    QString jpegFile(const QString &name, int width, int height)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        SamplePictures::write(path, SamplePictures::jpeg(SamplePictures::halves(width, height), 80));
        return path;
    }

    // The file's bytes, compared before and after a run; a file that does not open gives an empty
    // array.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Options every case starts from: the 18-point header font and the 13-pixel window font give
    // the heights the cases measure against, and the green back colour marks pixels nothing was
    // drawn on.
    SheetOptions defaults() const
    {
        SheetOptions options;
        options.headerFont = QFont("Lucida Sans", 18);
        options.windowFont = QFont("Lucida Sans");
        options.windowFont.setPixelSize(13);
        options.backColor = QColor(10, 200, 30);
        options.defaultImage = m_default;
        return options;
    }

private slots:
    void initTestCase()
    {
        m_photo = jpegFile("photo.jpg", 4000, 3000);
        m_small = jpegFile("small.jpg", 400, 300);
        m_default = jpegFile("default.jpg", 100, 100);
    }

    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("sides");
        QTest::addColumn<int>("spacer");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("lastCell");
        // The rows fit cell = floor((width − 2 × sides) / columns), rows = ceil(files / columns),
        // height = rows × cell + 80 + band and a cell origin of (sides + column × cell, 40 + band
        // + row × cell): 1100 / 8 gives 137, and three rows give 411 + 80 = 491.
        QTest::newRow("defaults, 20 files") << 1500 << 8 << 200 << 10 << 0 << 20 << 137 << 3 << 491 << QPoint(200 + 137 * 7, 40 + 137 * 2);
        QTest::newRow("with the header band") << 1500 << 8 << 200 << 10 << 48 << 20 << 137 << 3 << 539 << QPoint(1159, 88 + 274);
        QTest::newRow("9 files in 8 columns") << 1500 << 8 << 200 << 10 << 0 << 9 << 137 << 2 << 354 << QPoint(1159, 177);
        // 998 / 3 gives 332, with two pixels left unused at the right.
        QTest::newRow("spare pixels at the right") << 1000 << 3 << 1 << 10 << 0 << 3 << 332 << 1 << 412 << QPoint(665, 40);
        // (100 − 400) / 8 is −37.5 and becomes −38, so the cell is negative and the height 80 − 38
        // = 42; compute does not refuse this itself.
        QTest::newRow("no room") << 100 << 8 << 200 << 10 << 0 << 1 << -38 << 1 << 42 << QPoint(200 - 38 * 7, 40);
    }

    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, sides);
        QFETCH(int, spacer);
        QFETCH(int, band);
        QFETCH(int, files);
        QFETCH(int, cell);
        QFETCH(int, rows);
        QFETCH(int, height);
        QFETCH(QPoint, lastCell);
        const SheetLayout l = SheetLayout::compute(width, columns, sides, spacer, band, files);
        QCOMPARE(l.cell, cell);
        QCOMPARE(l.rows, rows);
        QCOMPARE(l.height, height);
        QCOMPARE(l.cellOrigin(rows - 1, columns - 1), lastCell);
    }

    void placement_data()
    {
        QTest::addColumn<int>("spacer");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QPoint>("at");
        // Placement adds ceil(spacer / 2) to the cell origin and centres the thumbnail in the cell
        // less the spacer: 137 − 10 leaves 127, so a 127 × 95 photo sits at (200 + 5, 40 + 5 +
        // 16).
        QTest::newRow("photo in the first cell") << 10 << QSize(127, 95) << QPoint(205, 61);
        // A spacer of 11 leaves 126 inside and puts six pixels before the thumbnail, at (206, 46).
        QTest::newRow("odd spacer, full width") << 11 << QSize(126, 126) << QPoint(206, 46);
        // A 0 × 0 thumbnail lands in the middle of the inner square: 205 + 63 and 45 + 63.
        QTest::newRow("empty thumbnail at the centre") << 10 << QSize(0, 0) << QPoint(268, 108);
    }

    void placement()
    {
        QFETCH(int, spacer);
        QFETCH(QSize, thumbnail);
        QFETCH(QPoint, at);
        const SheetLayout l = SheetLayout::compute(1500, 8, 200, spacer, 0, 20);
        QCOMPARE(l.placement(0, 0, thumbnail), at);
        // The odd spacer's thumbnail ends five pixels inside its cell.
        if (spacer == 11)
            QCOMPARE(l.cellOrigin(0, 1).x() - (at.x() + thumbnail.width()), 5);
    }

    void headerFontEmHeight()
    {
        // The 18-point font measures 24 pixels, and the window font set in pixels keeps its 13.
        QCOMPARE(EmHeight(QFont("Lucida Sans", 18)), 24);
        QCOMPARE(EmHeight(defaults().windowFont), 13);
    }

    void composesTheSheet()
    {
        QStringList files{m_photo};
        for (int i = 1; i < 20; ++i)
            files << m_small;
        SheetOptions options = defaults();
        TMapRecs records;
        QStringList statuses;
        int placed = 0;
        ComposeCallbacks callbacks;
        callbacks.status = [&](const QString &s) { statuses << s; };
        callbacks.thumbnailPlaced = [&] { ++placed; };
        callbacks.footerSettings = [] { return FooterSettings{200, "/photos"}; };
        const ComposeResult result = ComposeIndex(files, options, records, callbacks);

        QVERIFY(result.error.isEmpty());
        QVERIFY(!result.stopped);
        // One photo and nineteen small pictures in eight columns make three rows, the 1500 × 491
        // sheet of layout's first row.
        QCOMPARE(result.sheet.size(), QSize(1500, 491));
        QCOMPARE(records.size(), 20);
        QCOMPARE(placed, 20);
        QCOMPARE(statuses.last(), m_small);
        const TMapRec &first = records.first();
        // 4000 × 3000 fitted into 127 gives 127 × 95; the pop-up is the picture plus 20 in each
        // direction, 4020 × 3020.
        QCOMPARE(QRect(first.Left, first.Top, first.Width, first.Height), QRect(205, 61, 127, 95));
        QCOMPARE(first.FileName, m_photo);
        QCOMPARE(QSize(first.PopupWidth, first.PopupHeight), QSize(4020, 3020));

        const QImage &sheet = result.sheet;
        QCOMPARE(sheet.pixelColor(10, 10), QColor(10, 200, 30));
        // A one-pixel grey frame runs along the thumbnail's edge: both opposite corners are grey,
        // the pixel diagonally inside is not.
        QCOMPARE(sheet.pixelColor(205, 61), QColor(128, 128, 128));
        QCOMPARE(sheet.pixelColor(205 + 126, 61 + 94), QColor(128, 128, 128));
        QVERIFY(sheet.pixelColor(206, 62) != QColor(128, 128, 128));
        // The number "1" with its top-left at (5, 77) inside the thumbnail.
        QVERIFY(anyPixel(sheet, QRect(205 + 5, 61 + 77, 10, 13), [](QColor c) { return c == Qt::white; }));
        QVERIFY(!anyPixel(sheet, QRect(205 + 30, 61 + 77, 10, 13), [](QColor c) { return c == Qt::white; }));
        // The footer at (200, H - 20), drawn in black.
        QVERIFY(anyPixel(sheet, QRect(200, 471, 150, 13), [](QColor c) { return c.value() < 60; }));
        // Nothing dark lies left of x = 200, so the footer starts there and not in the margin.
        QVERIFY(!anyPixel(sheet, QRect(0, 471, 190, 13), [](QColor c) { return c.value() < 60; }));
    }

    void headerIsCentredBelowItsMargin()
    {
        SheetOptions options = defaults();
        options.header = "HHHH";
        TMapRecs records;
        const ComposeResult result = ComposeIndex({m_small}, options, records, {});
        // One row of 137, the 80 pixels of margins and the 48-pixel header band.
        QCOMPARE(result.sheet.height(), 137 + 80 + 48);
        // The band moves the first row down to 88; the thumbnail is centred in its cell as in
        // placement, giving 109.
        QCOMPARE(records.first().Top, 88 + 10 + (117 - 95) / 2);
        const auto dark = [](QColor c) { return c.value() < 60; };
        // The header text fills y 24 to 48 around the sheet's centre, with nothing dark above it
        // or left of x = 600.
        QVERIFY(anyPixel(result.sheet, QRect(700, 24, 100, 24), dark));
        QVERIFY(!anyPixel(result.sheet, QRect(0, 0, 1500, 24), dark));
        QVERIFY(!anyPixel(result.sheet, QRect(0, 24, 600, 24), dark));
    }

    // The sheet is the same on a dark desktop: the window text is black on it,
    // a chosen colour is drawn as chosen.
    void headerColourDoesNotFollowTheDesktop_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("window text") << StoredColor::WindowText << QColor(Qt::black);
        // Stored colours keep red in the low byte: 16777215 is white, 255 is red.
        QTest::newRow("chosen white") << 16777215 << QColor(Qt::white);
        QTest::newRow("chosen red") << 255 << QColor(Qt::red);
    }

    void headerColourDoesNotFollowTheDesktop()
    {
        QFETCH(int, stored);
        QFETCH(QColor, drawn);
        const DarkPalette dark;
        HeaderFontSpec font;
        font.color = stored;
        SheetOptions options = defaults();
        options.header = "HHHH";
        // The colour is resolved against the application palette in effect now; the window-text
        // entry must still come out black.
        options.headerColor = headerFontColor(font, QGuiApplication::palette());
        TMapRecs records;
        const QImage sheet = ComposeIndex({m_small}, options, records, {}).sheet;
        const auto near = [](QColor wanted) {
            return [wanted](QColor c) {
                return qAbs(c.red() - wanted.red()) + qAbs(c.green() - wanted.green()) + qAbs(c.blue() - wanted.blue()) < 30;
            };
        };
        QVERIFY(anyPixel(sheet, QRect(600, 24, 300, 24), near(drawn)));
        // The footer stays black and shows no white either.
        QVERIFY(anyPixel(sheet, QRect(200, sheet.height() - 20, 150, 13), near(Qt::black)));
        QVERIFY(!anyPixel(sheet, QRect(200, sheet.height() - 20, 150, 13), near(Qt::white)));
    }

    void ninthFileEndsTheRun()
    {
        TMapRecs records;
        const ComposeResult result = ComposeIndex(QStringList(9, m_small), defaults(), records, {});
        // The ninth file takes a second row on its own: 2 × 137 + 80 = 354, and its record starts
        // that row at (205, 198).
        QCOMPARE(result.sheet.height(), 354);
        QCOMPARE(records.size(), 9);
        QCOMPARE(QPoint(records.last().Left, records.last().Top), QPoint(205, 40 + 137 + 21));
        // The cell after it, in the second column of the second row, keeps the back colour.
        QCOMPARE(result.sheet.pixelColor(200 + 137 + 60, 177 + 60), QColor(10, 200, 30));
    }

    void stop_data()
    {
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<bool>("abortedMessage");
        QTest::addColumn<int>("written");
        // A stop takes effect once the row in progress is done: asked for after 3 thumbnails, the
        // run still fills the first row's 8; asked for after 17, the last row finishes all 20 and,
        // with nothing left, aborted is not called.
        QTest::newRow("during the first row") << 3 << true << 8;
        QTest::newRow("during the last row") << 17 << false << 20;
    }

    void stop()
    {
        QFETCH(int, stopAfter);
        QFETCH(bool, abortedMessage);
        QFETCH(int, written);
        // Every record starts as this marker, so the loop below can tell which ones the run wrote.
        const TMapRec earlier{1, 2, 3, 4, "earlier", 5, 6};
        TMapRecs records(20, earlier);
        int placed = 0, aborted = 0;
        ComposeCallbacks callbacks;
        callbacks.thumbnailPlaced = [&] { ++placed; };
        callbacks.stopRequested = [&] { return placed >= stopAfter; };
        callbacks.aborted = [&] { ++aborted; };
        const ComposeResult result = ComposeIndex(QStringList(20, m_small), defaults(), records, callbacks);
        QVERIFY(result.stopped);
        // A stopped run returns no sheet even when every thumbnail was placed.
        QVERIFY(result.sheet.isNull());
        QCOMPARE(aborted, abortedMessage ? 1 : 0);
        QCOMPARE(placed, written);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(records[i] == earlier, i >= written);
    }

    void popupSizes_data()
    {
        QTest::addColumn<bool>("autoDisplay");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QSize>("popup");
        // For a 1024 × 768 picture: its own size plus 20 is 1044 × 788; the copy shrunk to 800
        // wide is 800 × 600, so 820 × 620; with autoDisplay off the fixed 640 × 480 is used
        // without the 20.
        QTest::newRow("the image's own size") << true << false << QSize(1044, 788);
        QTest::newRow("the shrunk copy's size") << true << true << QSize(820, 620);
        QTest::newRow("fixed size") << false << false << QSize(640, 480);
    }

    void popupSizes()
    {
        QFETCH(bool, autoDisplay);
        QFETCH(bool, copy);
        QFETCH(QSize, popup);
        const QString source = jpegFile("sized/screen.jpg", 1024, 768);
        const QString copies = m_dir.filePath("sized-copies");
        QDir().mkpath(copies);
        ComposeCallbacks callbacks;
        callbacks.thumbnailSettings = [&] {
            ThumbnailSettings s;
            s.autoDisplay = autoDisplay;
            s.popWidth = 640;
            s.popHeight = 480;
            s.copyFiles = copy;
            s.saveFolder = copies; // typed without a trailing separator
            s.doResize = true;
            s.imageSize = 800;
            return s;
        };
        TMapRecs records;
        ComposeIndex({source}, defaults(), records, callbacks);
        QCOMPARE(QSize(records[0].PopupWidth, records[0].PopupHeight), popup);
        // The copy's path gains the separator that the typed folder lacks.
        QCOMPARE(records[0].FileName, copy ? copies + "/screen.jpg" : source);
    }

    void copiesNeverOverwriteEachOtherOrTheSources()
    {
        const QString a = jpegFile("trip/day1/img.jpg", 300, 200);
        const QString b = jpegFile("trip/day2/img.jpg", 200, 300);
        const QByteArray before = contents(a);
        const QString folder = QFileInfo(a).absolutePath(); // the first source's own folder
        ComposeCallbacks callbacks;
        callbacks.thumbnailSettings = [&] {
            ThumbnailSettings s;
            s.copyFiles = true;
            s.saveFolder = folder + "/";
            return s;
        };
        TMapRecs records;
        // Both sources are named img.jpg and b is given twice; the folder already holds a itself
        // as img.jpg, so numbering starts at (2) and each later copy takes the next free number.
        const ComposeResult result = ComposeIndex({a, b, b}, defaults(), records, callbacks);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(records[0].FileName, folder + "/img (2).jpg");
        QCOMPARE(records[1].FileName, folder + "/img (3).jpg");
        QCOMPARE(records[2].FileName, folder + "/img (4).jpg");
        QCOMPARE(contents(a), before);
        // The second copy holds b's 200 × 300 picture, so the copies did not overwrite one
        // another.
        QCOMPARE(JpegPicture(contents(records[1].FileName)).size(), QSize(200, 300));
    }

    void numberedCopyNamesFitTheFileSystem()
    {
        // 251 letters and .jpg make 255 bytes, the length the check below holds names to.
        const QString name = QString(251, QChar(u'y')) + ".jpg"; // 255 bytes
        CopyNamer namer({});
        QCOMPARE(namer.destinationFor("/out", name), "/out/" + name);
        const QString second = namer.destinationFor("/out", name);
        // The second request for the same name is numbered; " (2)" adds four bytes, so four
        // letters are cut to stay at 255: 247 + 8.
        QCOMPARE(second, "/out/" + QString(247, QChar(u'y')) + " (2).jpg");
        QCOMPARE(QFileInfo(second).fileName().toUtf8().size(), 255);
    }

    void unreadableSourceIsReportedAndTheRunGoesOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a picture") << "broken" << "Not a JPEG file";
        // Read on a decoding thread: the failed allocation must not end the program.
        QTest::newRow("larger than the memory left") << "huge" << "Out of memory";
    }

    void unreadableSourceIsReportedAndTheRunGoesOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString bad = m_dir.filePath(kind + ".jpg");
        std::optional<MemoryShortage> shortage;
        if (kind == "broken") {
            SamplePictures::write(bad, "not a picture");
        } else {
            if (AddressSanitizerBuild)
                QSKIP("the sanitizer's allocator does not honour an address-space limit");
            // 1.5 GiB, within what is read as a picture, but more than the process may take.
            QFile huge(bad);
            // Resizing gives the file its length without writing data; the shortage then allows
            // only 512 MiB more than the process already holds.
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 29));
            shortage.emplace(qint64(512) << 20);
        }
        const QString copies = m_dir.filePath("bad-copies");
        QDir().mkpath(copies);
        QStringList problems;
        ComposeCallbacks callbacks;
        callbacks.loadProblem = [&](const QString &p, const QString &r) { problems << p + ", " + r; };
        callbacks.thumbnailSettings = [&] {
            ThumbnailSettings s;
            s.copyFiles = true;
            s.saveFolder = copies;
            return s;
        };
        TMapRecs records;
        SheetOptions options = defaults();
        options.jobs = 2; // the bad file and the good one decode side by side
        const ComposeResult result = ComposeIndex({bad, m_small}, options, records, callbacks);
        // The limit is lifted before the checks so their own allocations are not held to it, and
        // the large file is removed at once.
        shortage.reset();
        QFile::remove(bad);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(bad + ", " + reason), qPrintable(problems.first()));
        // The unreadable source is drawn as the 100 × 100 default picture scaled to the 127 inner
        // square, and no copy is made of it.
        QCOMPARE(records[0].FileName, m_default);
        QCOMPARE(QSize(records[0].Width, records[0].Height), QSize(127, 127));
        QCOMPARE(records[1].FileName, copies + "/small.jpg");
        QVERIFY(!QFile::exists(copies + "/" + kind + ".jpg"));
    }

    void unwritableDestinationStopsTheRunButKeepsTheDrawnPart()
    {
        ComposeCallbacks callbacks;
        callbacks.thumbnailSettings = [&] {
            ThumbnailSettings s;
            s.copyFiles = true;
            s.saveFolder = m_dir.filePath("no/such/folder");
            return s;
        };
        const TMapRec earlier{1, 2, 3, 4, "earlier", 5, 6};
        TMapRecs records(3, earlier);
        const ComposeResult result = ComposeIndex(QStringList(3, m_small), defaults(), records, callbacks);
        // A missing copy folder stops the run with the shared Cannot create file wording, yet the
        // sheet comes back: one row, 137 + 80 = 217 high, with the first thumbnail's frame drawn.
        QVERIFY(result.error.startsWith("Cannot create file"));
        QCOMPARE(result.sheet.size(), QSize(1500, 217));
        QVERIFY(result.sheet.pixelColor(205, 61) == QColor(128, 128, 128));
        // The second record is left as it was.
        QCOMPARE(records[1], earlier);
    }

    // A default picture of each unusable kind, made at path.
    static void makeUnusable(const QString &kind, const QString &path)
    {
        // Removing first lets each data row reuse the path, mkfifo included, which fails when the
        // path exists; for missing, the removal is the whole setup.
        QFile::remove(path);
        if (kind == "broken") {
            SamplePictures::write(path, "not a picture");
        } else if (kind == "bomb") {
            // A progressive file is held whole, so its 65000 x 65000 header is refused.
            SamplePictures::write(path, SamplePictures::withFrameSize(SamplePictures::progressiveSample(), 65000, 65000));
        } else if (kind == "fifo") {
            // A named pipe at the path; the run must still end with the default picture named in
            // its error.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
    }

    void unusableDefaultIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("autoDisplay");
        QTest::newRow("missing, fixed pop-up size") << "missing" << false;
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("broken") << "broken" << true;
        QTest::newRow("decompression bomb") << "bomb" << true;
        QTest::newRow("fifo") << "fifo" << true;
    }

    void unusableDefaultIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(bool, autoDisplay);
        const QString bad = m_dir.filePath("gone.jpg");
        SheetOptions options = defaults();
        options.defaultImage = m_dir.filePath("unusable-default.jpg");
        makeUnusable(kind, options.defaultImage);
        ComposeCallbacks callbacks;
        callbacks.thumbnailSettings = [&] {
            ThumbnailSettings s;
            s.autoDisplay = autoDisplay;
            return s;
        };
        TMapRecs records;
        const ComposeResult result = ComposeIndex({bad, m_small}, options, records, callbacks);
        QFile::remove(options.defaultImage);
        // Without a pop-up size to find, the cell stays empty and the run goes on.
        if (!autoDisplay) {
            QVERIFY(result.error.isEmpty());
            // With autoDisplay off, the missing source gets an empty thumbnail at the cell's
            // centre (268, 108, as in placement) and an 800 × 600 pop-up.
            QCOMPARE(records[0], (TMapRec{268, 108, 0, 0, bad, 800, 600}));
            QCOMPARE(records[1].FileName, m_small);
            return;
        }
        const QString named = "Default image problem: " + options.defaultImage + ", ";
        // The error names the default picture and carries a reason after the comma; the sheet
        // drawn so far is still returned.
        QVERIFY2(result.error.startsWith(named) && result.error.size() > named.size(), qPrintable(result.error));
        QVERIFY(!result.sheet.isNull());
    }

    // Each unreadable source gets the fallback's first outcome: the default
    // picture changes in the middle of the run, after the first source fell back.
    void fallbackIsReadOncePerRun_data()
    {
        QTest::addColumn<bool>("readableFirst");
        QTest::newRow("readable, then gone") << true;
        QTest::newRow("missing, then there") << false;
    }

    void fallbackIsReadOncePerRun()
    {
        QFETCH(bool, readableFirst);
        const QString bad = m_dir.filePath("gone.jpg");
        SheetOptions options = defaults();
        options.defaultImage = m_dir.filePath("changing-default.jpg");
        QFile::remove(options.defaultImage);
        if (readableFirst)
            QVERIFY(QFile::copy(m_default, options.defaultImage));
        int problems = 0;
        ComposeCallbacks callbacks;
        callbacks.loadProblem = [&](const QString &, const QString &) {
            // On the second problem the default picture is swapped, removed if it was there and
            // copied in if it was missing; every record must still match the first, so the default
            // was read once for the run.
            if (++problems == 2 && readableFirst)
                QFile::remove(options.defaultImage);
            else if (problems == 2)
                QFile::copy(m_default, options.defaultImage);
        };
        callbacks.thumbnailSettings = [] {
            ThumbnailSettings s;
            s.autoDisplay = false;
            return s;
        };
        TMapRecs records;
        const ComposeResult result = ComposeIndex({bad, bad, bad}, options, records, callbacks);
        QFile::remove(options.defaultImage);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(problems, 3);
        for (const TMapRec &record : records) {
            QCOMPARE(record.FileName, readableFirst ? options.defaultImage : bad);
            // 127 is the default fitted to the cell; 0 is the empty cell of a default that could
            // not be read.
            QCOMPARE(record.Width, readableFirst ? 127 : 0);
        }
    }

    void panoramaStaysVisibleAndClickable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("thumbnail");
        // 10 × 127 / 60000 is less than a pixel, yet the thumbnail is kept one pixel high so it
        // shows and can be clicked.
        QTest::newRow("jpeg") << "panorama.jpg" << QSize(60000, 10) << QSize(127, 1);
        QTest::newRow("png") << "panorama.png" << QSize(60000, 10) << QSize(127, 1);
        QTest::newRow("png tower") << "tower.png" << QSize(10, 60000) << QSize(1, 127);
    }

    void panoramaStaysVisibleAndClickable()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QSize, thumbnail);
        const QImage picture = SamplePictures::halves(size.width(), size.height());
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, name.endsWith(".jpg") ? SamplePictures::jpeg(picture)
                                                          : SamplePictures::magick(picture, "PNG"));
        QStringList problems;
        ComposeCallbacks callbacks;
        callbacks.loadProblem = [&](const QString &p, const QString &r) { problems << p + ", " + r; };
        TMapRecs records;
        const ComposeResult result = ComposeIndex({path}, defaults(), records, callbacks);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(problems, QStringList());
        const TMapRec &area = records.first();
        QCOMPARE(QSize(area.Width, area.Height), thumbnail);
        QCOMPARE(area.FileName, path);
        // The centre of the record's area shows picture, not the back colour.
        QVERIFY(result.sheet.pixelColor(area.Left + area.Width / 2, area.Top + area.Height / 2) != QColor(10, 200, 30));
    }

    void backgroundImageIsTiledFromTheCorner_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("tiled") << true;
        QTest::newRow("unreadable gives white") << false;
    }

    void backgroundImageIsTiledFromTheCorner()
    {
        QFETCH(bool, readable);
        QImage tile(10, 10, QImage::Format_RGB32);
        tile.fill(QColor(0, 0, 255));
        tile.setPixel(0, 0, qRgb(255, 0, 0));
        const QString path = m_dir.filePath("tile.png");
        SamplePictures::write(path, readable ? SamplePictures::magick(tile, "PNG") : QByteArray("junk"));
        SheetOptions options = defaults();
        options.useBackImage = true;
        options.backImage = path;
        TMapRecs records;
        const QImage sheet = ComposeIndex({m_small}, options, records, {}).sheet;
        if (readable) {
            // The 10 × 10 tile starts at the sheet's corner: (30, 20) falls on a tile's first
            // pixel and is red, (31, 20) is the blue beside it.
            QCOMPARE(sheet.pixelColor(0, 0), QColor(255, 0, 0));
            QCOMPARE(sheet.pixelColor(30, 20), QColor(255, 0, 0));
            QCOMPARE(sheet.pixelColor(31, 20), QColor(0, 0, 255));
        } else {
            // An unreadable background picture leaves white, not the back colour.
            QCOMPARE(sheet.pixelColor(0, 0), QColor(Qt::white));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("sides");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("refusal");
        // 3000 files make 375 rows, 375 × 137 + 80 = 51455 pixels high, which fits.
        QTest::newRow("fits") << 1500 << 200 << 3000 << "";
        QTest::newRow("no room for thumbnails") << 100 << 200 << 1 << "The thumbnails have no room";
        // 5000 files make 625 rows: 625 × 137 + 80 = 85705.
        QTest::newRow("taller than a JPEG") << 1500 << 200 << 5000 << "The index picture would be 85705 pixels high";
    }

    void refusals()
    {
        QFETCH(int, width);
        QFETCH(int, sides);
        QFETCH(int, files);
        QFETCH(QString, refusal);
        SheetOptions options = defaults();
        options.width = width;
        options.sides = sides;
        const QString text = SheetRefusal(options, files);
        QVERIFY2(refusal.isEmpty() ? text.isEmpty() : text.startsWith(refusal), qPrintable(text));
        // 3816 is 477 rows of 8 columns, the most rows the height limit lets through.
        if (files == 5000)
            QVERIFY(text.endsWith("at most 3816 files fit."));
    }
};

// A full application object rather than the GUI-less main, since fonts and the application palette
// are used.
QTEST_MAIN(TestIndexComposer)
#include "tst_indexcomposer.moc"
