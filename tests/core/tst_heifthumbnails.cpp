#include "error.h"
#include "picture/heifpicture.h"
#include "picture/picture.h"
#include "picture/pictureregistry.h"
#include "thumbnail/thumbnail.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include <libheif/heif.h>

// Phone pictures carry a small thumbnail image beside the photo. These files
// are written with libheif's encoder so that the thumbnail differs visibly from
// the photo: the photo's left half is red, the thumbnail's blue, so every
// result shows which of the two was decoded and how it was turned.
namespace {

const QRgb PhotoLeft = qRgb(220, 20, 20);
const QRgb PhotoRight = qRgb(20, 180, 20);
const QRgb ThumbnailLeft = qRgb(20, 20, 220);
const QRgb ThumbnailRight = qRgb(220, 220, 20);

QImage halves(QSize size, QRgb left, QRgb right)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, x < size.width() / 2 ? left : right);
    return image;
}

bool near(QRgb seen, QRgb wanted)
{
    return std::abs(qRed(seen) - qRed(wanted)) < 60 && std::abs(qGreen(seen) - qGreen(wanted)) < 60
           && std::abs(qBlue(seen) - qBlue(wanted)) < 60;
}

struct ContextDeleter
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct EncoderDeleter
{
    void operator()(heif_encoder *e) const { heif_encoder_release(e); }
};
struct ImageDeleter
{
    void operator()(heif_image *i) const { heif_image_release(i); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct OptionsDeleter
{
    void operator()(heif_encoding_options *o) const { heif_encoding_options_free(o); }
};

bool ok(const heif_error &error)
{
    if (error.code != heif_error_Ok)
        qWarning("libheif: %s", error.message);
    return error.code == heif_error_Ok;
}

std::unique_ptr<heif_image, ImageDeleter> heifImageOf(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image *raw = nullptr;
    if (!ok(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw)))
        return {};
    std::unique_ptr<heif_image, ImageDeleter> image(raw);
    if (!ok(heif_image_add_plane(raw, heif_channel_interleaved, rgb.width(), rgb.height(), 8)))
        return {};
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

// Writes a HEIC file of photo with thumbnail (none when null) as its thumbnail
// item, each with its own orientation (irot/imir).
bool writeHeic(const QString &path, const QImage &photo, heif_orientation photoOrientation, const QImage &thumbnail,
               heif_orientation thumbnailOrientation)
{
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    heif_encoder *rawEncoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return false;
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, 90);
    std::unique_ptr<heif_encoding_options, OptionsDeleter> options(heif_encoding_options_alloc());

    options->image_orientation = photoOrientation;
    const auto photoImage = heifImageOf(photo);
    heif_image_handle *rawPhoto = nullptr;
    if (!photoImage || !ok(heif_context_encode_image(context.get(), photoImage.get(), rawEncoder, options.get(), &rawPhoto)))
        return false;
    std::unique_ptr<heif_image_handle, HandleDeleter> photoHandle(rawPhoto);

    if (!thumbnail.isNull()) {
        options->image_orientation = thumbnailOrientation;
        const auto thumbnailImage = heifImageOf(thumbnail);
        heif_image_handle *rawThumbnail = nullptr;
        if (!thumbnailImage
            || !ok(heif_context_encode_image(context.get(), thumbnailImage.get(), rawEncoder, options.get(), &rawThumbnail)))
            return false;
        std::unique_ptr<heif_image_handle, HandleDeleter> thumbnailHandle(rawThumbnail);
        // libheif 1.15 takes the two handles of heif_context_assign_thumbnail
        // the other way round from what its header says.
        if (!ok(heif_context_assign_thumbnail(context.get(), thumbnailHandle.get(), photoHandle.get())))
            return false;
    }
    return ok(heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()));
}

// Makes the thumbnail item's coded picture unreadable: its parameter sets sit
// in the second 'hvcC' property (the photo's is written first), and a sequence
// parameter set turned into a NAL unit of no known type leaves its slices
// nothing to decode against.
bool damageThumbnail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype first = bytes.indexOf("hvcC");
    const qsizetype second = first < 0 ? -1 : bytes.indexOf("hvcC", first + 4);
    if (second < 0)
        return false;
    // hvcC: 22 bytes of configuration, then arrays of type, count, and
    // length-prefixed NAL units.
    qsizetype at = second + 4 + 22;
    const int arrays = quint8(bytes[at++]);
    bool damaged = false;
    for (int a = 0; a < arrays && at + 3 <= bytes.size(); ++a) {
        const int type = quint8(bytes[at]) & 0x3f;
        const int count = quint8(bytes[at + 1]) << 8 | quint8(bytes[at + 2]);
        at += 3;
        for (int n = 0; n < count && at + 2 <= bytes.size(); ++n) {
            const int length = quint8(bytes[at]) << 8 | quint8(bytes[at + 1]);
            if (type == 33 && length > 0) { // the sequence parameter set
                bytes[at + 2] = char(63 << 1);
                damaged = true;
            }
            at += 2 + length;
        }
    }
    return damaged && file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace

