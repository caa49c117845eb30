/*
 * Tests how a sheet's map page links its pictures: which names a browser can show as they are, how
 * copies are named, and how other pictures are rendered to JPEG files in a folder beside the
 * sheet. The helpers write sample pictures into one temporary folder that every test shares, and
 * each test works in a subfolder named after itself or its data row, so their files never meet.
 * areasOf reads a saved page back into a link and a pop-up size per area. outcome turns a set of
 * renderings into comparable lines. The tests cover camera RAW previews, thread counts, failures,
 * unique names and composed runs.
 */
#include "compose/copynames.h"
#include "compose/indexcomposer.h"
#include "error.h"
#include "mappage/browserviewable.h"
#include "mappage/mappage.h"
#include "mappage/renderings.h"
#include "mappage/sheetwithpage.h"
#include "picture/jpegcodec.h"
#include "picture/jpegpicture.h"
#include "dngwriter.h"
#include "samplepictures.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// One clickable area of a saved page, as areasOf reads it back.
struct Area
{
    QString link; // relative to the page's folder
    // The width and height that the area's onclick passes to NewWindow.
    QSize popup;
};

// The areas of the page written for the sheet at jpegPath, in order.
QList<Area> areasOf(const QString &jpegPath)
{
    // The page's bytes are decoded as UTF-16 before they are matched.
    QStringDecoder fromUtf16(QStringConverter::Utf16);
    const QString page = fromUtf16(readAll(MapPage::pagePath(jpegPath)));
    // Captures the title as the link, and the second and third NewWindow arguments as the pop-up
    // width and height; the first argument is skipped. An area whose attributes come in another
    // order is not matched and is missing from the list.
    static const QRegularExpression area(
        QStringLiteral("<area [^>]* title=\"([^\"]*)\" onclick=\"NewWindow\\('[^']*','(\\d+)','(\\d+)'\\)\"/>"));
    QList<Area> areas;
    // globalMatch yields matches in page order, so areas[0] belongs to the first record.
    for (const QRegularExpressionMatch &m : area.globalMatch(page))
        areas += Area{m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt())};
    return areas;
}

// A 10x10 record at 0,0. The default pop-up of 820x620 is what unreadablePictureKeepsItsLink
// expects back when no rendering replaces the link. With autoPopup false the size is fixed, and
// rendersWhatABrowserCannotShow expects its 300x200 to be kept.
TMapRec linking(const QString &fileName, bool autoPopup = true, QSize popup = QSize(820, 620))
{
    TMapRec record{0, 0, 10, 10, fileName, popup.width(), popup.height()};
    record.AutoPopup = autoPopup;
    return record;
}

