/*
 * Checks how camera RAW files are read, using DNGs whose sensor photo and embedded preview differ
 * in colour. From one pixel, seen() tells which of the two was decoded and how it was turned. Each
 * test writes a file under a new numbered name, reads it through PictureRegistry and decodes it at
 * a cell size or in full. The rows cover when the preview beats developing the sensor data,
 * orientation, the reported full size, falling back from a damaged preview, and exact error
 * messages.
 */
#include "error.h"
#include "picture/jpegcodec.h"
#include "picture/picture.h"
#include "picture/pictureregistry.h"

#include "dngwriter.h"
#include "samplepictures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// Camera RAW files, written as DNGs whose preview differs visibly from what
// the sensor saw: the photo's left half is red and its right half green, the
// preview's blue and yellow. Every result shows which of the two was used and
// how it was turned.
namespace {

// Other covers any pixel not clearly one of the four colours.
enum class Seen { PhotoLeft, PhotoRight, PreviewLeft, PreviewRight, Other };

// The left half gets width / 2 columns and the right half the rest, so an odd width such as 5
// splits into 2 and 3.
QImage halves(QSize size, QRgb left, QRgb right)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), QColor(left));
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), QColor(right));
    return image;
}

QImage photo(QSize size)
{
    return halves(size, qRgb(220, 20, 20), qRgb(20, 180, 20));
}

QByteArray previewJpeg(QSize size)
{
    return JpegCodec::encode(halves(size, qRgb(20, 20, 220), qRgb(220, 220, 20)), 90);
}

// Developing changes the colours somewhat; the dominant channels stay.
Seen seen(QRgb c)
{
    // The checks run in order, and each needs a lead of over 100. (220, 20, 20) is PhotoLeft and
    // (20, 20, 220) PreviewLeft. Yellow (220, 220, 20) fails the first three checks, since red
    // leads green by nothing, and is caught only by the last.
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r > g + 100 && r > b + 100)
        return Seen::PhotoLeft;
    if (g > r + 100 && g > b + 100)
        return Seen::PhotoRight;
    if (b > r + 100 && b > g + 100)
        return Seen::PreviewLeft;
    if (r > 150 && g > 150 && b < 100)
        return Seen::PreviewRight;
    return Seen::Other;
}

} // namespace

class TestRawPictures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Each call to saved() increments this, so every file in the shared folder gets a new name:
    // raw-1, raw-2 and so on.
    int m_count = 0;

    QString saved(const QByteArray &bytes, const QString &extension = QStringLiteral("dng"))
    {
        const QString path = m_dir.filePath(QStringLiteral("raw-%1.%2").arg(++m_count).arg(extension));
        SamplePictures::write(path, bytes);
        return path;
    }

    // An invalid preview size such as QSize() writes no preview. Otherwise a preview JPEG of that
    // size is embedded and its size recorded.
    static QByteArray dng(QSize sensor, QSize preview, int orientation = 1)
    {
        DngWriter::Dng d;
        d.scene = photo(sensor);
        d.orientation = orientation;
        if (preview.isValid()) {
            d.previewJpeg = previewJpeg(preview);
            d.previewSize = preview;
        }
        return DngWriter::write(d);
    }

