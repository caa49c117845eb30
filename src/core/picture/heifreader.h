#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// HEIC, HEIF and AVIF pictures through libheif itself. GraphicsMagick's own
// coders for them trust the size the container declares and read past the
// decoded picture when the coded one is smaller, which a crafted file of a
// few hundred bytes turns into a crash.
namespace HeifReader {

// Whether the installed libheif decodes the compression named ("HEVC", "AV1").
bool hasDecoder(const char *compression);

// Decodes the primary picture, its rotation and mirroring applied, into an
// opaque RGB picture (QImage::Format_RGB32); transparent parts come out white.
// Throws PictoloomError with libheif's reason.
QImage read(const QByteArray &data);

// Whether a thumbnail image of upright size thumbnail may stand in for the
// primary picture of upright size primary when at least atLeast (the primary
// fitted into the cell) is asked for: it must cover atLeast, and fitted into
// the same cell both must come out the same within a pixel. A thumbnail of
// other proportions may be cropped or stale.
bool thumbnailServes(QSize primary, QSize thumbnail, QSize atLeast);

} // namespace HeifReader
