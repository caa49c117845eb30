#pragma once

#include "picture/picture.h"

#include <QByteArray>

#include <memory>

struct heif_context;
struct heif_image_handle;

// A HEIC, HEIF or AVIF file as read: the container is parsed at once, so the
// primary picture's upright size is known, and the pixels are decoded only
// when asked for. Phones store a small thumbnail image beside the photo; a
// request that it covers (see HeifReader::thumbnailServes) decodes that
// instead of the whole photo. Copies and full views always get the primary.
class HeifPicture : public Picture
{
public:
    // Throws PictoloomError with libheif's reason when the container cannot be read.
    explicit HeifPicture(QByteArray data);
    ~HeifPicture() override;

    QSize size() const override;
    QImage toImage(QSize atLeast = {}) const override;

    struct ContextDeleter
    {
        void operator()(heif_context *context) const;
    };
    struct HandleDeleter
    {
        void operator()(heif_image_handle *handle) const;
    };
    using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

private:
    Handle servingThumbnail(QSize atLeast) const;

    // libheif reads from these bytes without a copy: declared first, freed last.
    QByteArray m_data;
    std::unique_ptr<heif_context, ContextDeleter> m_context;
    Handle m_primary;
    QSize m_size;
};
