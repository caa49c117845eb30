/*
 * Tests DateTaken, which takes a picture's time from its EXIF data and otherwise falls back to the
 * file's modification time. Fixtures built with the ExifDates and SamplePictures helpers are
 * written with Modified as their modification time, so a result equal to Modified shows the EXIF
 * date was not used. A HEIC file is encoded through libheif when an HEVC encoder exists, and a
 * missing file and a FIFO cover files that are not read.
 */
#include "exifdates.h"
#include "picture/datetaken.h"
#include "picture/heifpicture.h"
#include "samplepictures.h"

#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Taken is the time the EXIF strings below spell out; Modified differs from it, so each row shows
// which source won.
const QDateTime Taken(QDate(2021, 6, 5), QTime(14, 3, 9));
const QDateTime Modified(QDate(2019, 1, 2), QTime(3, 4, 5));

// The deleters let unique_ptr release libheif objects on each early return.
struct EncoderDeleter
{
    void operator()(heif_encoder *e) const { heif_encoder_release(e); }
};
struct ImageDeleter
{
    void operator()(heif_image *i) const { heif_image_release(i); }
};

// A small grey HEIC photo carrying exif (libheif's block: a four-byte offset, then the TIFF data).
bool writeHeicWithExif(const QString &path, const QByteArray &exif)
{
    std::unique_ptr<heif_context, HeifPicture::ContextDeleter> context(heif_context_alloc());
    heif_encoder *rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    heif_image *rawImage = nullptr;
    if (heif_image_create(64, 64, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage).code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
    // One interleaved RGB plane of 64 by 64 pixels at 8 bits per channel.
    heif_image_add_plane(rawImage, heif_channel_interleaved, 64, 64, 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
    // Filling stride times 64 bytes covers any row padding as well as the pixels.
    memset(plane, 128, size_t(stride) * 64);
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, &rawHandle).code != heif_error_Ok)
        return false;
    // The handle is released when this wrapper goes out of scope, after the exif is attached and
    // the file written.
    const HeifPicture::Handle handle(rawHandle);
    if (heif_context_add_exif_metadata(context.get(), rawHandle, exif.constData(), int(exif.size())).code
        != heif_error_Ok)
        return false;
    return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code == heif_error_Ok;
}

} // namespace

class TestDateTaken : public QObject
{
    Q_OBJECT

private slots:
    void fromFile_data();
    void fromFile();
    void fromHeic();
    void missingFileHasNoDate();
    void fifoIsNotOpened();
};

// An absent, zero, cut-short or unreadable date expects Modified; the file name's extension never
// decides, as the a.bin and a.cr2 rows show.
void TestDateTaken::fromFile_data()
{
    using namespace ExifDates;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QDateTime>("expected");

    const QByteArray plain = SamplePictures::jpeg(SamplePictures::halves(16, 12));
    const QByteArray date("2021:06:05 14:03:09");
    QTest::newRow("JPEG, big-endian EXIF") << "a.jpg" << jpegWithExif(plain, tiffWithDate(date, true)) << Taken;
    QTest::newRow("JPEG, little-endian EXIF") << "a.jpg" << jpegWithExif(plain, tiffWithDate(date, false)) << Taken;
    QTest::newRow("JPEG named otherwise") << "a.bin" << jpegWithExif(plain, tiffWithDate(date, false)) << Taken;
    QTest::newRow("JPEG without EXIF: modified") << "a.jpg" << plain << Modified;
    QTest::newRow("JPEG with an EXIF orientation only: modified")
        << "a.jpg" << SamplePictures::withOrientation(plain, 6) << Modified;
    QTest::newRow("a date the camera never set: modified")
        << "a.jpg" << jpegWithExif(plain, tiffWithDate("0000:00:00 00:00:00", true)) << Modified;
    QTest::newRow("a date cut short: modified")
        << "a.jpg" << jpegWithExif(plain, tiffWithDate("2021:06:05", true)) << Modified;
    QTest::newRow("EXIF block cut inside its directory: modified")
        << "a.jpg" << jpegWithExif(plain, tiffWithDate(date, true).left(30)) << Modified;
    QTest::newRow("raw file built as TIFF") << "a.cr2" << tiffWithDate(date, false) << Taken;
    QTest::newRow("TIFF cut before its date: modified") << "a.tif" << tiffWithDate(date, true).left(50) << Modified;
    QTest::newRow("PNG: modified") << "a.png" << SamplePictures::qtEncoded(SamplePictures::halves(4, 4), "PNG")
                                   << Modified;
    QTest::newRow("empty file: modified") << "a.jpg" << QByteArray() << Modified;
}

void TestDateTaken::fromFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QDateTime, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Writes the bytes and sets Modified as the file's modification time.
    QVERIFY(ExifDates::writeFile(path, bytes, Modified));
    QCOMPARE(DateTaken(path), expected);
}

void TestDateTaken::fromHeic()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.heic");
    if (!writeHeicWithExif(path, ExifDates::tiffWithDate("2021:06:05 14:03:09", true)))
        QSKIP("no HEVC encoder to write the fixture with");
    // The date must come from the exif attached to the HEIC file.
    QCOMPARE(DateTaken(path), Taken);
}

void TestDateTaken::missingFileHasNoDate()
{
    QTemporaryDir dir;
    // A missing file has no modification time either, so the result is an invalid date rather than
    // a fallback.
    QVERIFY(!DateTaken(dir.filePath("gone.jpg")).isValid());
}

// Opening a FIFO for reading would wait for a writer, and the scan with it.
void TestDateTaken::fifoIsNotOpened()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.jpg");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // Compared with the FIFO's own modification time, the fallback used when the file is not
    // opened.
    QCOMPARE(DateTaken(path), QFileInfo(path).lastModified());
}

QTEST_GUILESS_MAIN(TestDateTaken)
#include "tst_datetaken.moc"
