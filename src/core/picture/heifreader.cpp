/*
 * Entry points over libheif: whether a compression can be decoded, whole-picture reading through
 * HeifPicture, and the test that lets a thumbnail stand in for the primary.
 */
#include "picture/heifreader.h"

#include "picture/heifpicture.h"
#include "thumbnail/thumbnail.h"

#include <cstdlib>

#include <libheif/heif.h>

namespace HeifReader {

bool hasDecoder(const char *compression)
{
    const QByteArrayView name(compression);
    if (name == "HEVC")
        return heif_have_decoder_for_format(heif_compression_HEVC);
    if (name == "AV1")
        return heif_have_decoder_for_format(heif_compression_AV1);
    // Names other than "HEVC" and "AV1" report no decoder.
    return false;
}

QImage read(const QByteArray &data)
{
    // No size is given, so the primary picture is always decoded, never a thumbnail.
    return HeifPicture(data).toImage();
}

bool thumbnailServes(QSize primary, QSize thumbnail, QSize atLeast)
{
    // An empty size of any of the three refuses the thumbnail.
    if (primary.isEmpty() || thumbnail.isEmpty() || atLeast.isEmpty())
        return false;
    if (thumbnail.width() < atLeast.width() || thumbnail.height() < atLeast.height())
        return false;
    // Both sizes are fitted into the longer side of atLeast and must match within one pixel per
    // side, which absorbs rounding.
    const int n = std::max(atLeast.width(), atLeast.height());
    const QSize fromPrimary = ProportionalRect(primary.width(), primary.height(), n).size();
    const QSize fromThumbnail = ProportionalRect(thumbnail.width(), thumbnail.height(), n).size();
    return std::abs(fromPrimary.width() - fromThumbnail.width()) <= 1
           && std::abs(fromPrimary.height() - fromThumbnail.height()) <= 1;
}

} // namespace HeifReader