private slots:
    void cameraFormatsAreRegistered_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char *e :
            {"3fr", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf", "iiq", "k25", "kdc", "mef", "mos", "mrw",
                "nef", "nrw", "orf", "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    // LibRaw knows a file by its contents, so a DNG stands in for every maker's format.
    void cameraFormatsAreRegistered()
    {
        // Each extension must be readable and listed as a mask. Written in capitals over a 64 x 48
        // DNG without a preview, the file must decode at the sensor's size.
        QFETCH(QString, extension);
        QVERIFY(PictureRegistry::isReadable(extension));
        QVERIFY(PictureRegistry::maskList().contains("*." + extension));
        const QString path = saved(dng(QSize(64, 48), QSize()), extension.toUpper());
        QCOMPARE(PictureRegistry::read(path)->toImage().size(), QSize(64, 48));
    }

    void previewOrDevelopedPhoto_data()
    {
        QTest::addColumn<QSize>("preview"); // invalid: the file has none
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("atLeast"); // invalid: the full picture
        QTest::addColumn<bool>("fromPreview");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<bool>("rightHalfFirst"); // the stored right half is at the top left

        // Every photo is 640 x 480 as the sensor stores it.
        QTest::newRow("preview covers the cell: shrunk while decoding")
            << QSize(640, 480) << 1 << QSize(80, 60) << true << QSize(80, 60) << false;
        // In these rows a preview is used for a cell only if it has the photo's proportions and
        // covers the cell. Otherwise the sensor is developed at half size, 320 x 240, or in full
        // when the cell exceeds that.
        QTest::newRow("preview exactly the cell")
            << QSize(160, 120) << 1 << QSize(160, 120) << true << QSize(160, 120) << false;
        QTest::newRow("preview smaller than the cell: developed at half size")
            << QSize(160, 120) << 1 << QSize(200, 150) << false << QSize(320, 240) << false;
        QTest::newRow("preview of other proportions")
            << QSize(160, 160) << 1 << QSize(80, 60) << false << QSize(320, 240) << false;
        QTest::newRow("no preview: half size covers the cell")
            << QSize() << 1 << QSize(80, 60) << false << QSize(320, 240) << false;
        QTest::newRow("no preview: cell larger than half size")
            << QSize() << 1 << QSize(400, 300) << false << QSize(640, 480) << false;
        QTest::newRow("full picture from a full-size preview")
            << QSize(640, 480) << 1 << QSize() << true << QSize(640, 480) << false;
        // For the full picture, a preview a few pixels short still counts: 616 x 462 against 640 x
        // 480. A 160 x 120 preview is passed over.
        QTest::newRow("full picture from a preview a few pixels short")
            << QSize(616, 462) << 1 << QSize() << true << QSize(616, 462) << false;
        QTest::newRow("full picture developed beside a small preview")
            << QSize(160, 120) << 1 << QSize() << false << QSize(640, 480) << false;
        // Quarter turns swap width and height, so the cell is asked as 60 x 80. Orientations 8, 2
        // and 3 put the stored right half at the top left.
        QTest::newRow("preview turned a quarter clockwise")
            << QSize(640, 480) << 6 << QSize(60, 80) << true << QSize(60, 80) << false;
        QTest::newRow("preview turned a quarter anticlockwise")
            << QSize(640, 480) << 8 << QSize(60, 80) << true << QSize(60, 80) << true;
        QTest::newRow("preview mirrored")
            << QSize(640, 480) << 2 << QSize(80, 60) << true << QSize(80, 60) << true;
        QTest::newRow("preview upside down, full picture")
            << QSize(640, 480) << 3 << QSize() << true << QSize(640, 480) << true;
        // Development turns too: 320 x 240 becomes 240 x 320 for orientation 6.
        QTest::newRow("developed turned a quarter clockwise")
            << QSize() << 6 << QSize(60, 80) << false << QSize(240, 320) << false;
        QTest::newRow("developed upside down")
            << QSize() << 3 << QSize(80, 60) << false << QSize(320, 240) << true;
    }

    void previewOrDevelopedPhoto()
    {
        QFETCH(QSize, preview);
        QFETCH(int, orientation);
        QFETCH(QSize, atLeast);
        QFETCH(bool, fromPreview);
        QFETCH(QSize, decoded);
        QFETCH(bool, rightHalfFirst);

        const auto picture = PictureRegistry::read(saved(dng(QSize(640, 480), preview, orientation)));
        const QImage image = picture->toImage(atLeast);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(image.size(), decoded);
        if (!atLeast.isValid())
            QCOMPARE(picture->size(), image.size());

        const Seen left = fromPreview ? Seen::PreviewLeft : Seen::PhotoLeft;
        const Seen right = fromPreview ? Seen::PreviewRight : Seen::PhotoRight;
        // Points at 1/8 and 7/8 of both sides fall in opposite halves whether the halves sit side
        // by side or are stacked after a quarter turn, and they stay clear of the border.
        const QRgb topLeft = image.pixel(image.width() / 8, image.height() / 8);
        const QRgb bottomRight = image.pixel(image.width() * 7 / 8, image.height() * 7 / 8);
        QCOMPARE(seen(topLeft), rightHalfFirst ? right : left);
        QCOMPARE(seen(bottomRight), rightHalfFirst ? left : right);
    }

    // The pop-up size and the reported dimensions are those of the full picture.
    void sizeIsThatOfTheFullPicture_data()
    {
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");

        // A full-size preview reports its own size, 616 x 462 rather than 640 x 480. A small
        // preview or no preview reports the sensor size, turned for orientations 6 and 8.
        QTest::newRow("full-size preview") << QSize(616, 462) << 1 << QSize(616, 462);
        QTest::newRow("small preview") << QSize(160, 120) << 1 << QSize(640, 480);
        QTest::newRow("no preview, turned") << QSize() << 6 << QSize(480, 640);
        QTest::newRow("full-size preview, turned") << QSize(640, 480) << 8 << QSize(480, 640);
    }

    void sizeIsThatOfTheFullPicture()
    {
        QFETCH(QSize, preview);
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QCOMPARE(PictureRegistry::read(saved(dng(QSize(640, 480), preview, orientation)))->size(), size);
    }

    // A preview that cannot be decoded leaves the sensor data to be developed.
    void damagedPreviewFallsBackToTheSensorData_data()
    {
        QTest::addColumn<QByteArray>("previewData");
        QTest::addColumn<QSize>("atLeast");

        const QByteArray good = previewJpeg(QSize(640, 480));
        QTest::newRow("unreadable header")
            << QByteArray("\xff\xd8\xff\x01garbage", 12).repeated(40) << QSize(80, 60);
        QTest::newRow("data cut short") << good.left(good.size() / 2) << QSize(80, 60);
        QTest::newRow("data cut short, full picture") << good.left(good.size() / 2) << QSize();
        // Some cameras write the first bytes of their preview wrong; mending
        // them means LibRaw's own preview unpacking, which is not safe on
        // crafted files.
        QByteArray startless = good;
        // Zeroing the first two bytes removes the JPEG start marker and leaves the rest of the
        // preview intact.
        startless[0] = '\0';
        startless[1] = '\0';
        QTest::newRow("start not a JPEG's") << startless << QSize(80, 60);
    }

    void damagedPreviewFallsBackToTheSensorData()
    {
        QFETCH(QByteArray, previewData);
        QFETCH(QSize, atLeast);

        DngWriter::Dng d;
        d.scene = photo(QSize(640, 480));
        d.previewJpeg = previewData;
        // The preview claims full size, so only its damage keeps it from being chosen for both the
        // cell and the full picture.
        d.previewSize = QSize(640, 480);
        const QImage image = PictureRegistry::read(saved(DngWriter::write(d)))->toImage(atLeast);
        QCOMPARE(seen(image.pixel(image.width() / 8, image.height() / 2)), Seen::PhotoLeft);
        QCOMPARE(seen(image.pixel(image.width() * 7 / 8, image.height() / 2)), Seen::PhotoRight);
    }

    void badInputIsALoadFailureWithAReason_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        // Messages are compared whole here, unlike prefix checks, so any change in the reader's
        // wording breaks these rows.
        const QByteArray plain = dng(QSize(640, 480), QSize());
        DngWriter::Dng unknown;
        unknown.scene = photo(QSize(64, 48));
        unknown.dngTags = false;
        unknown.make = "Acme";
        unknown.compression = 12345;
        DngWriter::Dng corruptPreview;
        corruptPreview.scene = photo(QSize(640, 480));
        corruptPreview.previewJpeg = QByteArray("\xff\xd8\xff\x01", 4).repeated(100);
        corruptPreview.previewSize = QSize(640, 480);
        // The broken preview sends the reader to the sensor data. Cutting the file at three
        // quarters then fails there with the end-of-file message.
        const QByteArray cutPreview = DngWriter::write(corruptPreview);
        DngWriter::Dng huge;
        huge.scene = photo(QSize(16, 12));
        // The header declares a sensor far larger than the 16 x 12 written. The message quotes the
        // declared numbers.
        huge.declaredSensor = QSize(60000, 60000);
        const QString endsEarly = QStringLiteral("Input/output error: the file ends early or is damaged");

        QTest::newRow("empty file") << "dng" << QByteArray() << "The file is empty";
        QTest::newRow("truncated in the sensor data") << "dng" << plain.left(plain.size() / 2) << endsEarly;
        // 64 bytes cuts even the header short. The cr2 name reaches the same reader and gives the
        // same message.
        QTest::newRow("truncated in the header") << "cr2" << plain.left(64) << endsEarly;
        QTest::newRow("camera the reader does not know")
            << "nef" << DngWriter::write(unknown) << "Unsupported file format or not RAW file";
        QTest::newRow("renamed text file") << "arw" << QByteArray("Shopping list:\n").repeated(200)
                                           << "Unsupported file format or not RAW file";
        QTest::newRow("corrupt preview, truncated sensor data")
            << "dng" << cutPreview.left(cutPreview.size() * 3 / 4) << endsEarly;
        QTest::newRow("absurd declared size")
            << "dng" << DngWriter::write(huge) << "Image too large (60000 x 60000 pixels)";
    }

    void badInputIsALoadFailureWithAReason()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);

        const QString path = saved(bytes, extension);
        try {
            // Errors may come from read or from toImage at the 80 x 60 cell, so both calls are
            // inside the try.
            PictureRegistry::read(path)->toImage(QSize(80, 60));
            QFAIL("read without an error");
        } catch (const PictoloomError &e) {
            QCOMPARE(e.message(), reason);
        }
    }
};

QTEST_GUILESS_MAIN(TestRawPictures)
#include "tst_rawpictures.moc"
