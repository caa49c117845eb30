/*
 * Reads a HEIF container with libheif straight from the held bytes, keeps the context and primary
 * image handle, and decodes pixels only when asked. The constructor sets libheif's side limit,
 * reads the container, takes the primary handle and its upright size, and refuses a file whose
 * primary size or whose grid and overlay canvases, as counted by HeifItems, pass MaxPixels.
 * toImage tries the smallest thumbnail that HeifReader::thumbnailServes accepts and falls back to
 * the primary when none serves or it fails. decode turns any handle into an opaque RGB32 image,
 * with alpha composited onto white.
 */
#include "picture/heifpicture.h"

#include "error.h"
#include "picture/heifitems.h"
#include "picture/heifreader.h"

#include <QPainter>

#include <vector>

#include <libheif/heif.h>

namespace {

// The same caps as for the other readers.
constexpr int MaxSide = 65535;
// 256 << 20 is 268,435,456 pixels, exactly 16384 x 16384; a product equal to it still passes,
// since the checks use strictly greater.
constexpr qint64 MaxPixels = qint64(256) << 20;

// Lets a unique_ptr release the decoded heif_image on every path out of decode, including the
// throws after the decode.
struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};

// Any libheif failure becomes a PictoloomError; a null or empty message gets a generic text
// instead.
void check(const heif_error &error)
{
    if (error.code != heif_error_Ok)
        throw PictoloomError(QString::fromUtf8(error.message && *error.message ? error.message
                                                                               : "Unreadable picture data"));
}

// The upright size libheif reports for an image item, its rotation applied.
QSize sizeOf(const heif_image_handle *handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The product is taken in qint64, so 65535 x 65535 does not overflow int before the comparison.
void refuseHuge(QSize declared)
{
    if (qint64(declared.width()) * declared.height() > MaxPixels)
        throw PictoloomError(QStringLiteral("Image too large (%1 x %2 pixels)").arg(declared.width()).arg(declared.height()));
}

// Decodes one image item, its rotation and mirroring applied, onto white.
QImage decode(heif_image_handle *handle)
{
    // The declared size is refused before heif_decode_image runs, so an item that declares too
    // much is never decoded.
    refuseHuge(sizeOf(handle));
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image *rawImage = nullptr;
    // One interleaved plane is asked for, RGBA only when the item has alpha, so every later read
    // uses 3 or 4 bytes per pixel.
    check(heif_decode_image(handle, &rawImage, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr));
    const std::unique_ptr<heif_image, ImageDeleter> image(rawImage);

    // The decoded planes' own size, not the declared one, bounds every read.
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Each row must hold width whole pixels: a 100-pixel RGB plane needs a stride of at least 300,
    // or the view below would run past its rows.
    if (!plane || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3))
        throw PictoloomError(QStringLiteral("The picture has no pixels"));

    // The view wraps libheif's plane without copying it, so it is drawn into result while image
    // still holds the plane.
    const QImage view(plane, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull())
        throw PictoloomError(QStringLiteral("Out of memory"));
    // White under the drawn pixels is what transparent parts come out as in the opaque RGB32
    // result.
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, view);
    return result;
}

} // namespace

void HeifPicture::ContextDeleter::operator()(heif_context *context) const
{
    heif_context_free(context);
}

void HeifPicture::HandleDeleter::operator()(heif_image_handle *handle) const
{
    heif_image_handle_release(handle);
}

HeifPicture::HeifPicture(QByteArray data)
    : m_data(std::move(data))
{
    if (m_data.isEmpty())
        throw PictoloomError(QStringLiteral("The file is empty"));

    m_context.reset(heif_context_alloc());
    if (!m_context)
        throw PictoloomError(QStringLiteral("Out of memory"));
    // Caps each side libheif accepts at MaxSide before anything is read.
    heif_context_set_maximum_image_size_limit(m_context.get(), MaxSide);
    // libheif keeps pointing into m_data, which the member order keeps alive until after m_context
    // is freed.
    check(heif_context_read_from_memory_without_copy(m_context.get(), m_data.constData(), size_t(m_data.size()),
                                                     nullptr));

    heif_image_handle *rawHandle = nullptr;
    check(heif_context_get_primary_image_handle(m_context.get(), &rawHandle));
    m_primary.reset(rawHandle);
    // The upright size of the primary is stored once; size() only returns it.
    m_size = sizeOf(m_primary.get());
    refuseHuge(m_size);
    // What libheif lays out for grids and overlays is refused before it
    // allocates it, whatever size their items declare.
    if (HeifItems(m_data).canvasPixels(MaxPixels) > MaxPixels)
        throw PictoloomError(QStringLiteral("Image too large (more than %1 pixels in its parts)").arg(MaxPixels));
}

HeifPicture::~HeifPicture() = default;

QSize HeifPicture::size() const
{
    return m_size;
}

// Returns an empty Handle when the primary has no thumbnail or none of them covers atLeast in the
// same proportions.
HeifPicture::Handle HeifPicture::servingThumbnail(QSize atLeast) const
{
    const int count = heif_image_handle_get_number_of_thumbnails(m_primary.get());
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    // Only the IDs actually listed are walked, which may be fewer than count.
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(m_primary.get(), ids.data(), count);

    // Of several, the smallest that serves: it decodes fastest.
    Handle best;
    for (int i = 0; i < listed; ++i) {
        heif_image_handle *raw = nullptr;
        // A thumbnail that cannot be opened is skipped rather than failing the request.
        if (heif_image_handle_get_thumbnail(m_primary.get(), ids[size_t(i)], &raw).code != heif_error_Ok)
            continue;
        Handle thumbnail(raw);
        const QSize size = sizeOf(thumbnail.get());
        if (!HeifReader::thumbnailServes(m_size, size, atLeast))
            continue;
        // Compared by area with a strict less-than, so of 160x120 (19,200 pixels) and 320x240
        // (76,800) that both serve, the first wins, and ties keep the earlier one.
        if (!best || qint64(size.width()) * size.height()
                         < qint64(heif_image_handle_get_width(best.get())) * heif_image_handle_get_height(best.get()))
            best = std::move(thumbnail);
    }
    return best;
}

QImage HeifPicture::toImage(QSize atLeast) const
{
    // A default QSize() is invalid, so toImage() with no argument always decodes the primary.
    if (atLeast.isValid()) {
        if (const Handle thumbnail = servingThumbnail(atLeast)) {
            // A thumbnail that does not decode, or whose coded size falls short
            // of what it declares, leaves the photo itself to be decoded.
            try {
                QImage image = decode(thumbnail.get());
                // Checked again with the decoded size, since the size a thumbnail declares may not
                // be what it decodes to.
                if (HeifReader::thumbnailServes(m_size, image.size(), atLeast))
                    return image;
            } catch (const PictoloomError &) {
            }
        }
    }
    // Reached when no thumbnail was asked for, none serves, or the chosen one failed.
    return decode(m_primary.get());
}
