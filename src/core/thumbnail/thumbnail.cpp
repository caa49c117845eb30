#include "thumbnail/thumbnail.h"

#include "error.h"
#include "paths/localpath.h"
#include "picture/jpegcodec.h"
#include "picture/picture.h"
#include "picture/pictureregistry.h"

#include <algorithm>
#include <limits>

QString DefaultImageName;

namespace {

// Copies of sources are always written at this quality.
constexpr int CopyQuality = 90;

QImage sizedLike(QSize size)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw PictoloomError(QStringLiteral("Out of memory"));
    image.fill(Qt::white);
    return image;
}

// The picture a copy of source holds: full size, or shrunk so neither side
// exceeds maxSide when shrink is set and maxSide >= 1.
QImage copyImageFor(const QString &source, int maxSide, bool shrink)
{
    const QImage b = PictureRegistry::read(source)->toImage();
    if (!shrink || maxSide < 1)
        return b;
    QSize size = b.size();
    if (size.width() > maxSide || size.height() > maxSide) {
        if (size.width() >= size.height())
            size = QSize(maxSide, MulDiv(size.height(), maxSide, size.width()));
        else
            size = QSize(MulDiv(size.width(), maxSide, size.height()), maxSide);
    }
    QImage output = sizedLike(size);
    SmoothStretch(b, output);
    return output;
}

// Throws with the system's reason when the destination cannot be written.
void writeJpegCopy(const QImage &image, const QString &source, const QString &destination)
{
    // Writing over the source would destroy the user's original; the names are
    // compared as the file system spells them, links followed.
    const QByteArray target = LocalPath::resolvedNative(destination);
    if (!target.isEmpty() && target == LocalPath::resolvedNative(source))
        throw PictoloomError(QStringLiteral("Cannot copy \"%1\" onto itself").arg(source));
    JpegCodec::writeFile(image, CopyQuality, destination);
}

} // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    const long long remainder = product % c;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(quotient);
}

QRect ProportionalRect(int width, int height, int n)
{
    // A short side that rounds to nothing keeps one pixel, so a readable
    // panorama of 60000 x 10 is still drawn and its area can be clicked.
    if (width >= height)
        return QRect(0, 0, n, std::max(1, MulDiv(height, n, width)));
    return QRect(0, 0, std::max(1, MulDiv(width, n, height)), n);
}

void SmoothStretch(const QImage &source, QImage &target)
{
    if (target.isNull() || source.isNull())
        return;
    if (source.size() == target.size()) {
        target = source.convertToFormat(QImage::Format_RGB32);
        return;
    }
    // Qt's smooth scaling averages every source pixel a target pixel covers when
    // shrinking, which is the area-averaging filter a contact sheet wants.
    target = source.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_RGB32);
}

void GraphicToThumbnail(const Picture &picture, QImage &target, int n)
{
    const QSize full = picture.size();
    const QRect fitted = ProportionalRect(full.width(), full.height(), n);
    const QImage working = picture.toImage(fitted.size());
    QImage stretched = sizedLike(fitted.size());
    SmoothStretch(working, stretched);
    target = stretched;
}

ThumbnailAttempt TryFileToThumbnail(const QString &path, int n)
{
    ThumbnailAttempt attempt;
    // A JPEG decodes only in GraphicToThumbnail; damaged data there is as
    // unreadable as a bad header.
    try {
        const std::unique_ptr<Picture> picture = PictureRegistry::read(path);
        attempt.fullSize = picture->size();
        GraphicToThumbnail(*picture, attempt.thumbnail, n);
    } catch (const PictoloomError &error) {
        attempt.outcome = ThumbnailAttempt::Unreadable;
        attempt.reason = error.message();
    }
    return attempt;
}

const ThumbnailAttempt &FallbackThumbnail::attempt()
{
    if (!m_attempt)
        m_attempt = TryFileToThumbnail(m_path, m_side);
    return *m_attempt;
}

ThumbnailAttempt FinishWithFallback(ThumbnailAttempt attempt, const QString &path, FallbackThumbnail &fallback,
                                    const LoadProblemHandler &onProblem, QString &used)
{
    used = path;
    if (attempt.outcome == ThumbnailAttempt::Made)
        return attempt;
    if (onProblem)
        onProblem(path, attempt.reason);
    const ThumbnailAttempt &replacement = fallback.attempt();
    if (replacement.outcome != ThumbnailAttempt::Made)
        throw PictoloomError(replacement.reason);
    used = fallback.path();
    return replacement;
}

void FileToThumbnail(const QString &path, QImage &target, int n, QString &used,
                     const LoadProblemHandler &onProblem)
{
    FallbackThumbnail fallback(DefaultImageName, n);
    target = FinishWithFallback(TryFileToThumbnail(path, n), path, fallback, onProblem, used).thumbnail;
}

QImage LoadBitmap(const QString &path)
{
    try {
        return PictureRegistry::read(path)->toImage();
    } catch (const PictoloomError &) {
        return {};
    }
}

QSize CopyAsJpeg(const QString &source, const QString &destination, int maxSide, bool shrink,
                 const LoadProblemHandler &onUnreadable)
{
    QImage image;
    try {
        image = copyImageFor(source, maxSide, shrink);
    } catch (const PictoloomError &error) {
        if (!onUnreadable)
            throw;
        onUnreadable(source, error.message());
        return {};
    }
    writeJpegCopy(image, source, destination);
    return image.size();
}

QSize ReadImageDimensions(const QString &path)
{
    return PictureRegistry::read(path)->size();
}
