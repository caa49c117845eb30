#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <cstdint>

// What a HEIF file says about its derived images (grids of tiles, overlays):
// which items are such images, and where each item's data lies, read from the
// file's 'meta' box.
//
// libheif 1.15 lays out a grid's or an overlay's canvas at the size the item's
// data gives, which may be far larger than the size the item declares, and
// offers no way to ask for it before decoding. A crafted file of a few hundred
// bytes so makes it allocate gigabytes. This reads those canvas sizes first.
class HeifItems
{
public:
    // Throws PictoloomError when the file has no 'meta' box.
    explicit HeifItems(QByteArrayView file);

    // The pixels of all the file's grid and overlay canvases together, past
    // limit counted as limit + 1. All of them, not only those the picture is
    // made from: libheif follows the references between items more loosely
    // than their boxes' sizes say, and a canvas is counted twice rather than
    // missed. Throws PictoloomError when such an image's data cannot be read.
    qint64 canvasPixels(qint64 limit) const;

private:
    struct Extent
    {
        quint64 offset = 0;
        quint64 length = 0; // 0: up to the end of what it lies in
    };
    struct Location
    {
        int constructionMethod = 0; // 0: in the file, 1: in the 'idat' box
        QList<Extent> extents;
    };

    QByteArray leadingBytes(const Location &location, qsizetype count) const;
    void readItemInfo(QByteArrayView body);
    void readLocations(QByteArrayView body);

    QByteArrayView m_file;
    QByteArrayView m_idat;
    QMultiHash<std::uint32_t, std::uint32_t> m_types;
    QMultiHash<std::uint32_t, Location> m_locations;
};
