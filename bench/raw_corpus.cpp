// Wraps a JPEG photo into a DNG the way a camera writes its RAW file: the
// sensor's mosaic of the photo, with the JPEG itself as the full-size preview.
//   raw_corpus PREVIEW.jpg OUT.dng
#include "picture/jpegcodec.h"

#include "dngwriter.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: raw_corpus PREVIEW.jpg OUT.dng\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    DngWriter::Dng dng;
    dng.previewJpeg = in.readAll();
    dng.scene = JpegCodec::decode(dng.previewJpeg, 1);
    dng.previewSize = dng.scene.size();
    QFile out(QString::fromLocal8Bit(argv[2]));
    return out.open(QIODevice::WriteOnly) && out.write(DngWriter::write(dng)) > 0 ? 0 : 1;
}
