#include "picture/rawpicture.h"

#include "error.h"
#include "picture/heifreader.h"
#include "picture/jpegcodec.h"
#include "picture/jpegpicture.h"
#include "picture/orientation.h"
#include "picture/rawreader.h"

#include <cerrno>
#include <memory>

#include <unistd.h>

#include <libraw/libraw.h>

namespace {

// The same pixel cap as for the other readers; LibRaw's own buffers for the
// sensor data are held to MaxRawMemoryMb besides.
constexpr qint64 MaxPixels = qint64(256) << 20;
constexpr unsigned MaxRawMemoryMb = 1024;
// A preview longer than this is no camera's: it is not read.
constexpr unsigned MaxPreviewBytes = 64u << 20;
// A preview at least this share of the developed photo on each side stands in
// for it: cameras' full-size JPEGs leave out a few border pixels of the sensor.
constexpr double FullPreviewShare = 0.95;

struct ProcessedDeleter {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

void check(int code)
{
    if (code == LIBRAW_SUCCESS)
        return;
    // Positive codes are the system's error numbers.
    if (code > 0)
        throw PictoloomError(systemReason(code));
    // LibRaw says "Input/output error" also when the file ends early or its
    // data does not hold together, which is what it mostly means here.
    const QString reason = QString::fromUtf8(libraw_strerror(code));
    if (code == LIBRAW_IO_ERROR)
        throw PictoloomError(reason + QStringLiteral(": the file ends early or is damaged"));
    throw PictoloomError(reason);
}

void refuseHuge(int width, int height)
{
    if (qint64(width) * height > MaxPixels)
        throw PictoloomError(QStringLiteral("Image too large (%1 x %2 pixels)").arg(width).arg(height));
}

// LibRaw reads the open file through its descriptor's name, so it reads the
// very file that was checked to be a regular one.
QByteArray nameOf(const FileDescriptor &file)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(file.get());
}

// A LibRaw that has parsed the file: sizes, orientation and preview are known.
std::unique_ptr<LibRaw> opened(const FileDescriptor &file)
{
    // LibRaw's own callbacks would print to the standard error; its return
    // codes say the same.
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    raw->imgdata.params.max_raw_memory_mb = MaxRawMemoryMb;
    check(raw->open_file(nameOf(file).constData()));
    const libraw_image_sizes_t &sizes = raw->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0)
        throw PictoloomError(QStringLiteral("The picture has no pixels"));
    refuseHuge(sizes.raw_width, sizes.raw_height);
    return raw;
}