class TestHeifThumbnails : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_count = 0;

    QString heic(QSize photo, heif_orientation photoOrientation, QSize thumbnail, heif_orientation thumbnailOrientation)
    {
        const QString path = m_dir.filePath(QStringLiteral("photo-%1.heic").arg(++m_count));
        const QImage thumbnailPicture = thumbnail.isValid() ? halves(thumbnail, ThumbnailLeft, ThumbnailRight) : QImage();
        if (!writeHeic(path, halves(photo, PhotoLeft, PhotoRight), photoOrientation, thumbnailPicture,
                       thumbnailOrientation))
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        if (!heif_have_encoder_for_format(heif_compression_HEVC) || !heif_have_decoder_for_format(heif_compression_HEVC))
            QSKIP("libheif has no HEVC encoder and decoder here");
    }

    void thumbnailOnlyWhenItServes_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<int>("photoOrientation");
        QTest::addColumn<QSize>("thumbnail"); // invalid: the file has none
        QTest::addColumn<int>("thumbnailOrientation");
        QTest::addColumn<int>("cell"); // 0: the full picture is asked for
        QTest::addColumn<bool>("fromThumbnail");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QPointF>("leftHalfAt"); // where the stored left half shows, as fractions

        const QSize none;
        const QPointF left(0.25, 0.5);
        QTest::newRow("a cell the thumbnail covers")
            << QSize(640, 480) << 1 << QSize(320, 240) << 1 << 152 << true << QSize(320, 240) << left;
        QTest::newRow("a full view decodes the photo")
            << QSize(640, 480) << 1 << QSize(320, 240) << 1 << 0 << false << QSize(640, 480) << left;
        QTest::newRow("a cell larger than the thumbnail")
            << QSize(640, 480) << 1 << QSize(320, 240) << 1 << 400 << false << QSize(640, 480) << left;
        QTest::newRow("a cell exactly the thumbnail's size")
            << QSize(640, 480) << 1 << QSize(320, 240) << 1 << 320 << true << QSize(320, 240) << left;
        QTest::newRow("a thumbnail smaller than the cell")
            << QSize(640, 480) << 1 << QSize(128, 96) << 1 << 152 << false << QSize(640, 480) << left;
        QTest::newRow("a square thumbnail of a landscape photo")
            << QSize(640, 480) << 1 << QSize(320, 320) << 1 << 152 << false << QSize(640, 480) << left;
        QTest::newRow("fitted heights one pixel apart (115, 114)")
            << QSize(640, 484) << 1 << QSize(320, 240) << 1 << 152 << true << QSize(320, 240) << left;
        QTest::newRow("fitted heights two pixels apart (116, 114)")
            << QSize(640, 488) << 1 << QSize(320, 240) << 1 << 152 << false << QSize(640, 488) << left;
        QTest::newRow("no thumbnail")
            << QSize(640, 480) << 1 << none << 1 << 152 << false << QSize(640, 480) << left;
        QTest::newRow("both turned a quarter clockwise")
            << QSize(640, 480) << 6 << QSize(320, 240) << 6 << 152 << true << QSize(240, 320) << QPointF(0.5, 0.25);
        QTest::newRow("both mirrored")
            << QSize(640, 480) << 2 << QSize(320, 240) << 2 << 152 << true << QSize(320, 240) << QPointF(0.75, 0.5);
        QTest::newRow("only the photo turned: the thumbnail is another shape")
            << QSize(640, 480) << 6 << QSize(320, 240) << 1 << 152 << false << QSize(480, 640) << QPointF(0.5, 0.25);
    }

    void thumbnailOnlyWhenItServes()
    {
        QFETCH(QSize, photo);
        QFETCH(int, photoOrientation);
        QFETCH(QSize, thumbnail);
        QFETCH(int, thumbnailOrientation);
        QFETCH(int, cell);
        QFETCH(bool, fromThumbnail);
        QFETCH(QSize, decoded);
        QFETCH(QPointF, leftHalfAt);

        const QString path = heic(photo, heif_orientation(photoOrientation), thumbnail,
                                  heif_orientation(thumbnailOrientation));
        QVERIFY(!path.isEmpty());
        const std::unique_ptr<Picture> picture = PictureRegistry::read(path);
        const QSize upright = photoOrientation >= 5 ? photo.transposed() : photo;
        QCOMPARE(picture->size(), upright);

        const QSize atLeast = cell ? ProportionalRect(upright.width(), upright.height(), cell).size() : QSize();
        const QImage image = picture->toImage(atLeast);
        QCOMPARE(image.size(), decoded);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        const QRgb seen = image.pixel(int(leftHalfAt.x() * image.width()), int(leftHalfAt.y() * image.height()));
        QVERIFY2(near(seen, fromThumbnail ? ThumbnailLeft : PhotoLeft), qPrintable(QColor(seen).name()));
    }

    // The thumbnail makes the cell; the pop-up size, the copy and the full view
    // come from the photo.
    void photoGivesSizeAndCopies()
    {
        const QString path = heic(QSize(640, 480), heif_orientation_normal, QSize(320, 240), heif_orientation_normal);
        QVERIFY(!path.isEmpty());

        const ThumbnailAttempt attempt = TryFileToThumbnail(path, 152);
        QCOMPARE(attempt.outcome, ThumbnailAttempt::Made);
        QCOMPARE(attempt.fullSize, QSize(640, 480));
        QCOMPARE(attempt.thumbnail.size(), QSize(152, 114));
        QVERIFY(near(attempt.thumbnail.pixel(38, 57), ThumbnailLeft));

        QCOMPARE(ReadImageDimensions(path), QSize(640, 480));

        const QString copy = m_dir.filePath(QStringLiteral("copy.jpg"));
        QCOMPARE(CopyAsJpeg(path, copy, 0, false), QSize(640, 480));
        const QImage copied = PictureRegistry::read(copy)->toImage();
        QVERIFY(near(copied.pixel(160, 240), PhotoLeft));
        QVERIFY(near(LoadBitmap(path).pixel(160, 240), PhotoLeft));
    }

    // A thumbnail item that does not decode leaves the cell to the photo.
    void damagedThumbnailFallsBackToPhoto()
    {
        const QString path = heic(QSize(640, 480), heif_orientation_normal, QSize(320, 240), heif_orientation_normal);
        QVERIFY(!path.isEmpty());
        QVERIFY(damageThumbnail(path));

        const ThumbnailAttempt attempt = TryFileToThumbnail(path, 152);
        QCOMPARE(attempt.outcome, ThumbnailAttempt::Made);
        QCOMPARE(attempt.fullSize, QSize(640, 480));
        QCOMPARE(attempt.thumbnail.size(), QSize(152, 114));
        QVERIFY2(near(attempt.thumbnail.pixel(38, 57), PhotoLeft), qPrintable(QColor(attempt.thumbnail.pixel(38, 57)).name()));
    }

    // A grid's or an overlay's canvas comes from the item's data, not from the
    // size it declares; libheif lays it out before decoding anything into it.
    void hugeCanvasRefusedBeforeDecoding_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("overlayCanvas"); // invalid: the file as it was found
        QTest::addColumn<bool>("refused");

        const QString grid = QStringLiteral("heif-overlay-canvas-larger-than-declared.heic");
        QTest::newRow("a 64 x 48 grid of one 33929 x 53247 overlay") << grid << QSize() << true;
        QTest::newRow("the overlay at 65000 x 4200, past the pixel cap") << grid << QSize(65000, 4200) << true;
        QTest::newRow("the overlay at 16384 x 16380, within the cap with the grids")
            << grid << QSize(16384, 16380) << false;
        QTest::newRow("the overlay at 64 x 48, as declared") << grid << QSize(64, 48) << false;
        // libheif reads the references between items past their box's end.
        QTest::newRow("the grid's reference to the overlay in a box too long")
            << QStringLiteral("heif-grid-references-past-their-box.heic") << QSize() << true;
    }

    void hugeCanvasRefusedBeforeDecoding()
    {
        QFETCH(QString, fixture);
        QFETCH(QSize, overlayCanvas);
        QFETCH(bool, refused);

        QFile file(QStringLiteral(PICTOLOOM_TEST_DATA "/") + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        if (overlayCanvas.isValid()) {
            // The overlay's data opens the 'mdat' box: version, flags, four
            // background channels, then the canvas's width and height.
            const qsizetype canvas = bytes.indexOf("mdat") + 4 + 10;
            const QByteArray old = QByteArray::fromHex("8489cfff");
            QCOMPARE(bytes.mid(canvas, 4), old);
            bytes[canvas] = char(overlayCanvas.width() >> 8);
            bytes[canvas + 1] = char(overlayCanvas.width());
            bytes[canvas + 2] = char(overlayCanvas.height() >> 8);
            bytes[canvas + 3] = char(overlayCanvas.height());
        }

        QString message;
        try {
            const HeifPicture picture(bytes);
            QCOMPARE(picture.size(), QSize(64, 48));
            // Within the cap the file goes on to libheif, whose decoder
            // refuses its made-up coded data.
            if (!refused)
                return;
            picture.toImage(QSize(33, 25));
        } catch (const PictoloomError &error) {
            message = error.message();
        }
        QCOMPARE(message.startsWith(QStringLiteral("Image too large")), refused);
    }
};

QTEST_GUILESS_MAIN(TestHeifThumbnails)
#include "tst_heifthumbnails.moc"
