/*
 * Tests the thumbnail helpers. These include MulDiv's rounding and failure values, and fitting
 * pictures into a square, with JPEGs decoded at a reduced scale. They also cover falling back to a
 * default picture for unreadable files, and CopyAsJpeg's shrinking, its error reporting and its
 * refusal to write over its source, even through links or non-UTF-8 names. Icons and metafiles
 * drawn on white, orientation in dimensions and loading, and averaging stretches complete the set.
 * Pictures are written into one temporary folder shared by all tests. The colour checks expect the
 * "halves" pictures to be red on the left and blue on the right.
 */
#include "error.h"
#include "paths/localpath.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "picture/pictureregistry.h"
#include "samplepictures.h"
#include "testfiles.h"
#include "thumbnail/thumbnail.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <unistd.h>

class TestThumbnail : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString jpegFile(const QString &name, int width, int height)
    {
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, SamplePictures::jpeg(SamplePictures::halves(width, height), 80));
        return path;
    }

    QString pngFile(const QString &name, const QImage &image)
    {
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, SamplePictures::magick(image, "PNG"));
        return path;
    }

private slots:
    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        // 3000 x 152 / 4000 = 114.
        QTest::newRow("photo height") << 3000 << 152 << 4000 << 114;
        // 0.5 rounds to 1 and -0.5 to -1: halves round away from zero.
        QTest::newRow("half rounds up") << 1 << 1 << 2 << 1;
        QTest::newRow("negative half rounds down") << -1 << 1 << 2 << -1;
        QTest::newRow("three halves") << 3 << 1 << 2 << 2;
        QTest::newRow("below half") << 4 << 1 << 10 << 0;
        // The product 6000000000 does not fit in an int, but the quotient does.
        QTest::newRow("64-bit product") << 2000000000 << 3 << 4 << 1500000000;
        // A zero divisor gives -1.
        QTest::newRow("zero divisor") << 5 << 5 << 0 << -1;
        // A quotient beyond the int range also gives -1.
        QTest::newRow("overflow") << std::numeric_limits<int>::max() << 4 << 1 << -1;
    }

    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, result);
        QCOMPARE(MulDiv(a, b, c), result);
    }

    void fitsIntoTheSquare_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("asJpeg");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<int>("denominator"); // the scale the picture decodes at for it
        // The long side goes to 152 and the short to 3000 x 152 / 4000 = 114; at 1/8 the JPEG
        // decodes to 500 x 375, still larger than the square.
        QTest::newRow("12 MP photo") << QSize(4000, 3000) << true << QSize(152, 114) << 8;
        QTest::newRow("portrait") << QSize(600, 800) << false << QSize(114, 152) << 1;
        QTest::newRow("small is enlarged") << QSize(100, 100) << false << QSize(152, 152) << 1;
        // At 1/2 the picture would be 150, below 152, so it decodes whole.
        QTest::newRow("jpeg just above the square") << QSize(300, 300) << true << QSize(152, 152) << 1;
        // At 1/4, 640 becomes 160 and still covers 152; at 1/8 it would be 80.
        QTest::newRow("jpeg at a quarter") << QSize(640, 480) << true << QSize(152, 114) << 4;
        // A short side that rounds to nothing keeps a pixel, whatever the reader.
        QTest::newRow("raster panorama") << QSize(2000, 1) << false << QSize(152, 1) << 1;
        QTest::newRow("jpeg panorama") << QSize(2000, 1) << true << QSize(152, 1) << 1;
        // At 1/8, 8 x 3000 decodes to 1 x 375, and the short side keeps its one pixel.
        QTest::newRow("jpeg tower") << QSize(8, 3000) << true << QSize(1, 152) << 8;
        // Pictures that are not JPEG always decode at full size.
        QTest::newRow("large raster stays whole") << QSize(1600, 1200) << false << QSize(152, 114) << 1;
    }

    void fitsIntoTheSquare()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, asJpeg);
        QFETCH(QSize, thumbnail);
        QFETCH(int, denominator);
        const QString path = asJpeg ? jpegFile("fit.jpg", picture.width(), picture.height())
                                    : pngFile("fit.png", SamplePictures::halves(picture.width(), picture.height()));
        auto read = PictureRegistry::read(path);
        QImage target;
        GraphicToThumbnail(*read, target, 152);
        QCOMPARE(target.size(), thumbnail);
        // What the thumbnail is stretched from: libjpeg rounds a scaled side up.
        const auto scaled = [denominator](int side) { return (side + denominator - 1) / denominator; };
        // toImage for the thumbnail size gives the decoded source, which must be the picture
        // divided by the denominator and rounded up.
        QCOMPARE(read->toImage(thumbnail).size(), QSize(scaled(picture.width()), scaled(picture.height())));
        // Thin thumbnails have no room for both colour halves.
        if (thumbnail.width() > 4) {
            QVERIFY(target.pixelColor(2, thumbnail.height() / 2).red() > 150);
            QVERIFY(target.pixelColor(thumbnail.width() - 3, thumbnail.height() / 2).blue() > 150);
        }
    }

    void unreadableFileIsReportedAndReplaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown extension") << "notes.xyz" << "Unknown picture file extension (.xyz)";
        QTest::newRow("missing file") << "gone.jpg" << "No such file or directory";
    }

    void unreadableFileIsReportedAndReplaced()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // DefaultImageName is global; the 50 x 100 default already fits the 100 square, so it
        // keeps its size.
        DefaultImageName = pngFile("default.png", SamplePictures::halves(50, 100));
        const QString path = m_dir.filePath(name);
        // Only the unknown extension gets a file; the missing row leaves it absent.
        if (name.endsWith(".xyz"))
            SamplePictures::write(path, "x");
        QStringList problems;
        QImage target;
        QString used;
        FileToThumbnail(path, target, 100, used, [&](const QString &p, const QString &r) {
            problems << p + " | " + r;
        });
        // The handler is called exactly once, with the path and the reason.
        QCOMPARE(problems, QStringList(path + " | " + reason));
        QCOMPARE(used, DefaultImageName);
        QCOMPARE(target.size(), QSize(50, 100));
    }

    void failingFallbackPropagatesAndKeepsThePath()
    {
        // The default is missing as well, so the fallback itself fails.
        DefaultImageName = m_dir.filePath("no-default.png");
        QImage target;
        QString used;
        const QString path = m_dir.filePath("also-missing.png");
        QVERIFY_THROWS_EXCEPTION(PictoloomError, FileToThumbnail(path, target, 100, used, {}));
        // used still names the first file and target stays empty after the throw.
        QCOMPARE(used, path);
        QVERIFY(target.isNull());
    }

    void copyAsJpeg_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<QString>("destinationName");
        QTest::addColumn<QSize>("written");
        // The long side goes down to 800: 768 x 800 / 1024 = 600.
        QTest::newRow("shrunk to 800") << QSize(1024, 768) << true << 800 << "a.jpg" << QSize(800, 600);
        QTest::newRow("portrait shrunk") << QSize(768, 1024) << true << 800 << "b.jpg" << QSize(600, 800);
        QTest::newRow("small stays") << QSize(640, 480) << true << 800 << "c.jpg" << QSize(640, 480);
        // A maximum of 0 sets no limit.
        QTest::newRow("no maximum") << QSize(640, 480) << true << 0 << "d.jpg" << QSize(640, 480);
        QTest::newRow("no shrink") << QSize(1024, 768) << false << 0 << "e.jpg" << QSize(1024, 768);
        // The destination's extension does not change the format: JPEG bytes are written.
        QTest::newRow("png name holds jpeg") << QSize(300, 200) << true << 800 << "f.png" << QSize(300, 200);
    }

    void copyAsJpeg()
    {
        QFETCH(QSize, source);
        QFETCH(bool, shrink);
        QFETCH(int, maxSide);
        QFETCH(QString, destinationName);
        QFETCH(QSize, written);
        const QString from = pngFile("source.png", SamplePictures::halves(source.width(), source.height()));
        QDir(m_dir.path()).mkpath("copies");
        const QString to = m_dir.filePath("copies/" + destinationName);
        QCOMPARE(CopyAsJpeg(from, to, maxSide, shrink), written);
        QFile file(to);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Every JPEG file starts with these marker bytes.
        QVERIFY(bytes.startsWith("\xff\xd8\xff"));
        const QImage copy = JpegPicture(bytes).toImage();
        QCOMPARE(copy.size(), written);
        QVERIFY(copy.pixelColor(3, written.height() / 2).red() > 150);
    }

    void copyAsJpegNeverOverwritesItsSource_data()
    {
        QTest::addColumn<QByteArray>("sourceName");
        QTest::addColumn<QByteArray>("destinationName"); // a link to the source when it differs
        QTest::newRow("the source itself") << QByteArray("precious.png") << QByteArray("precious.png");
        QTest::newRow("a link to it") << QByteArray("precious.png") << QByteArray("copies/precious.png");
        // The byte 0xE9 alone is not valid UTF-8, so the name must be handled as native bytes.
        QTest::newRow("a link whose name is not UTF-8") << QByteArray("precious.png") << QByteArray("copies/pr\xe9" "cious.png");
        QTest::newRow("a source whose name is not UTF-8") << QByteArray("pr\xe9" "cious.png") << QByteArray("pr\xe9" "cious.png");
    }

    void copyAsJpegNeverOverwritesItsSource()
    {
        QFETCH(QByteArray, sourceName);
        QFETCH(QByteArray, destinationName);
        const QByteArray folder = QFile::encodeName(m_dir.path()) + '/';
        const QByteArray source = folder + sourceName;
        const QByteArray destination = folder + destinationName;
        QDir(m_dir.path()).mkpath("copies");
        QVERIFY(QFile::rename(pngFile("precious.png", SamplePictures::halves(20, 20)), m_dir.filePath("tmp.png")));
        // ::rename moves the file to the raw byte name, which QFile could not be given as a
        // QString.
        QCOMPARE(::rename(QFile::encodeName(m_dir.filePath("tmp.png")).constData(), source.constData()), 0);
        if (destination != source)
            QCOMPARE(::symlink(source.constData(), destination.constData()), 0);
        const QByteArray before = readNative(source);

        // CopyAsJpeg must throw before writing, leaving the source bytes unchanged.
        QVERIFY_THROWS_EXCEPTION(PictoloomError, CopyAsJpeg(LocalPath::fromNative(source),
                                                            LocalPath::fromNative(destination), 0, false));
        QCOMPARE(readNative(source), before);
        ::unlink(destination.constData());
        ::unlink(source.constData());
    }

    // The run reports a source it cannot copy and goes on; alone, the copy throws.
    void unreadableCopySourceIsReportedWhenAsked_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("reported") << true;
        QTest::newRow("thrown") << false;
    }

    void unreadableCopySourceIsReportedWhenAsked()
    {
        QFETCH(bool, report);
        const QString from = m_dir.filePath("unreadable-source.jpg");
        SamplePictures::write(from, "not a picture");
        const QString to = m_dir.filePath("unreadable-copy.jpg");
        QStringList problems;
        const LoadProblemHandler onUnreadable = [&](const QString &p, const QString &) { problems << p; };
        if (report) {
            // With a handler, the copy reports the path and returns an invalid size instead of
            // throwing.
            QVERIFY(!CopyAsJpeg(from, to, 800, true, onUnreadable).isValid());
            QCOMPARE(problems, QStringList{from});
        } else {
            QVERIFY_THROWS_EXCEPTION(PictoloomError, CopyAsJpeg(from, to, 800, true));
        }
        // Either way no destination file is left behind.
        QVERIFY(!QFile::exists(to));
    }

    void copyToAMissingFolderFails()
    {
        const QString from = jpegFile("ok.jpg", 40, 30);
        QVERIFY_THROWS_EXCEPTION(PictoloomError, CopyAsJpeg(from, m_dir.filePath("nowhere/ok.jpg"), 800, true));
    }

    void iconsAndMetafilesAreDrawnOnWhite()
    {
        // Transparent 16 x 16 icon whose top-left 8 x 8 quarter is blue.
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                icon.setPixel(x, y, qRgb(0, 0, 255));
        const QString iconPath = m_dir.filePath("transparent.ico");
        SamplePictures::write(iconPath, SamplePictures::qtEncoded(icon, "ICO"));
        const QString metafilePath = m_dir.filePath("drawing.wmf");
        SamplePictures::write(metafilePath, SamplePictures::windowsMetafile(40, 40));

        for (const QString &path : {iconPath, metafilePath}) {
            QImage target;
            QString used;
            FileToThumbnail(path, target, 80, used, {});
            QCOMPARE(target.size(), QSize(80, 80));
            // Pixel (70, 70) lies in the icon's transparent part, which must come out white.
            QCOMPARE(target.pixelColor(70, 70), QColor(Qt::white));
        }
        // LoadBitmap still gives the icon's blue.
        QVERIFY(LoadBitmap(iconPath).pixelColor(2, 2).blue() > 200);
    }

    void loadBitmapAndDimensions()
    {
        const QString path = m_dir.filePath("turned.jpg");
        // Orientation 6 turns the picture a quarter turn, so the 60 x 20 picture reads as 20 x 60.
        SamplePictures::write(path, SamplePictures::withOrientation(SamplePictures::jpeg(SamplePictures::halves(60, 20)), 6));
        QCOMPARE(ReadImageDimensions(path), QSize(20, 60));
        QCOMPARE(LoadBitmap(path).size(), QSize(20, 60));
        // A missing file gives a null image from LoadBitmap but an exception from
        // ReadImageDimensions.
        QVERIFY(LoadBitmap(m_dir.filePath("missing.png")).isNull());
        QVERIFY_THROWS_EXCEPTION(PictoloomError, ReadImageDimensions(m_dir.filePath("missing.png")));
    }

    void smoothStretchAveragesCoveredPixels()
    {
        // Columns alternate black and white, starting with black.
        QImage stripes(8, 2, QImage::Format_RGB32);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 2; ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QImage target(2, 1, QImage::Format_RGB32);
        SmoothStretch(stripes, target);
        QCOMPARE(target.size(), QSize(2, 1));
        // Each target pixel covers 4 columns, 2 black and 2 white, so the average is about 128.
        QVERIFY(qAbs(target.pixelColor(0, 0).red() - 128) < 20);
    }
};

QTEST_GUILESS_MAIN(TestThumbnail)
#include "tst_thumbnail.moc"
