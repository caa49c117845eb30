#include "picture/jpegpicture.h"

#include "error.h"
#include "picture/jpegcodec.h"
#include "picture/orientation.h"

#include <algorithm>
#include <cmath>

JpegPicture::JpegPicture(QByteArray data)
    : m_data(std::move(data))
{
    const JpegCodec::Header header = JpegCodec::readHeader(m_data);
    m_storedSize = header.size;
    m_orientation = header.orientation;
}

QSize JpegPicture::size() const
{
    return Orientation::upright(m_storedSize, m_orientation);
}

QImage JpegPicture::toImage(QSize atLeast) const
{
    const int denominator = atLeast.isValid() ? ChooseJpegScale(size(), atLeast.width(), atLeast.height()) : 1;
    return Orientation::applied(JpegCodec::decode(m_data, denominator), m_orientation);
}

int ChooseJpegScale(QSize full, int w, int h)
{
    // A zero side would divide by zero below; the error says so in those words.
    if (w == 0 || h == 0)
        throw PictoloomError(QStringLiteral("Floating point division by zero"));
    // Shrink-on-load as far as the target allows: the ratio is truncated, so
    // the decoded picture never drops below w x h. Unlike libvips, no factor
    // of two is kept for the final stretch: the decode is most of a sheet's
    // time, and the stretch averages every pixel it covers, so it needs none.
    const double r = std::trunc(std::min(double(full.width()) / w, double(full.height()) / h));
    if (r >= 8)
        return 8;
    if (r >= 4)
        return 4;
    if (r >= 2)
        return 2;
    return 1;
}
