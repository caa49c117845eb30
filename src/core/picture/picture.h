#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// A picture as read from a file. It knows its full pixel size before its
// pixels are produced, so a reader that can decode at a reduced size is told
// how small it may go.
class Picture
{
public:
    virtual ~Picture() = default;

    // The upright full size.
    virtual QSize size() const = 0;

    // The pixels, opaque RGB in QImage::Format_RGB32 (transparent parts, icons
    // and metafiles drawn on white). Without atLeast at full size; with it a
    // reader may shrink while decoding, never below atLeast (JPEG does).
    // Throws PictoloomError when the data cannot be decoded.
    virtual QImage toImage(QSize atLeast = {}) const = 0;

    // The file's bytes when they are a JPEG file, so "Save image" writes them
    // unchanged; empty for every other picture.
    virtual QByteArray originalJpeg() const { return {}; }

    // JPEG bytes that a browser shows as the full picture as they are: upright
    // and at size(), so a page can link them without decoding and encoding the
    // picture again. Empty when the picture has no such bytes.
    virtual QByteArray fullJpeg() const { return {}; }
};
