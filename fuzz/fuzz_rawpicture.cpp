// The camera RAW reader on arbitrary bytes: LibRaw parses them as a file of
// any maker's format, the preview is decoded through the JPEG reader or the
// sensor data developed. A refusal is a PictoloomError; anything else that
// escapes, and any sanitizer report, is a finding.
#include "error.h"
#include "picture/rawpicture.h"

#include <QDir>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// RawPicture reads a file, so each input is written to the same one.
QTemporaryFile &scratch()
{
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/fuzz_rawpicture-XXXXXX.dng"));
    if (!file.isOpen() && !file.open())
        std::abort();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    QTemporaryFile &file = scratch();
    // The first byte picks the cell, so both the preview and the developing run.
    const int side = 8 + data[0];
    if (!file.resize(0) || !file.seek(0)
        || file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1)) != qint64(size - 1)
        || !file.flush())
        std::abort();
    try {
        const RawPicture picture(file.fileName());
        const QImage image = picture.toImage(QSize(side, side * 3 / 4));
        if (image.isNull() || image.format() != QImage::Format_RGB32)
            std::abort();
    } catch (const PictoloomError &) {
    }
    return 0;
}
