#include "picture/pictureregistry.h"

#include "error.h"
#include "paths/pathrules.h"
#include "picture/filebytes.h"
#include "picture/decodedpicture.h"
#include "picture/heifpicture.h"
#include "picture/heifreader.h"
#include "picture/jpegpicture.h"
#include "picture/magickreader.h"
#include "picture/rawpicture.h"
#include "picture/rawreader.h"

namespace PictureRegistry {

namespace {

// Which library decodes a format. A new format is one row in the table below,
// plus a reader file when it needs a library not named here.
enum class Reader {
    Jpeg,   // our own libjpeg reader: it shrinks while decoding
    Magick, // GraphicsMagick, with the coder named
    Heif,   // libheif, with the compression named
    Raw,    // LibRaw: camera RAW files, read from the file itself
};

struct Registration
{
    const char *extension;
    const char *description;
    Reader reader;
    const char *coder; // GraphicsMagick's coder, libheif's compression or LibRaw's format; null for JPEG
};

// In the order the open dialog lists them. Windows enhanced metafiles, Word screen
// captures, Photoshop, Paint Shop Pro and Autodesk files have no reader here, and
// PostScript is never read: its interpreter runs whatever the file says.
const Registration Table[] = {
    {"bmp", "Windows bitmaps", Reader::Magick, "BMP"},
    {"rle", "Run length encoded Windows bitmaps", Reader::Magick, "BMP"},
    {"dib", "Device independant Windows bitmaps", Reader::Magick, "BMP"},
    {"ico", "Windows icons", Reader::Magick, "ICO"},
    {"wmf", "Windows metafiles", Reader::Magick, "WMF"},
    {"emf", "Windows enhanced meta files", Reader::Magick, "EMF"},
    {"jpg", "JPG images", Reader::Jpeg, nullptr},
    {"jpeg", "JPEG images", Reader::Jpeg, nullptr},
    {"jpe", "JPE images", Reader::Jpeg, nullptr},
    {"jfif", "JFIF images", Reader::Jpeg, nullptr},
    {"gif", "GIF Image", Reader::Magick, "GIF"},
    {"png", "Portable network graphic images", Reader::Magick, "PNG"},
    {"tif", "PC TIF images", Reader::Magick, "TIFF"},
    {"tiff", "Macintosh TIFF images", Reader::Magick, "TIFF"},
    {"fax", "GFI fax images", Reader::Magick, "FAX"},
    {"tga", "Truevision images", Reader::Magick, "TGA"},
    {"win", "Truevision images", Reader::Magick, "TGA"},
    {"vst", "Truevision images", Reader::Magick, "TGA"},
    {"vda", "Truevision images", Reader::Magick, "TGA"},
    {"icb", "Truevision images", Reader::Magick, "TGA"},
    {"pcx", "ZSoft Paintbrush images", Reader::Magick, "PCX"},
    {"pcc", "ZSoft Paintbrush images", Reader::Magick, "PCX"},
    {"scr", "Word 5.x screen capture images", Reader::Magick, "SCR"},
    {"psd", "Photoshop images", Reader::Magick, "PSD"},
    {"pdd", "Photoshop images", Reader::Magick, "PSD"},
    {"psp", "Paintshop Pro images", Reader::Magick, "PSP"},
    {"sgi", "SGI true color images", Reader::Magick, "SGI"},
    {"rgb", "SGI true color images", Reader::Magick, "SGI"},
    {"rgba", "SGI true color images with alpha", Reader::Magick, "SGI"},
    {"bw", "SGI black/white images", Reader::Magick, "SGI"},
    {"rla", "Alias/Wavefront images", Reader::Magick, "RLA"},
    {"rpf", "Alias/Wavefront images", Reader::Magick, "RLA"},
    {"ppm", "Portable pixel map images", Reader::Magick, "PPM"},
    {"pgm", "Portable gray map images", Reader::Magick, "PGM"},
    {"pbm", "Portable bitmap images", Reader::Magick, "PBM"},
    {"cel", "Autodesk images", Reader::Magick, "CEL"},
    {"pic", "Autodesk images", Reader::Magick, "CEL"},
    {"pcd", "Kodak Photo-CD images", Reader::Magick, "PCD"},
    {"cut", "Dr. Halo images", Reader::Magick, "CUT"},
    // The same readers under the names the picture class also knows them by.
    {"bmp", "Bitmaps", Reader::Magick, "BMP"},
    {"ico", "Icons", Reader::Magick, "ICO"},
    {"wmf", "Metafiles", Reader::Magick, "WMF"},
    {"emf", "Enhanced Metafiles", Reader::Magick, "EMF"},
    {"jpg", "JPEG Image File", Reader::Jpeg, nullptr},
    {"jpeg", "JPEG Image File", Reader::Jpeg, nullptr},
    // Formats of today's cameras and the web.
    {"webp", "WebP images", Reader::Magick, "WEBP"},
    {"heic", "HEIC images", Reader::Heif, "HEVC"},
    {"heif", "HEIF images", Reader::Heif, "HEVC"},
    {"avif", "AVIF images", Reader::Heif, "AV1"},
    {"jxl", "JPEG XL images", Reader::Magick, "JXL"},
    // Camera RAW files, one row per camera maker's format.
    {"3fr", "Hasselblad 3FR raw images", Reader::Raw, nullptr},
    {"arw", "Sony ARW raw images", Reader::Raw, nullptr},
    {"cr2", "Canon CR2 raw images", Reader::Raw, nullptr},
    {"cr3", "Canon CR3 raw images", Reader::Raw, nullptr},
    {"crw", "Canon CRW raw images", Reader::Raw, nullptr},
    {"dcr", "Kodak DCR raw images", Reader::Raw, nullptr},
    {"dng", "Adobe DNG raw images", Reader::Raw, nullptr},
    {"erf", "Epson ERF raw images", Reader::Raw, nullptr},
    {"iiq", "Phase One IIQ raw images", Reader::Raw, nullptr},
    {"k25", "Kodak K25 raw images", Reader::Raw, nullptr},
    {"kdc", "Kodak KDC raw images", Reader::Raw, nullptr},
    {"mef", "Mamiya MEF raw images", Reader::Raw, nullptr},
    {"mos", "Leaf MOS raw images", Reader::Raw, nullptr},
    {"mrw", "Minolta MRW raw images", Reader::Raw, nullptr},
    {"nef", "Nikon NEF raw images", Reader::Raw, nullptr},
    {"nrw", "Nikon NRW raw images", Reader::Raw, nullptr},
    {"orf", "Olympus ORF raw images", Reader::Raw, nullptr},
    {"pef", "Pentax PEF raw images", Reader::Raw, nullptr},
    {"raf", "Fujifilm RAF raw images", Reader::Raw, nullptr},
    {"raw", "Panasonic RAW raw images", Reader::Raw, nullptr},
    {"rw2", "Panasonic RW2 raw images", Reader::Raw, nullptr},
    {"rwl", "Leica RWL raw images", Reader::Raw, nullptr},
    {"sr2", "Sony SR2 raw images", Reader::Raw, nullptr},
    {"srf", "Sony SRF raw images", Reader::Raw, nullptr},
    {"srw", "Samsung SRW raw images", Reader::Raw, nullptr},
    {"x3f", "Sigma X3F raw images", Reader::Raw, "X3F"},
};

struct ReadableTable
{
    QList<PictureFormat> formats;
    QList<const Registration *> registrations; // parallel to formats
    QStringList extensions;
};

// Whether the installed library of r's reader decodes its format.
bool available(const Registration &r)
{
    switch (r.reader) {
    case Reader::Jpeg:
        return true;
    case Reader::Magick:
        return MagickReader::hasDecoder(r.coder);
    case Reader::Heif:
        return HeifReader::hasDecoder(r.coder);
    case Reader::Raw:
        return RawReader::hasDecoder(r.coder);
    }
    return false;
}

std::unique_ptr<Picture> decode(const Registration &r, QByteArray bytes)
{
    switch (r.reader) {
    case Reader::Jpeg:
        return std::make_unique<JpegPicture>(std::move(bytes));
    case Reader::Magick:
        return std::make_unique<DecodedPicture>(MagickReader::read(bytes, r.coder));
    case Reader::Heif:
        return std::make_unique<HeifPicture>(std::move(bytes));
    case Reader::Raw:
        break; // read from the file itself, see read()
    }
    throw PictoloomError(QStringLiteral("No reader for .%1").arg(QString::fromLatin1(r.extension)));
}

const ReadableTable &readable()
{
    static const ReadableTable table = [] {
        ReadableTable t;
        for (const Registration &r : Table) {
            if (!available(r))
                continue;
            t.formats.append({QString::fromLatin1(r.extension), QString::fromLatin1(r.description)});
            t.registrations.append(&r);
            if (!t.extensions.contains(t.formats.last().extension))
                t.extensions.append(t.formats.last().extension);
        }
        return t;
    }();
    return table;
}

const Registration *registrationFor(const QString &extension)
{
    const ReadableTable &t = readable();
    for (qsizetype i = 0; i < t.formats.size(); ++i) {
        if (t.formats[i].extension == extension)
            return t.registrations[i];
    }
    return nullptr;
}

QString patternsOf(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &e : extensions)
        patterns.append(QStringLiteral("*.") + e);
    // QFileDialog takes the patterns of one entry separated by blanks.
    return patterns.join(QLatin1Char(' '));
}

QString dialogFilter(bool jpegOnly)
{
    const ReadableTable &t = readable();
    QStringList all;
    QStringList entries;
    for (qsizetype i = 0; i < t.formats.size(); ++i) {
        const PictureFormat &f = t.formats[i];
        if (jpegOnly && t.registrations[i]->reader != Reader::Jpeg)
            continue;
        if (!all.contains(f.extension))
            all.append(f.extension);
        entries.append(QStringLiteral("%1 (*.%2)").arg(f.description, f.extension));
    }
    entries.prepend(QStringLiteral("All (%1)").arg(patternsOf(all)));
    return entries.join(QStringLiteral(";;"));
}

} // namespace

const QList<PictureFormat> &formats()
{
    return readable().formats;
}

QStringList extensions()
{
    return readable().extensions;
}

bool isReadable(const QString &extension)
{
    return registrationFor(extension.toLower()) != nullptr;
}

QString openDialogFilter()
{
    return dialogFilter(false);
}

QString jpegDialogFilter()
{
    return dialogFilter(true);
}

QStringList maskList()
{
    QStringList masks;
    for (const QString &e : readable().extensions)
        masks.append(QStringLiteral("*.") + e);
    return masks;
}

std::unique_ptr<Picture> read(const QString &path)
{
    const QString extension = PathRules::extensionOf(PathRules::fileNamePart(path)).mid(1);
    const Registration *r = registrationFor(extension.toLower());
    if (!r)
        throw PictoloomError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    // A RAW file is mostly sensor data that a preview spares reading.
    if (r->reader == Reader::Raw)
        return std::make_unique<RawPicture>(path);
    return decode(*r, readPictureFile(path));
}

} // namespace PictureRegistry
