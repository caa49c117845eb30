#include "picture/rawreader.h"

#include <QByteArrayView>

#include <libraw/libraw.h>

namespace RawReader {

bool hasDecoder(const char *format)
{
    if (!format)
        return true;
    if (QByteArrayView(format) == "X3F")
        return (libraw_capabilities() & LIBRAW_CAPS_X3FTOOLS) != 0;
    return false;
}

int orientationOfFlip(int flip)
{
    // Indexed by the flip bits; the inverse of the table LibRaw reads the
    // TIFF orientation tag with.
    static const int Orientations[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return Orientations[flip & 7];
}

} // namespace RawReader
