#pragma once

#include <QDateTime>
#include <QString>

// When the picture at path was taken: the EXIF DateTimeOriginal of a JPEG,
// HEIC, HEIF or AVIF file or of a TIFF-structured raw file (as local time,
// which is how cameras keep it), else the file's modification time. Invalid
// when neither can be read.
QDateTime DateTaken(const QString &path);
