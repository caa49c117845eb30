#pragma once

// EXIF blocks that say when a picture was taken, for the fixtures of the
// date-taken tests.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace ExifDates {

inline void put16(QByteArray &out, int v, bool bigEndian)
{
    const char hi = char((v >> 8) & 0xff), lo = char(v & 0xff);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

inline void put32(QByteArray &out, quint32 v, bool bigEndian)
{
    put16(out, int(bigEndian ? v >> 16 : v & 0xffff), bigEndian);
    put16(out, int(bigEndian ? v & 0xffff : v >> 16), bigEndian);
}

// A TIFF structure whose first directory points to an EXIF directory holding
// DateTimeOriginal = text (written as given, NUL added).
inline QByteArray tiffWithDate(const QByteArray &text, bool bigEndian)
{
    QByteArray tiff(bigEndian ? "MM" : "II");
    put16(tiff, 42, bigEndian);
    put32(tiff, 8, bigEndian);
    // Directory 0 at 8: one entry, the EXIF directory's offset.
    const quint32 exifIfd = 8 + 2 + 12 + 4;
    put16(tiff, 1, bigEndian);
    put16(tiff, 0x8769, bigEndian);
    put16(tiff, 4, bigEndian);
    put32(tiff, 1, bigEndian);
    put32(tiff, exifIfd, bigEndian);
    put32(tiff, 0, bigEndian);
    // The EXIF directory: one entry, the date as ASCII after the directory.
    const quint32 textAt = exifIfd + 2 + 12 + 4;
    put16(tiff, 1, bigEndian);
    put16(tiff, 0x9003, bigEndian);
    put16(tiff, 2, bigEndian);
    put32(tiff, quint32(text.size() + 1), bigEndian);
    put32(tiff, textAt, bigEndian);
    put32(tiff, 0, bigEndian);
    tiff += text;
    tiff += '\0';
    return tiff;
}

// jpegBytes with an APP1 "Exif" segment holding tiff, after an APP0 segment
// so that the reader has to walk past one.
inline QByteArray jpegWithExif(const QByteArray &jpegBytes, const QByteArray &tiff)
{
    const auto segment = [](char kind, const QByteArray &payload) {
        QByteArray s("\xff", 1);
        s += kind;
        const int length = int(payload.size()) + 2;
        s += char(length >> 8);
        s += char(length & 0xff);
        return s + payload;
    };
    return jpegBytes.left(2) + segment('\xe0', QByteArray("Note\0", 5)) + segment('\xe1', QByteArray("Exif\0\0", 6) + tiff)
           + jpegBytes.mid(2);
}

inline bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    // Flushed first: the close would otherwise write, and date the file, last.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace ExifDates
