#pragma once

// Writes small DNG files, the one camera RAW format anyone may write: a TIFF
// whose raster is the sensor's colour filter mosaic, with the tags that say
// how to develop it, and optionally the camera's JPEG preview.

#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace DngWriter {

struct Dng {
    // What the sensor saw, one pixel per photosite; each photosite keeps the
    // channel of its filter (red, green, green, blue in every 2 x 2 block).
    QImage scene;
    // The preview's JPEG data, stored as the first image; empty: no preview.
    QByteArray previewJpeg;
    QSize previewSize; // what the preview's tags declare
    int orientation = 1; // TIFF orientation tag, for the photo and its preview
    QByteArray make = "Pictoloom";
    QByteArray model = "Test Camera";
    bool dngTags = true; // false: a plain TIFF mosaic that only a maker's name could explain
    QSize declaredSensor; // when valid, the size the raw tags declare instead of the scene's
    quint16 compression = 1; // of the mosaic: 1 is none, others are a maker's own
};

namespace Detail {

enum Type : quint16 { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, SRational = 10 };

struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value; // little-endian
};

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

inline Entry shorts(quint16 tag, std::initializer_list<quint16> values)
{
    QByteArray b;
    for (quint16 v : values)
        b += le16(v);
    return {tag, Short, quint32(values.size()), b};
}

inline Entry longs(quint16 tag, std::initializer_list<quint32> values)
{
    QByteArray b;
    for (quint32 v : values)
        b += le32(v);
    return {tag, Long, quint32(values.size()), b};
}

inline Entry bytes(quint16 tag, std::initializer_list<quint8> values)
{
    QByteArray b;
    for (quint8 v : values)
        b += char(v);
    return {tag, Byte, quint32(values.size()), b};
}

inline Entry ascii(quint16 tag, const QByteArray &text)
{
    return {tag, Ascii, quint32(text.size() + 1), text + '\0'};
}

// Fractions of 10000.
inline Entry rationals(quint16 tag, Type type, std::initializer_list<double> values)
{
    QByteArray b;
    for (double v : values) {
        b += le32(quint32(qint32(qRound(v * 10000))));
        b += le32(10000);
    }
    return {tag, type, quint32(values.size()), b};
}

inline quint32 sizeOf(const std::vector<Entry> &ifd)
{
    return 2 + 12 * quint32(ifd.size()) + 4;
}

inline quint32 overflowOf(const std::vector<Entry> &ifd)
{
    quint32 total = 0;
    for (const Entry &e : ifd)
        if (e.value.size() > 4)
            total += quint32(e.value.size() + (e.value.size() & 1));
    return total;
}

// Writes the entries in tag order; values longer than four bytes go to
// overflow, which starts at overflowOffset in the file.
inline QByteArray serialized(
    std::vector<Entry> ifd, quint32 next, QByteArray &overflow, quint32 overflowOffset)
{
    std::sort(ifd.begin(), ifd.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
    QByteArray out = le16(quint16(ifd.size()));
    for (const Entry &e : ifd) {
        out += le16(e.tag) + le16(e.type) + le32(e.count);
        if (e.value.size() <= 4) {
            out += e.value + QByteArray(4 - e.value.size(), '\0');
        } else {
            out += le32(overflowOffset + quint32(overflow.size()));
            overflow += e.value;
            if (overflow.size() & 1)
                overflow += '\0';
        }
    }
    return out + le32(next);
}

// The mosaic, 16 bits a photosite: red, green / green, blue.
inline QByteArray mosaicOf(const QImage &scene)
{
    QByteArray out(qsizetype(scene.width()) * scene.height() * 2, Qt::Uninitialized);
    char *p = out.data();
    for (int y = 0; y < scene.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(scene.constScanLine(y));
        for (int x = 0; x < scene.width(); ++x, p += 2) {
            const QRgb c = line[x];
            const int v
                = (y & 1) == 0 ? ((x & 1) == 0 ? qRed(c) : qGreen(c)) : ((x & 1) == 0 ? qGreen(c) : qBlue(c));
            qToLittleEndian(quint16(v * 257), p);
        }
    }
    return out;
}

} // namespace Detail