// A plain white 40x30 sheet; allViewablePageUnchanged passes its width to pageBytes.
QImage sheet()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class TestBrowserLinks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every path the tests use lies under the one temporary folder made for the test object.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // A picture at relative, written by GraphicsMagick's coder; its full path.
    QString picture(const QString &relative, const char *coder, QSize size)
    {
        const QString full = path(relative);
        // The parent folders are made first, so nested paths such as "failing/in/a.tif" can be
        // written.
        QDir().mkpath(QFileInfo(full).absolutePath());
        SamplePictures::write(full, SamplePictures::magick(SamplePictures::halves(size.width(), size.height()),
                                                           coder));
        return full;
    }

    // Only the folder is made; the sheet itself is written later by the save under test.
    QString jpegSheetIn(const QString &folder) const
    {
        QDir().mkpath(path(folder));
        return path(folder + QStringLiteral("/Sheet.jpg"));
    }

    // A source described as "folder/name CODER WxH": CODER is a GraphicsMagick
    // coder, HEIC (the sample HEIC file), BROKEN (not a picture) or MISSING.
    // Without CODER, the path of a source described before.
    QString source(const QString &folder, const QString &description)
    {
        // "two/x.tif TIFF 8x6" splits into the name, the coder TIFF and the size 8x6. A bare
        // "two/x.tif" gives an empty coder, so nothing is written and the path of the earlier file
        // comes back.
        const QStringList parts = description.split(u' ');
        const QString relative = folder + "/" + parts.at(0);
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        const QString coder = parts.value(1);
        // The size part is ignored here; the sample file has its own size.
        if (coder == u"HEIC") {
            QFile::copy(PICTOLOOM_TEST_DATA "/halves-16x12.heic", full);
        } else if (coder == u"BROKEN") {
            SamplePictures::write(full, "II* not a picture");
        } else if (!coder.isEmpty() && coder != u"MISSING") {
            // Every row that names a coder must also give a size.
            const QStringList size = parts.at(2).split(u'x');
            picture(relative, coder.toLatin1().constData(), QSize(size.at(0).toInt(), size.at(1).toInt()));
        }
        return full;
    }

    // What a page's renderings came to: each record's link (relative to the
    // sheet's folder) with its pop-up size, then every rendering's name and bytes.
    static QStringList outcome(const QString &jpegPath, const TMapRecs &linked)
    {
        // The trailing slash makes links inside the sheet's folder come out relative:
        // "/t/x/jobs4/Sheet_files/a.jpg" becomes "Sheet_files/a.jpg", so runs in different folders
        // compare equal.
        const QString folder = QFileInfo(jpegPath).absolutePath() + "/";
        QStringList lines;
        for (const TMapRec &record : linked)
            lines += QStringLiteral("%1 %2x%3")
                         .arg(QString(record.FileName).remove(folder))
                         .arg(record.PopupWidth)
                         .arg(record.PopupHeight);
        const QDir renderings(MapPage::renderingFolder(jpegPath));
        // Names are sorted and bytes are shown in hex, so two runs compare line by line and any
        // byte that differs shows.
        for (const QString &name : renderings.entryList(QDir::Files, QDir::Name))
            lines += name + " " + QString::fromLatin1(readAll(renderings.filePath(name)).toHex());
        return lines;
    }