// Up to length bytes of the file from offset on; fewer where it ends first.
QByteArray bytesAt(const FileDescriptor &file, quint64 offset, qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < length) {
        const ssize_t n = ::pread(file.get(), bytes.data() + done, size_t(length - done), off_t(offset + quint64(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// The JPEG preview's bytes, or none when the file has no JPEG preview.
QByteArray jpegPreviewOf(LibRaw &raw, const FileDescriptor &file)
{
    const libraw_thumbnail_t &thumbnail = raw.imgdata.thumbnail;
    if (thumbnail.tlength == 0 || thumbnail.tlength > MaxPreviewBytes)
        return {};
    // A camera's JPEG preview lies in the file as it is: read straight into
    // its own buffer it is not copied twice, once into LibRaw's and once out
    // of it, which for a full-size preview costs as much as its shrunk decode.
    // LibRaw 0.20 keeps where the preview starts with its internal data.
    // Anything else is passed over for the sensor data: LibRaw 0.20's own
    // preview unpacking writes past its buffer on crafted files.
    const INT64 offset = raw.get_internal_data_pointer()->internal_data.toffset;
    if (offset <= 0)
        return {};
    QByteArray bytes = bytesAt(file, quint64(offset), qsizetype(thumbnail.tlength));
    if (bytes.size() != qsizetype(thumbnail.tlength) || !bytes.startsWith("\xff\xd8\xff"))
        return {};
    return bytes;
}

QImage imageOf(const libraw_processed_image_t &processed)
{
    if (processed.type != LIBRAW_IMAGE_BITMAP || processed.bits != 8
        || (processed.colors != 3 && processed.colors != 1) || processed.width == 0 || processed.height == 0
        || qint64(processed.width) * processed.height * processed.colors > qint64(processed.data_size))
        throw PictoloomError(QStringLiteral("The picture has no pixels"));
    const QImage view(processed.data, processed.width, processed.height, processed.width * processed.colors,
        processed.colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    QImage image = view.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        throw PictoloomError(QStringLiteral("Out of memory"));
    return image;
}

} // namespace

RawPicture::RawPicture(const QString &path) : m_file(openPictureFile(path))
{
    const std::unique_ptr<LibRaw> raw = opened(m_file);
    m_orientation = RawReader::orientationOfFlip(raw->imgdata.sizes.flip);

    // A preview whose header does not read is as good as none: the sensor
    // data is developed instead.
    m_preview = jpegPreviewOf(*raw, m_file);
    if (!m_preview.isEmpty()) {
        try {
            const JpegCodec::Header header = JpegCodec::readHeader(m_preview);
            m_previewSize = Orientation::upright(header.size, m_orientation);
            m_previewOwnOrientation = header.orientation;
        } catch (const PictoloomError &) {
            m_preview.clear();
        }
    }

    // The size LibRaw develops at, its turn applied; this LibRaw is spent after it.
    check(raw->adjust_sizes_info_only());
    m_developedSize = QSize(raw->imgdata.sizes.iwidth, raw->imgdata.sizes.iheight);
    if (m_developedSize.isEmpty())
        throw PictoloomError(QStringLiteral("The picture has no pixels"));
    refuseHuge(m_developedSize.width(), m_developedSize.height());
}

QSize RawPicture::size() const
{
    const bool previewIsFull = !m_previewSize.isEmpty()
        && m_previewSize.width() >= FullPreviewShare * m_developedSize.width()
        && m_previewSize.height() >= FullPreviewShare * m_developedSize.height();
    return previewIsFull ? m_previewSize : m_developedSize;
}

bool RawPicture::previewServes(QSize atLeast) const
{
    if (m_preview.isEmpty())
        return false;
    if (!atLeast.isValid())
        return size() == m_previewSize;
    return HeifReader::thumbnailServes(m_developedSize, m_previewSize, atLeast);
}

QImage RawPicture::fromPreview(QSize atLeast) const
{
    const int denominator
        = atLeast.isValid() ? ChooseJpegScale(m_previewSize, atLeast.width(), atLeast.height()) : 1;
    QImage image = Orientation::applied(JpegCodec::decode(m_preview, denominator), m_orientation);
    if (atLeast.isValid() && (image.width() < atLeast.width() || image.height() < atLeast.height()))
        throw PictoloomError(QStringLiteral("The preview is smaller than it declares"));
    return image;
}

QImage RawPicture::developed(bool halfSize) const
{
    const std::unique_ptr<LibRaw> raw = opened(m_file);
    libraw_output_params_t &params = raw->imgdata.params;
    params.half_size = halfSize ? 1 : 0;
    params.use_camera_wb = 1;
    params.output_bps = 8;
    check(raw->unpack());
    check(raw->dcraw_process());
    int code = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, ProcessedDeleter> processed(
        raw->dcraw_make_mem_image(&code));
    check(code);
    if (!processed)
        throw PictoloomError(QStringLiteral("Out of memory"));
    return imageOf(*processed);
}

QByteArray RawPicture::fullJpeg() const
{
    // A browser knows nothing of the RAW's turn, and would apply an EXIF turn
    // in the preview that this picture ignores: with either, the bytes do not
    // show the full picture. Its header was read at opening; a preview cut
    // short lacks the marker that ends every JPEG (decoding it would fail).
    if (m_orientation != 1 || m_previewOwnOrientation != 1 || !previewServes({})
        || !m_preview.endsWith(QByteArrayView("\xff\xd9", 2)))
        return {};
    return m_preview;
}

QImage RawPicture::toImage(QSize atLeast) const
{
    if (previewServes(atLeast)) {
        // A preview that does not decode leaves the sensor data to be developed.
        try {
            return fromPreview(atLeast);
        } catch (const PictoloomError &) {
        }
    }
    // Half size skips demosaicing altogether: each 2 x 2 block of the sensor
    // becomes one pixel.
    const QSize half((m_developedSize.width() + 1) / 2, (m_developedSize.height() + 1) / 2);
    const bool halfSize
        = atLeast.isValid() && half.width() >= atLeast.width() && half.height() >= atLeast.height();
    return developed(halfSize);
}
