/*
 * Decodes pictures through GraphicsMagick with the coder fixed by the caller rather than sniffed
 * from the content. initialise sets the library up once per process with resource limits before
 * any other call into it. read turns the blob into an Image, moves a non-RGB colourspace into RGB,
 * copies the pixels out row by row, flattens alpha onto white and applies the image's stored
 * orientation, returning RGB32. ExceptionHolder and the two deleters tie the exception record,
 * ImageInfo and Image list to scope, so every throw frees them.
 */
#include "picture/magickreader.h"

#include "error.h"
#include "picture/orientation.h"

#include <QPainter>

#include <cstring>
#include <memory>
#include <mutex>

#include <magick/api.h>

namespace MagickReader {

namespace {

void initialise()
{
    // call_once makes the setup run a single time even when several threads call hasDecoder or
    // read at once.
    static std::once_flag once;
    std::call_once(once, [] {
        InitializeMagick(nullptr);
        // A header claiming an absurd size is refused before pixels are allocated,
        // and nothing spills to disk.
        SetMagickResourceLimit(PixelsResource, magick_int64_t(256) << 20);
        SetMagickResourceLimit(WidthResource, 65535);
        SetMagickResourceLimit(HeightResource, 65535);
        // 1 << 30 bytes is 1 GiB, for memory and for mapped memory alike.
        SetMagickResourceLimit(MemoryResource, magick_int64_t(1) << 30);
        SetMagickResourceLimit(MapResource, magick_int64_t(1) << 30);
        SetMagickResourceLimit(DiskResource, 0);
    });
}

struct ExceptionHolder
{
    ExceptionInfo info;
    ExceptionHolder() { GetExceptionInfo(&info); }
    ~ExceptionHolder() { DestroyExceptionInfo(&info); }
    ExceptionHolder(const ExceptionHolder &) = delete;
    ExceptionHolder &operator=(const ExceptionHolder &) = delete;

    // Joins the reason with the description in parentheses; when both are empty a generic text is
    // returned.
    QString text() const
    {
        QString reason = QString::fromUtf8(info.reason ? info.reason : "");
        if (info.description && *info.description)
            reason += QStringLiteral(" (%1)").arg(QString::fromUtf8(info.description));
        return reason.isEmpty() ? QStringLiteral("Unreadable picture data") : reason;
    }
};

struct ImageInfoDeleter
{
    void operator()(ImageInfo *info) const { DestroyImageInfo(info); }
};
struct ImageDeleter
{
    // DestroyImageList frees every frame in the list, not only the first.
    void operator()(Image *image) const { DestroyImageList(image); }
};

// Rows are copied one per call into scanLine(y) because QImage pads each line to 32 bits: a
// 3-pixel RGB888 row holds 9 bytes of data in 12, which a single whole-image copy would ignore.
QImage dispatch(Image *image, const char *map, QImage::Format format, ExceptionHolder &exception)
{
    QImage result(int(image->columns), int(image->rows), format);
    if (result.isNull())
        throw PictoloomError(QStringLiteral("Out of memory"));
    for (int y = 0; y < result.height(); ++y) {
        if (DispatchImage(image, 0, y, image->columns, 1, map, CharPixel, result.scanLine(y),
                          &exception.info) != MagickPass)
            throw PictoloomError(exception.text());
    }
    return result;
}

} // namespace

bool hasDecoder(const char *coder)
{
    initialise();
    ExceptionHolder exception;
    const MagickInfo *info = GetMagickInfo(coder, &exception.info);
    // Only an entry whose name equals coder exactly and that has a decoder counts.
    return info && info->decoder && std::strcmp(info->name, coder) == 0;
}

QImage read(const QByteArray &data, const char *coder)
{
    initialise();
    if (data.isEmpty())
        throw PictoloomError(QStringLiteral("The file is empty"));

    ExceptionHolder exception;
    std::unique_ptr<ImageInfo, ImageInfoDeleter> info(CloneImageInfo(nullptr));
    // "CODER:" in the name makes the choice binding; no sniffing of the content.
    std::snprintf(info->magick, sizeof info->magick, "%s", coder);
    std::snprintf(info->filename, sizeof info->filename, "%s:", coder);
    // subimage 0 with subrange 1 reads just the first frame of a multi-frame file.
    info->subimage = 0;
    info->subrange = 1;

    std::unique_ptr<Image, ImageDeleter> image(
        BlobToImage(info.get(), data.constData(), size_t(data.size()), &exception.info));
    // Warnings let the picture through; only a missing image or an error-level exception fails.
    if (!image || exception.info.severity >= ErrorException)
        throw PictoloomError(exception.text());
    if (image->columns == 0 || image->rows == 0)
        throw PictoloomError(QStringLiteral("The picture has no pixels"));

    // Pixels are handed over as they are stored: a CMYK picture would come out
    // with cyan, magenta and yellow drawn as red, green and blue.
    if (!IsRGBColorspace(image->colorspace) && !TransformColorspace(image.get(), RGBColorspace))
        throw PictoloomError(QString::fromUtf8(image->exception.reason ? image->exception.reason
                                                                      : "Cannot convert the picture's colours to RGB"));

    QImage pixels;
    // matte marks an alpha channel, which is flattened onto white so the result is opaque.
    if (image->matte) {
        const QImage rgba = dispatch(image.get(), "RGBA", QImage::Format_RGBA8888, exception);
        pixels = QImage(rgba.size(), QImage::Format_RGB888);
        pixels.fill(Qt::white);
        QPainter painter(&pixels);
        painter.drawImage(0, 0, rgba);
    } else {
        pixels = dispatch(image.get(), "RGB", QImage::Format_RGB888, exception);
    }
    // The orientation stored in the image itself is applied last, after the conversion to RGB32.
    return Orientation::applied(pixels.convertToFormat(QImage::Format_RGB32), int(image->orientation));
}

} // namespace MagickReader
