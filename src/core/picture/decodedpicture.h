#pragma once

#include "picture/picture.h"

// A picture its reader has already decoded whole (GraphicsMagick):
// it comes at full size whatever size is asked for.
class DecodedPicture : public Picture
{
public:
    explicit DecodedPicture(QImage image) : m_image(std::move(image)) {}

    QSize size() const override { return m_image.size(); }
    QImage toImage(QSize = {}) const override { return m_image; }

private:
    QImage m_image;
};
