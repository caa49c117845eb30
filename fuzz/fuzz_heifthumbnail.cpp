// The HEIF reader's thumbnail path on arbitrary bytes: the first two bytes
// give the cell the picture is asked for, so a thumbnail item that covers it
// is decoded in place of the primary picture. A refusal is a PictoloomError;
// anything else that escapes, and any sanitizer report, is a finding.
#include "error.h"
#include "picture/heifpicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const QSize cell(1 + data[0], 1 + data[1]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    try {
        const HeifPicture picture(bytes);
        const QImage image = picture.toImage(cell);
        if (image.isNull() || image.format() != QImage::Format_RGB32)
            std::abort();
    } catch (const PictoloomError &) {
    }
    return 0;
}
