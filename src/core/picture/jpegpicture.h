#pragma once

#include "picture/picture.h"

#include <QByteArray>

// A JPEG file as read: it keeps the compressed bytes (so a JPEG can be saved again
// unchanged), reports its upright full size at once, and decodes at 1/1, 1/2,
// 1/4 or 1/8 of that size, the coarsest that still covers the size asked for.
class JpegPicture : public Picture
{
public:
    // Reads the header; throws PictoloomError when the data is not a readable JPEG.
    explicit JpegPicture(QByteArray data);

    QSize size() const override;
    QImage toImage(QSize atLeast = {}) const override;
    QByteArray originalJpeg() const override { return m_data; }

private:
    QByteArray m_data;
    QSize m_storedSize;
    int m_orientation = 1;
};

// The denominator (1, 2, 4 or 8) a JPEG of upright size full decodes at so that
// the result is still at least w x h. Throws PictoloomError when w or h is zero.
int ChooseJpegScale(QSize full, int w, int h);
