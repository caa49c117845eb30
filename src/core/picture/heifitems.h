#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <cstdint>

// What a HEIF file says about how its images are put together, read from its
// 'meta' box: each item's type, the items a derived image (a grid of tiles,
// an overlay, an identity) is made from, and where each item's data lies.
//
// libheif 1.15 lays out a grid's or an overlay's canvas at the size the item's
// data gives, which may be far larger than the size the item declares, and
// offers no way to ask for it before decoding. A crafted file of a few hundred
// bytes so makes it allocate gigabytes. This reads those canvas sizes first.
class HeifItems
{
public:
    // Throws PictoloomError when the boxes do not hold together.
    explicit HeifItems(QByteArrayView file);

    // The pixels of every canvas that decoding the item lays out, nested derived
    // images counted each time they are used: 0 for a coded image. Stops
    // counting once past limit. Throws PictoloomError when a derived image's
    // description cannot be read or its inputs nest without end.
    qint64 canvasPixels(std::uint32_t item, qint64 limit) const;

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

    QByteArray leadingBytes(std::uint32_t item, qsizetype count) const;
    void readItemInfo(QByteArrayView body);
    void readLocations(QByteArrayView body);
    void readReferences(QByteArrayView body);

    QByteArrayView m_file;
    QByteArrayView m_idat;
    QHash<std::uint32_t, std::uint32_t> m_types;
    QHash<std::uint32_t, Location> m_locations;
    QHash<std::uint32_t, QList<std::uint32_t>> m_inputs; // 'dimg' references
};