private slots:
    // Fails every test early if the shared temporary folder could not be made.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Only the last extension of the file name counts, in any case: "/a.jpg/x" fails because its
    // dot is in the folder, and "x.jpg.tga" fails by its ".tga".
    void viewableByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("viewable");
        QTest::newRow("jpg") << "/a/x.jpg" << true;
        QTest::newRow("upper-case JPEG") << "/a/X.JPEG" << true;
        QTest::newRow("jpe") << "x.jpe" << true;
        QTest::newRow("jfif") << "x.jfif" << true;
        QTest::newRow("png") << "x.png" << true;
        QTest::newRow("gif") << "x.gif" << true;
        QTest::newRow("webp") << "x.webp" << true;
        QTest::newRow("avif") << "x.AVIF" << true;
        QTest::newRow("bmp") << "x.bmp" << true;
        QTest::newRow("ico") << "x.ico" << true;
        QTest::newRow("tif") << "x.tif" << false;
        QTest::newRow("tiff") << "x.tiff" << false;
        QTest::newRow("heic") << "x.heic" << false;
        QTest::newRow("camera raw") << "x.CR2" << false;
        QTest::newRow("pcx") << "x.pcx" << false;
        QTest::newRow("no extension") << "/a/jpg" << false;
        QTest::newRow("dot in the folder only") << "/a.jpg/x" << false;
        QTest::newRow("viewable name inside") << "x.jpg.tga" << false;
    }

    void viewableByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, viewable);
        QCOMPARE(BrowserViewable::isViewable(name), viewable);
    }

    // Names a browser can show are kept; others get ".jpg" after the whole name. In the third row
    // the second "a.tif" becomes "a.tif (2).jpg", and the source already named "a.tif.jpg" gets
    // (3) because that name is taken.
    void copyNames_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("viewable names kept") << QStringList{"a.jpg", "b.PNG", "c.webp"}
                                             << QStringList{"a.jpg", "b.PNG", "c.webp"};
        QTest::newRow("others get .jpg") << QStringList{"a.tif", "b.HEIC", "c.nef"}
                                         << QStringList{"a.tif.jpg", "b.HEIC.jpg", "c.nef.jpg"};
        QTest::newRow("numbered after .jpg") << QStringList{"a.tif", "a.tif", "a.tif.jpg"}
                                             << QStringList{"a.tif.jpg", "a.tif (2).jpg", "a.tif (3).jpg"};
        // 251 + ".tif" + ".jpg" makes 259 bytes; dropping ".tif" from the end of the source's name
        // leaves 255 bytes.
        const QString longStem(251, QChar(u'z'));
        // Shortened to the file system's 255 bytes from the end of the source's name.
        QTest::newRow("too long with .jpg") << QStringList{longStem + ".tif"} << QStringList{longStem + ".jpg"};
    }

    void copyNames()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, names);
        // One namer serves every source of a row, so the names it gave earlier count as taken.
        CopyNamer namer({});
        QStringList given;
        for (const QString &source : sources)
            given += QFileInfo(namer.destinationFor(QStringLiteral("/out"), source)).fileName();
        QCOMPARE(given, names);
    }

    void rendersWhatABrowserCannotShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("coder");
        QTest::addColumn<QSize>("size");
        // The sizes are odd so that a rendering at the wrong size would show. The HEIC row has an
        // empty coder, which means the sample file, and 16x12 is that file's size.
        QTest::newRow("tif") << "x.tif" << QByteArray("TIFF") << QSize(31, 17);
        QTest::newRow("pcx") << "x.PCX" << QByteArray("PCX") << QSize(29, 19);
        QTest::newRow("tga") << "x.tga" << QByteArray("TGA") << QSize(27, 21);
        QTest::newRow("heic") << "x.heic" << QByteArray() << QSize(16, 12);
    }

    void rendersWhatABrowserCannotShow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, coder);
        QFETCH(QSize, size);
        const QString folder = QStringLiteral("shown/") + QTest::currentDataTag();
        QString source;
        if (coder.isEmpty()) {
            QDir().mkpath(path(folder));
            source = path(folder + "/" + name);
            QVERIFY(QFile::copy(PICTOLOOM_TEST_DATA "/halves-16x12.heic", source));
        } else {
            source = picture(folder + "/" + name, coder.constData(), size);
        }
        const QString jpegPath = jpegSheetIn(folder + "/out");
        // A snapshot of the source's folder, to prove that nothing is written beside the source.
        const QList<QByteArray> sourceFolder = entriesOf(QFile::encodeName(path(folder)));

        // Both records link the same source, one with an automatic pop-up and one fixed at
        // 300x200; both must point to one rendering.
        const TMapRecs records{linking(source), linking(source, false, QSize(300, 200))};
        MapPage::SaveSheetWithPage(jpegPath, sheet(), 60, &records);

        // The source's full name plus ".jpg", inside Sheet_files beside Sheet.jpg, for example
        // "Sheet_files/x.PCX.jpg".
        const QString rendering = QStringLiteral("Sheet_files/") + name + ".jpg";
        // An automatic pop-up is the rendering plus 20 each way: 31x17 gives 51x37.
        const QSize popup = size + QSize(20, 20);
        const QList<Area> areas = areasOf(jpegPath);
        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas[0].link, rendering);
        QCOMPARE(areas[0].popup, popup);
        QCOMPARE(areas[1].link, rendering);
        QCOMPARE(areas[1].popup, QSize(300, 200)); // a fixed pop-up size stays
        QCOMPARE(JpegPicture(readAll(path(folder + "/out/" + rendering))).size(), size);
        QCOMPARE(entriesOf(QFile::encodeName(path(folder))), sourceFolder);
    }

    // A camera's preview that is the full picture and needs no turn is linked
    // as the very bytes in the file; every other RAW is decoded, turned
    // upright and encoded. The sensor saw red | green, the preview shows
    // blue | yellow, so the rendering's colours tell which was used.
    void cameraRawRenderings_data()
    {
        QTest::addColumn<QSize>("preview"); // invalid: the file has none
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("previewOwnOrientation"); // EXIF tag inside the preview
        QTest::addColumn<int>("cutPreviewTo"); // bytes kept of the preview; 0: all
        QTest::addColumn<bool>("asStored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("topLeft"); // dominant colour near the top left

        // The preview is linked as stored only in the first two rows. 616x462 counts as full size,
        // 160x120 does not. Orientation 6 turns 640x480 into 480x640, and the bottom-left blue
        // lands at the top left; orientation 3 puts the yellow right half there. A preview cut to
        // 2000 bytes falls back to the red sensor picture.
        const QRgb blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0), red = qRgb(255, 0, 0);
        QTest::newRow("full-size preview") << QSize(640, 480) << 1 << 1 << 0 << true << QSize(640, 480) << blue;
        QTest::newRow("preview a few pixels short")
            << QSize(616, 462) << 1 << 1 << 0 << true << QSize(616, 462) << blue;
        QTest::newRow("preview turned a quarter clockwise")
            << QSize(640, 480) << 6 << 1 << 0 << false << QSize(480, 640) << blue;
        QTest::newRow("preview upside down") << QSize(640, 480) << 3 << 1 << 0 << false << QSize(640, 480) << yellow;
        QTest::newRow("preview with a turn of its own")
            << QSize(640, 480) << 1 << 6 << 0 << false << QSize(640, 480) << blue;
        QTest::newRow("preview cut short") << QSize(640, 480) << 1 << 1 << 2000 << false << QSize(640, 480) << red;
        QTest::newRow("small preview") << QSize(160, 120) << 1 << 1 << 0 << false << QSize(640, 480) << red;
        QTest::newRow("no preview") << QSize() << 1 << 1 << 0 << false << QSize(640, 480) << red;
    }

    void cameraRawRenderings()
    {
        QFETCH(QSize, preview);
        QFETCH(int, orientation);
        QFETCH(int, previewOwnOrientation);
        QFETCH(int, cutPreviewTo);
        QFETCH(bool, asStored);
        QFETCH(QSize, size);
        QFETCH(QRgb, topLeft);

        const auto halves = [](QSize s, QColor left, QColor right) {
            QImage image(s, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(0, 0, s.width() / 2, s.height(), left);
            // The right half takes the rest of the width, so an odd width is covered too.
            painter.fillRect(s.width() / 2, 0, s.width() - s.width() / 2, s.height(), right);
            return image;
        };
        DngWriter::Dng dng;
        // The colours are not pure, so that developing can shift them without crossing the middle.
        dng.scene = halves(QSize(640, 480), QColor(220, 20, 20), QColor(20, 180, 20));
        dng.orientation = orientation;
        // An invalid size means a DNG with no preview at all.
        if (preview.isValid()) {
            dng.previewJpeg = SamplePictures::withOrientation(
                JpegCodec::encode(halves(preview, QColor(20, 20, 220), QColor(220, 220, 20)), 95),
                previewOwnOrientation);
            if (cutPreviewTo > 0)
                dng.previewJpeg.truncate(cutPreviewTo);
            dng.previewSize = preview;
        }
        const QString folder = QStringLiteral("raw/") + QTest::currentDataTag();
        QDir().mkpath(path(folder));
        const QString source = path(folder + "/IMG_1.DNG");
        SamplePictures::write(source, DngWriter::write(dng));
        const QString jpegPath = jpegSheetIn(folder + "/out");

        const TMapRecs records{linking(source)};
        MapPage::SaveSheetWithPage(jpegPath, sheet(), 60, &records);

        const QList<Area> areas = areasOf(jpegPath);
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas[0].link, QStringLiteral("Sheet_files/IMG_1.DNG.jpg"));
        QCOMPARE(areas[0].popup, size + QSize(20, 20));
        const QByteArray rendering = readAll(path(folder + "/out/Sheet_files/IMG_1.DNG.jpg"));
        // Equal bytes tell the stored preview apart from one that was decoded and encoded again.
        QCOMPARE(rendering == dng.previewJpeg, asStored);
        const QImage image = JpegCodec::decode(rendering, 1);
        QCOMPARE(image.size(), size);
        // Each channel well on its side of the middle: developing shifts colours a little.
        const QRgb seen = image.pixel(image.width() / 8, image.height() / 8);
        const auto side = [](int channel) { return channel > 127 ? 255 : 0; };
        QCOMPARE(qRgb(side(qRed(seen)), side(qGreen(seen)), side(qBlue(seen))), topLeft);
    }

    // The renderings are made on several threads but named and written in
    // record order: the page and its files are those of a one-thread save,
    // also when a large picture ahead of small ones of the same name ends last.
    void sameOutputOnAnyNumberOfThreads_data()
    {
        // renderings counts each distinct source a browser cannot show, the broken and missing
        // ones too. In the first row, five records with "two/x.tif" repeated make 4. In the
        // second, the PNG and JPEG need none and "b.tga" repeats, which leaves 4.
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("renderings");
        QTest::newRow("same names, largest first")
            << QStringList{"one/x.tif TIFF 2400x1800", "two/x.tif TIFF 8x6", "three/x.tif TIFF 9x5",
                           "four/x.tif PCX 7x7", "two/x.tif"}
            << 4;
        QTest::newRow("mixed formats")
            << QStringList{"a.png PNG 12x10", "b.tga TGA 1600x1200", "c.heic HEIC", "d.jpg JPEG 10x10",
                           "b.tga", "e.PCX PCX 11x13", "f.tiff TIFF 640x480"}
            << 4;
        QTest::newRow("unreadable between readable")
            << QStringList{"one/y.tif BROKEN", "two/y.tif TIFF 1200x900", "three/y.tif MISSING",
                           "four/y.tif TIFF 6x4", "one/y.tif"}
            << 4;
    }

    void sameOutputOnAnyNumberOfThreads()
    {
        QFETCH(QStringList, sources);
        QFETCH(int, renderings);
        const QString folder = QStringLiteral("threads/") + QTest::currentDataTag();
        TMapRecs records;
        // Records at even positions get automatic pop-ups and the others fixed ones, so both kinds
        // go through each run.
        for (const QString &description : sources)
            records += linking(source(folder + "/in", description), records.size() % 2 == 0);

        QList<QStringList> outcomes;
        // The same records are saved once on one job and once on four, each into its own folder;
        // outcome strips the folders so the two runs compare.
        for (const int jobs : {1, 4}) {
            const QString jpegPath = jpegSheetIn(folder + QStringLiteral("/jobs%1").arg(jobs));
            QList<int> done;
            MapPage::RenderingOptions options;
            options.jobs = jobs;
            // count must never go down, must start at 0 and must end at the total; the checks
            // follow the run.
            options.progress = [&](int count, int total, const QString &) {
                QCOMPARE(total, renderings);
                done += count;
            };
            outcomes += outcome(jpegPath, MapPage::linkRenderings(jpegPath, records, options));
            QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
            QCOMPARE(done.first(), 0);
            QCOMPARE(done.last(), renderings);
        }
        QCOMPARE(outcomes.at(1), outcomes.at(0));
    }

    // A rendering that cannot be written ends the save with its name; those
    // before it are written, none after it, however many threads make them.
    void firstFailureEndsTheRenderings()
    {
        const QString jpegPath = jpegSheetIn(QStringLiteral("failing"));
        // A folder where the second rendering belongs.
        QVERIFY(QDir().mkpath(path(QStringLiteral("failing/Sheet_files/b.tif.jpg/in the way"))));
        TMapRecs records;
        // Four 300x200 TIFFs, so the first and second renderings are made before the blocked one
        // fails.
        for (const char *name : {"a.tif", "b.tif", "c.tif", "d.tif"})
            records += linking(picture(QStringLiteral("failing/in/") + name, "TIFF", QSize(300, 200)));
        MapPage::RenderingOptions options;
        options.jobs = 4;
        try {
            MapPage::linkRenderings(jpegPath, records, options);
            QFAIL("a rendering was written over a folder");
        } catch (const PictoloomError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("b.tif.jpg")), qPrintable(error.message()));
        }
        const QDir renderings(MapPage::renderingFolder(jpegPath));
        // a.tif.jpg is written and b.tif.jpg is the blocking folder; c and d must be absent even
        // with four jobs.
        QCOMPARE(renderings.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"a.tif.jpg", "b.tif.jpg"}));
    }

    void allViewablePageUnchanged()
    {
        const QString jpegPath = jpegSheetIn(QStringLiteral("viewable"));
        const QString png = picture(QStringLiteral("viewable/pics/a.png"), "PNG", QSize(10, 8));
        // b.JPG and c.webp do not exist; viewable links are kept without reading the files.
        const TMapRecs records{linking(png), linking(path("viewable/pics/b.JPG"), false),
                               linking(path("viewable/pics/c.webp"))};
        MapPage::SaveSheetWithPage(jpegPath, sheet(), 60, &records);
        // The page must equal the one built straight from the unchanged records, and no
        // renderings' folder is made.
        QCOMPARE(readAll(MapPage::pagePath(jpegPath)), MapPage::pageBytes(jpegPath, sheet().width(), records));
        QVERIFY(!QFileInfo::exists(MapPage::renderingFolder(jpegPath)));
    }

    void renderingNamesStayUnique()
    {
        const QString jpegPath = jpegSheetIn(QStringLiteral("unique"));
        const QString first = picture(QStringLiteral("unique/one/x.tif"), "TIFF", QSize(11, 9));
        const QString second = picture(QStringLiteral("unique/two/x.tif"), "TIFF", QSize(13, 7));
        // A picture of the page already inside the renderings' folder is never replaced.
        const QString inside = picture(QStringLiteral("unique/Sheet_files/x.tif.jpg"), "JPEG", QSize(5, 5));
        const QByteArray insideBytes = readAll(inside);
        const TMapRecs records{linking(first), linking(second), linking(first), linking(inside)};
        MapPage::SaveSheetWithPage(jpegPath, sheet(), 60, &records);

        const QList<Area> areas = areasOf(jpegPath);
        QCOMPARE(areas.size(), 4);
        // x.tif.jpg is taken by the picture already inside, so the two sources get (2) and (3);
        // the space appears as %20 in the link.
        QCOMPARE(areas[0].link, QStringLiteral("Sheet_files/x.tif%20(2).jpg"));
        QCOMPARE(areas[1].link, QStringLiteral("Sheet_files/x.tif%20(3).jpg"));
        QCOMPARE(areas[2].link, areas[0].link); // the same picture is rendered once
        QCOMPARE(areas[3].link, QStringLiteral("Sheet_files/x.tif.jpg"));
        QCOMPARE(JpegPicture(readAll(path("unique/Sheet_files/x.tif (2).jpg"))).size(), QSize(11, 9));
        QCOMPARE(JpegPicture(readAll(path("unique/Sheet_files/x.tif (3).jpg"))).size(), QSize(13, 7));
        QCOMPARE(readAll(inside), insideBytes);
        // Three entries: the picture already inside and the two renderings, with no file for the
        // repeated record.
        QCOMPARE(entriesOf(QFile::encodeName(path("unique/Sheet_files"))).size(), 3);
    }

    void unreadablePictureKeepsItsLink()
    {
        const QString jpegPath = jpegSheetIn(QStringLiteral("unreadable"));
        const QString broken = path(QStringLiteral("unreadable/broken.tif"));
        SamplePictures::write(broken, "II* not a picture");
        const TMapRecs records{linking(broken)};
        MapPage::SaveSheetWithPage(jpegPath, sheet(), 60, &records);
        const QList<Area> areas = areasOf(jpegPath);
        QCOMPARE(areas.size(), 1);
        // A source that cannot be read keeps its own link, relative to the page, with the record's
        // pop-up size.
        QCOMPARE(areas[0].link, QStringLiteral("broken.tif"));
        QCOMPARE(areas[0].popup, QSize(820, 620));
        QVERIFY(!QFileInfo::exists(MapPage::renderingFolder(jpegPath)));
    }

    void renderingThatCannotBeWrittenFailsThePage()
    {
        const QString jpegPath = jpegSheetIn(QStringLiteral("blocked"));
        // A file where the renderings' folder belongs.
        SamplePictures::write(path(QStringLiteral("blocked/Sheet_files")), "in the way");
        const TMapRecs records{linking(picture(QStringLiteral("blocked/x.tif"), "TIFF", QSize(9, 9)))};
        QVERIFY_THROWS_EXCEPTION(PictoloomError, MapPage::SaveSheetWithPage(jpegPath, sheet(), 60, &records));
        // The sheet is still written, but the page is not.
        QVERIFY(QFileInfo::exists(jpegPath));
        QVERIFY(!QFileInfo::exists(MapPage::pagePath(jpegPath)));
    }

    // From a composed run whose source is edited to another size before the
    // save: the pop-up follows the rendering only when the run's pop-up size
    // was automatic; with copies on, the copy made during the run is linked.
    void composedRun_data()
    {
        QTest::addColumn<bool>("autoDisplay");
        QTest::addColumn<bool>("copyFiles");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QSize>("popup");
        // 55x41 is the edited 35x21 plus 20. 45x35 is the 25x15 copy made during the run plus 20.
        // A fixed pop-up keeps the settings' 640x480.
        QTest::newRow("automatic pop-up") << true << false << "Sheet_files/p.tif.jpg" << QSize(55, 41);
        QTest::newRow("fixed pop-up") << false << false << "Sheet_files/p.tif.jpg" << QSize(640, 480);
        QTest::newRow("copies") << true << true << "copies/p.tif.jpg" << QSize(45, 35);
    }

    void composedRun()
    {
        QFETCH(bool, autoDisplay);
        QFETCH(bool, copyFiles);
        QFETCH(QString, link);
        QFETCH(QSize, popup);
        const QString folder = QStringLiteral("composed/") + QTest::currentDataTag();
        const QString source = picture(folder + "/in/p.tif", "TIFF", QSize(25, 15));
        const QString jpegPath = jpegSheetIn(folder);
        ComposeCallbacks callbacks;
        // Called for the settings; each row sets whether the pop-up is automatic, whether copies
        // are made, and where they go.
        callbacks.thumbnailSettings = [&] {
            ThumbnailSettings s;
            s.autoDisplay = autoDisplay;
            s.popWidth = 640;
            s.popHeight = 480;
            s.copyFiles = copyFiles;
            s.saveFolder = path(folder + "/copies");
            return s;
        };
        // The copies' folder is made before composing, so copies can be written during the run.
        QDir().mkpath(path(folder + "/copies"));
        SheetOptions options;
        options.defaultImage = source;
        TMapRecs records;
        // ComposeIndex fills records, which the save then uses.
        const ComposeResult result = ComposeIndex({source}, options, records, callbacks);
        QVERIFY(result.error.isEmpty());
        // The source is written again at a new size between composing and saving.
        picture(folder + "/in/p.tif", "TIFF", QSize(35, 21));
        MapPage::SaveSheetWithPage(jpegPath, result.sheet, 60, &records);
        const QList<Area> areas = areasOf(jpegPath);
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas[0].link, link);
        QCOMPARE(areas[0].popup, popup);
        // With copies on the copy is linked, so no renderings' folder is made.
        QCOMPARE(QFileInfo::exists(MapPage::renderingFolder(jpegPath)), !copyFiles);
    }
};

// QTest runs each private slot in turn, feeding it the rows from the _data slot of the same name.
QTEST_MAIN(TestBrowserLinks)
#include "tst_browserlinks.moc"