// The file's bytes: the header, the image file directories (preview first
// with the sensor's as its sub-directory, or the sensor's alone), their long
// values, then the preview and the mosaic.
inline QByteArray write(const Dng &dng)
{
    using namespace Detail;
    const QImage scene = dng.scene.convertToFormat(QImage::Format_RGB32);
    const QSize sensor = dng.declaredSensor.isValid() ? dng.declaredSensor : scene.size();
    const QByteArray mosaic = mosaicOf(scene);
    const bool hasPreview = !dng.previewJpeg.isEmpty();

    std::vector<Entry> camera = {
        ascii(271, dng.make),
        ascii(272, dng.model),
        shorts(274, {quint16(dng.orientation)}),
    };
    if (dng.dngTags) {
        camera.push_back(bytes(50706, {1, 4, 0, 0})); // DNGVersion
        camera.push_back(bytes(50707, {1, 1, 0, 0})); // DNGBackwardVersion
        camera.push_back(ascii(50708, dng.make + ' ' + dng.model)); // UniqueCameraModel
        // ColorMatrix1: XYZ to linear sRGB, so the camera's channels are sRGB's.
        camera.push_back(rationals(
            50721, SRational, {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570}));
        camera.push_back(shorts(50778, {21})); // CalibrationIlluminant1: D65
        camera.push_back(rationals(50728, Rational, {1.0, 1.0, 1.0})); // AsShotNeutral
    }

    std::vector<Entry> raw = {
        longs(254, {0}), longs(256, {quint32(sensor.width())}), longs(257, {quint32(sensor.height())}),
        shorts(258, {16}), shorts(259, {dng.compression}), shorts(262, {32803}), // colour filter array
        longs(273, {0}), // strip offset, set below
        shorts(277, {1}), longs(278, {quint32(sensor.height())}), longs(279, {quint32(mosaic.size())}),
        shorts(284, {1}), shorts(33421, {2, 2}), // CFARepeatPatternDim
        bytes(33422, {0, 1, 1, 2}), // CFAPattern: red green / green blue
        longs(50717, {65535}), // WhiteLevel
    };

    std::vector<Entry> first;
    if (hasPreview) {
        first = {
            longs(254, {1}), // a reduced-size picture of the photo
            longs(256, {quint32(dng.previewSize.width())}), longs(257, {quint32(dng.previewSize.height())}),
            shorts(258, {8, 8, 8}), shorts(259, {7}), // JPEG
            shorts(262, {6}), // YCbCr
            longs(273, {0}), // strip offset, set below
            shorts(277, {3}), longs(278, {quint32(dng.previewSize.height())}),
            longs(279, {quint32(dng.previewJpeg.size())}), shorts(284, {1}),
            longs(330, {0}), // SubIFDs: the sensor's directory, set below
        };
        first.insert(first.end(), camera.begin(), camera.end());
    } else {
        raw.insert(raw.end(), camera.begin(), camera.end());
    }

    const quint32 firstOffset = 8;
    const quint32 rawOffset = hasPreview ? firstOffset + sizeOf(first) : firstOffset;
    const quint32 overflowOffset = rawOffset + sizeOf(raw);
    const quint32 previewOffset = overflowOffset + overflowOf(first) + overflowOf(raw);
    const quint32 mosaicOffset = previewOffset + quint32(dng.previewJpeg.size());

    const auto set = [](std::vector<Entry> &ifd, quint16 tag, quint32 value) {
        for (Entry &e : ifd)
            if (e.tag == tag)
                e.value = le32(value);
    };
    set(raw, 273, mosaicOffset);
    set(first, 273, previewOffset);
    set(first, 330, rawOffset);

    QByteArray overflow;
    QByteArray out = QByteArray("II*\0", 4) + le32(firstOffset);
    if (hasPreview)
        out += serialized(first, 0, overflow, overflowOffset);
    out += serialized(raw, 0, overflow, overflowOffset);
    return out + overflow + dng.previewJpeg + mosaic;
}

// A DNG of scene without a preview.
inline QByteArray withoutPreview(const QImage &scene)
{
    Dng dng;
    dng.scene = scene;
    return write(dng);
}

} // namespace DngWriter
