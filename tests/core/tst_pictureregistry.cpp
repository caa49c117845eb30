/*
 * Checks that PictureRegistry decodes every extension it lists into an RGB32 image, and that it
 * refuses everything else with a PictoloomError that carries a message. Each test writes bytes
 * into one shared temporary folder through fixture(), then reads them back with
 * PictureRegistry::read. sampleFor picks a writer for each registered extension, so the
 * data-driven test covers the whole table. Other tests call JpegPicture and JpegCodec directly for
 * scaled decoding, orientation, the kept original bytes and encoding quality. One test compares
 * colour-space handling with GraphicsMagick's own conversion of the same bytes.
 */
#include "error.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "picture/pictureregistry.h"
#include "dngwriter.h"
#include "samplepictures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestPictureRegistry : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every test function writes into the same folder, and a
    // repeated file name overwrites the earlier fixture.
    QTemporaryDir m_dir;

    // Returns the full path. The caller passes it to PictureRegistry::read, so the extension in
    // the name is what picks the reader.
    QString fixture(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, bytes);
        return path;
    }

    // LibRaw knows a RAW file by its contents: a DNG stands in for every camera
    // maker's format. It takes no sensor smaller than 22 pixels a side.
    static constexpr QSize RawSampleSize{32, 24};
    // Compares the extension case-sensitively against the list. A match gets a sensor of
    // RawSampleSize instead of the 16 x 12 sample.
    static bool isCameraRaw(const QString &extension)
    {
        static const QStringList cameraRaw = {"3fr", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf", "iiq",
                                              "k25", "kdc", "mef", "mos", "mrw", "nef", "nrw", "orf", "pef",
                                              "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw", "x3f"};
        return cameraRaw.contains(extension);
    }

    // Builds bytes that a reader for the extension should accept. Every generated sample is 16 x
    // 12 except camera RAW, which is RawSampleSize; everyRegisteredTypeReadsASample checks exactly
    // these sizes.
    static QByteArray sampleFor(const QString &extension)
    {
        using namespace SamplePictures;
        const QImage image = halves(16, 12);
        // Several extensions share one coder: rle and dib both write BMP, and win, vst, vda and
        // icb write TGA. Each alias still gets its own file, because the reader is chosen by
        // extension.
        static const QHash<QString, const char *> magickCoder = {
            {"bmp", "BMP"}, {"rle", "BMP"}, {"dib", "BMP"}, {"gif", "GIF"}, {"png", "PNG"},
            {"tif", "TIFF"}, {"tiff", "TIFF"}, {"fax", "FAX"}, {"tga", "TGA"}, {"win", "TGA"},
            {"vst", "TGA"}, {"vda", "TGA"}, {"icb", "TGA"}, {"pcx", "PCX"}, {"pcc", "PCX"},
            {"sgi", "SGI"}, {"rgb", "SGI"}, {"rgba", "SGI"}, {"bw", "SGI"}, {"ppm", "PPM"},
            {"pgm", "PGM"}, {"pbm", "PBM"}, {"pcd", "PCD"}, {"webp", "WEBP"}, {"jxl", "JXL"},
        };
        if (magickCoder.contains(extension))
            return magick(image, magickCoder.value(extension));
        if (extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif")
            return jpeg(image);
        if (extension == "ico")
            return qtEncoded(image, "ICO");
        if (extension == "wmf")
            return windowsMetafile(16, 12);
        if (extension == "cut")
            return drHalo(16, 12);
        if (extension == "rla" || extension == "rpf")
            return aliasWavefront(16, 12, qRgb(200, 30, 30));
        if (isCameraRaw(extension))
            return DngWriter::withoutPreview(halves(RawSampleSize.width(), RawSampleSize.height()));
        // No writer for these is installed: tiny committed samples.
        const QString committed = extension == "avif" ? "halves-16x12.avif" : "halves-16x12.heic";
        // Any extension not caught above gets the HEIC file. A newly registered type with no
        // branch here is therefore tested against HEIC bytes. If the open fails, readAll returns
        // empty bytes and the read fails.
        QFile file(QStringLiteral(PICTOLOOM_TEST_DATA "/") + committed);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    // Adds one row per registered extension, so a new extension adds a row here without any edit.
    void everyRegisteredTypeReadsASample_data()
    {
        QTest::addColumn<QString>("extension");
        for (const QString &extension : PictureRegistry::extensions())
            QTest::newRow(qPrintable(extension)) << extension;
    }

    // The picture's own size() must equal the decoded size, so size() may not report anything
    // other than what toImage produces.
    void everyRegisteredTypeReadsASample()
    {
        QFETCH(QString, extension);
        const QString path = fixture("sample." + extension, sampleFor(extension));
        const auto picture = PictureRegistry::read(path);
        const QImage image = picture->toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(picture->size(), image.size());
        // Photo-CD and fax pages have fixed widths; every other sample keeps its size.
        if (extension != "pcd" && extension != "fax")
            QCOMPARE(image.size(), isCameraRaw(extension) ? RawSampleSize : QSize(16, 12));
    }

    // Every mask, filter entry and description below comes from the same table, in the same order.
    void knowsTheTableAndItsNames()
    {
        const QStringList extensions = PictureRegistry::extensions();
        for (const char *expected : {"bmp", "jpg", "jpeg", "jpe", "jfif", "png", "gif", "tif", "tiff", "ico", "wmf"})
            QVERIFY2(extensions.contains(expected), expected);
        // PostScript and scripts are never read, whatever the installed readers offer.
        for (const char *refused : {"eps", "ps", "pdf", "svg", "mvg", "msl", "txt"})
            QVERIFY2(!extensions.contains(refused), refused);
        // removeDuplicates runs on a copy and returns how many entries it dropped, so 0 means no
        // extension is registered twice.
        QCOMPARE(QStringList(extensions).removeDuplicates(), 0);

        QStringList descriptions;
        for (const PictureFormat &f : PictureRegistry::formats())
            descriptions << f.description;
        for (const char *alias : {"Bitmaps", "Icons", "Metafiles", "JPEG Image File"})
            QVERIFY2(descriptions.contains(alias), alias);

        // The filter text is joined with ;;. The first entry is All with every mask in table
        // order, followed by one entry per format; hence the size is formats() plus one.
        const QStringList filter = PictureRegistry::openDialogFilter().split(";;");
        QVERIFY(filter.first().startsWith("All (*.bmp *.rle *.dib *.ico *.wmf *.jpg "));
        QCOMPARE(filter.at(1), QString("Windows bitmaps (*.bmp)"));
        QCOMPARE(filter.size(), PictureRegistry::formats().size() + 1);
        // Only the four JPEG extensions appear: an All entry, one entry per extension, then the
        // two JPEG Image File entries.
        QCOMPARE(PictureRegistry::jpegDialogFilter(),
                 QString("All (*.jpg *.jpeg *.jpe *.jfif);;JPG images (*.jpg);;JPEG images (*.jpeg);;"
                         "JPE images (*.jpe);;JFIF images (*.jfif);;JPEG Image File (*.jpg);;"
                         "JPEG Image File (*.jpeg)"));
        QCOMPARE(PictureRegistry::maskList().first(), QString("*.bmp"));
        QCOMPARE(PictureRegistry::maskList().size(), extensions.size());
    }

    void extensionChoosesTheReaderWithoutRegardToCase()
    {
        // The mixed-case name still reaches the PNG reader and yields the 8 x 4 size. isReadable
        // accepts capitals the same way.
        const QString path = fixture("UPPER.PnG", SamplePictures::magick(SamplePictures::halves(8, 4), "PNG"));
        QCOMPARE(PictureRegistry::read(path)->size(), QSize(8, 4));
        QVERIFY(PictureRegistry::isReadable("JPG"));
    }

    // An empty reason asks only for some non-empty message. It is used where the decoder's wording
    // is not fixed.
    void badInputIsAFailureWithAReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QByteArray goodJpeg = SamplePictures::jpeg(SamplePictures::halves(64, 48));
        QByteArray corrupt = goodJpeg;
        // Fills everything from byte 200 up to, but not including, the last two bytes. The headers
        // and the closing two bytes stay intact, so the damage lies in the compressed data.
        for (qsizetype i = 200; i < corrupt.size() - 2; ++i)
            corrupt[i] = char(0xff);
        // A 65000 x 65000 header in front of almost no data.
        QByteArray bomb = goodJpeg;
        // In a JPEG start-of-frame segment, the two-byte marker is followed by a two-byte length
        // and a precision byte. Offsets 5-6 therefore hold the height and 7-8 the width,
        // big-endian.
        const qsizetype sof = bomb.indexOf("\xff\xc0");
        bomb[sof + 5] = char(0xfd); bomb[sof + 6] = char(0xe8);
        bomb[sof + 7] = char(0xfd); bomb[sof + 8] = char(0xe8);

        // The message quotes the text after the last dot, which is empty for a name with no dot,
        // hence (.).
        QTest::newRow("unknown extension") << "photo.xyz" << goodJpeg << "Unknown picture file extension (.xyz)";
        QTest::newRow("no extension") << "photo" << goodJpeg << "Unknown picture file extension (.)";
        QTest::newRow("empty file") << "empty.jpg" << QByteArray() << "The file is empty";
        QTest::newRow("truncated jpeg") << "cut.jpg" << goodJpeg.left(goodJpeg.size() / 2) << "Premature end of JPEG file";
        QTest::newRow("corrupt jpeg") << "corrupt.jpg" << corrupt << "";
        QTest::newRow("huge declared jpeg") << "bomb.jpg" << bomb << "";
        // The prefix Not a JPEG file shows that these bytes reach the JPEG decoder chosen by the
        // name, not a reader chosen by the content.
        QTest::newRow("postscript named jpg") << "evil.jpg" << QByteArray("%!PS-Adobe-3.0\nshowpage\n") << "Not a JPEG file";
        // Like the row above, the content never overrides the extension: SVG, PNG and text under
        // other names must all fail.
        QTest::newRow("svg named png") << "evil.png" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>") << "";
        QTest::newRow("png named bmp") << "misnamed.bmp" << SamplePictures::magick(SamplePictures::halves(8, 4), "PNG") << "";
        QTest::newRow("text named tga") << "notes.tga" << QByteArray("hello") << "";
    }

    // Errors may come from read or only from toImage, so both calls sit inside the try. Reaching
    // QFAIL means neither threw. Messages are checked by prefix only.
    void badInputIsAFailureWithAReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = fixture(name, bytes);
        try {
            PictureRegistry::read(path)->toImage();
            QFAIL("read succeeded");
        } catch (const PictoloomError &error) {
            QVERIFY(!error.message().isEmpty());
            if (!reason.isEmpty())
                QVERIFY2(error.message().startsWith(reason), qPrintable(error.message()));
        }
    }

    void specialFilesAreRefusedWithoutBlocking_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("missing") << "missing";
    }

    // Each kind gets a .png name. Opening a FIFO for reading waits for a writer, so a reader that
    // opened it would hang the test instead of throwing.
    void specialFilesAreRefusedWithoutBlocking()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + ".png");
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(PictoloomError, PictureRegistry::read(path));
    }

    void jpegVariantsDecodeToRgb_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("cmyk") << "cmyk-halves-16x12.jpg";
        QTest::newRow("progressive") << "progressive-halves-16x12.jpg";
        QTest::newRow("greyscale") << "grey-halves-16x12.jpg";
    }

    // The committed files are 16 x 12. Colour results must keep a red left half and a blue right
    // half, sampled at (2, 6) and (13, 6).
    void jpegVariantsDecodeToRgb()
    {
        QFETCH(QString, file);
        const auto picture = PictureRegistry::read(QStringLiteral(PICTOLOOM_TEST_DATA "/") + file);
        const QImage image = picture->toImage();
        QCOMPARE(image.size(), QSize(16, 12));
        const QColor left = image.pixelColor(2, 6), right = image.pixelColor(13, 6);
        // A grey decode puts one value into all three channels, so only red is compared with blue.
        if (file.startsWith("grey")) {
            QVERIFY(qAbs(left.red() - left.blue()) < 8);
        } else {
            QVERIFY2(left.red() > 150 && left.blue() < 100, qPrintable(left.name()));
            QVERIFY2(right.blue() > 150 && right.red() < 100, qPrintable(right.name()));
        }
    }

    // Every colour space GraphicsMagick hands over comes out as `gm convert x png:-`
    // shows it, transparent parts on white. Each fixture starts with a leaf green
    // pixel where its colour space can hold one.
    void colourSpacesComeOutAsGraphicsMagickConvertsThem_data()
    {
        // Each row gives magickSamples a channel layout, the pixel bytes, a coder and an optional
        // 16-bit depth. leafFirst is false for grey with alpha, where no pixel can be green.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("leafFirst");

        using SamplePictures::magickSamples;
        // Leaf, sky, ink, paper; twice, so a picture of two rows.
        const QByteArray cmyk = QByteArray::fromHex("c828dc1e b43c000a 000000ff 00000000").repeated(2);
        const QByteArray cmyka = QByteArray::fromHex("c828dc1eff b43c000a80 000000ff00 00000000ff").repeated(2);
        const QByteArray greyAlpha = QByteArray::fromHex("1eff c880 5a00 ffff").repeated(2);
        const QByteArray rgb = QByteArray::fromHex("2a9a30 3c78f0 000000 ffffff").repeated(2);
        const QByteArray rgbHoles = QByteArray::fromHex("2a9a30ff 3c78f0ff 00000000 ffffffff").repeated(2);
        QTest::newRow("cmyk tiff") << "cmyk.tif" << magickSamples(4, "CMYK", cmyk, "TIFF") << true;
        QTest::newRow("cmyk with alpha tiff") << "cmyka.tif" << magickSamples(4, "CMYKA", cmyka, "TIFF") << true;
        QTest::newRow("16-bit cmyk tiff") << "cmyk16.tif" << magickSamples(4, "CMYK", cmyk, "TIFF", 16) << true;
        QTest::newRow("grey with alpha png") << "greya.png" << magickSamples(4, "IA", greyAlpha, "PNG") << false;
        QTest::newRow("grey with alpha tiff") << "greya.tif" << magickSamples(4, "IA", greyAlpha, "TIFF") << false;
        QTest::newRow("16-bit rgb png") << "rgb16.png" << magickSamples(4, "RGB", rgb, "PNG", 16) << true;
        QTest::newRow("16-bit rgb tiff") << "rgb16.tif" << magickSamples(4, "RGB", rgb, "TIFF", 16) << true;
        QTest::newRow("palette with transparency gif") << "holes.gif" << magickSamples(4, "RGBA", rgbHoles, "GIF") << true;
        // GraphicsMagick's own palette writer makes a broken PNG; Qt's is sound.
        QImage indexed(4, 2, QImage::Format_Indexed8);
        // Every pixel in column x uses colour-table entry x, and entry 2 is fully transparent.
        indexed.setColorTable({qRgb(0x2a, 0x9a, 0x30), qRgb(0x3c, 0x78, 0xf0), qRgba(0, 0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                indexed.setPixel(x, y, uint(x));
        QTest::newRow("palette with transparency png") << "holes.png" << SamplePictures::qtEncoded(indexed, "PNG") << true;
    }

    void colourSpacesComeOutAsGraphicsMagickConvertsThem()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, leafFirst);
        const QString path = fixture(name, bytes);
        const QImage image = PictureRegistry::read(path)->toImage();
        QCOMPARE(image.size(), QSize(4, 2));

        const QString suffix = QFileInfo(name).suffix().toUpper();
        const QImage converted = SamplePictures::magickAsPng(bytes, suffix == "TIF" ? "TIFF" : qPrintable(suffix));
        QCOMPARE(converted.size(), image.size());
        // Drawing the converted image onto a white RGB32 canvas composites its alpha over white,
        // which is how the reader must show transparent parts.
        QImage expected(converted.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 0, converted);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor got = image.pixelColor(x, y), want = expected.pixelColor(x, y);
                // The largest of the three channel differences must be at most 2. For example,
                // (42, 154, 48) against (43, 153, 50) gives 2 and passes.
                const int difference = qMax(qAbs(got.red() - want.red()),
                                            qMax(qAbs(got.green() - want.green()), qAbs(got.blue() - want.blue())));
                QVERIFY2(difference <= 2, qPrintable(QStringLiteral("(%1, %2): %3, gm %4")
                                                         .arg(x).arg(y).arg(got.name(), want.name())));
            }
        }
        // Stops both sides from agreeing on a wrong colour: the first pixel must be green by a
        // lead of over 40 on red and on blue.
        if (leafFirst) {
            const QColor leaf = image.pixelColor(0, 0);
            QVERIFY2(leaf.green() > leaf.red() + 40 && leaf.green() > leaf.blue() + 40, qPrintable(leaf.name()));
        }
    }

    void jpegScaledDecodeAndOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redPixel");
        // The red point follows the left half as it turns: orientation 6 moves it to the top, e.g.
        // (16, 8) in 32 x 64; 8 moves it to the bottom; 3 moves it to the right.
        QTest::newRow("upright, full") << 1 << 1 << QSize(64, 32) << QPoint(8, 16);
        QTest::newRow("upright, 1/8") << 1 << 8 << QSize(8, 4) << QPoint(1, 2);
        QTest::newRow("turned right") << 6 << 1 << QSize(32, 64) << QPoint(16, 8);
        QTest::newRow("turned left, 1/2") << 8 << 2 << QSize(16, 32) << QPoint(8, 28);
        QTest::newRow("upside down") << 3 << 1 << QSize(64, 32) << QPoint(56, 16);
    }

    // size() is the full oriented size before any decode: the expected size times the denominator,
    // e.g. 16 x 32 at 1/2 gives 32 x 64.
    void jpegScaledDecodeAndOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(int, denominator);
        QFETCH(QSize, size);
        QFETCH(QPoint, redPixel);
        const QByteArray bytes = SamplePictures::withOrientation(
            SamplePictures::jpeg(SamplePictures::halves(64, 32)), orientation);
        const JpegPicture picture(bytes);
        QCOMPARE(picture.size(), size * denominator);
        // Asked for the size it decodes to, it picks that scale; asked for nothing, full size.
        const QImage image = picture.toImage(size);
        QCOMPARE(image.size(), size);
        QVERIFY2(image.pixelColor(redPixel).red() > 150, qPrintable(image.pixelColor(redPixel).name()));
        // A call without a size returns to full size after a scaled decode. originalJpeg returns
        // exactly the bytes given, orientation included.
        QCOMPARE(picture.toImage().size(), picture.size());
        QCOMPARE(picture.originalJpeg(), bytes);
    }

    void onlyJpegKeepsItsOriginalBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("kept");
        const QImage image = SamplePictures::halves(16, 12);
        QTest::newRow("jpeg") << "kept.jpg" << SamplePictures::jpeg(image) << true;
        QTest::newRow("jpeg named jfif") << "kept.jfif" << SamplePictures::jpeg(image) << true;
        QTest::newRow("png") << "other.png" << SamplePictures::magick(image, "PNG") << false;
    }

    // A JPEG keeps its bytes under any JPEG extension, jfif included. Other formats return an
    // empty array.
    void onlyJpegKeepsItsOriginalBytes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, kept);
        const auto picture = PictureRegistry::read(fixture(name, bytes));
        QCOMPARE(picture->originalJpeg(), kept ? bytes : QByteArray());
    }

    // The scale is chosen per call, from the size asked for: nothing of an
    // earlier decode sticks to the picture.
    void jpegScaleFollowsEachCall()
    {
        const JpegPicture picture(SamplePictures::jpeg(SamplePictures::halves(64, 32)));
        QCOMPARE(picture.toImage(QSize(8, 4)).size(), QSize(8, 4));
        // 30 x 10 is covered by half size, 32 x 16. 40 x 20 is wider than half size, so the full
        // 64 x 32 comes back.
        QCOMPARE(picture.toImage(QSize(30, 10)).size(), QSize(32, 16));
        QCOMPARE(picture.toImage(QSize(40, 20)).size(), QSize(64, 32));
        QCOMPARE(picture.toImage().size(), QSize(64, 32));
        QVERIFY_THROWS_EXCEPTION(PictoloomError, picture.toImage(QSize(0, 4)));
    }

    // Quality 10 must give fewer bytes than 100. Both must start with the start-of-image marker
    // and use a baseline frame. A null image throws instead of encoding.
    void encodesBaselineJpegAtTheQualityAsked()
    {
        const QImage image = SamplePictures::halves(40, 30);
        const QByteArray low = JpegCodec::encode(image, 10), high = JpegCodec::encode(image, 100);
        QVERIFY(low.startsWith("\xff\xd8"));
        QVERIFY(low.contains("\xff\xc0")); // baseline frame marker
        QVERIFY(!low.contains("\xff\xc2"));
        QVERIFY(low.size() < high.size());
        QCOMPARE(JpegPicture(high).toImage().pixelColor(5, 5).red() > 200, true);
        QVERIFY_THROWS_EXCEPTION(PictoloomError, JpegCodec::encode(QImage(), 90));
    }
};

QTEST_GUILESS_MAIN(TestPictureRegistry)
#include "tst_pictureregistry.moc"
