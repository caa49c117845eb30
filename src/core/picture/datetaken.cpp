#include "picture/datetaken.h"

#include "error.h"
#include "picture/filebytes.h"
#include "picture/heifpicture.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <optional>
#include <vector>

#include <libheif/heif.h>
#include <libraw/libraw.h>

namespace {

constexpr quint16 ExifIfdTag = 0x8769;
constexpr quint16 DateTimeOriginalTag = 0x9003;
constexpr quint16 AsciiType = 2;
// "yyyy:MM:dd HH:mm:ss", without the closing NUL.
constexpr qsizetype DateLength = 19;

// The TIFF structure an EXIF block is made of. Every offset comes from the file,
// so every read is checked against the block's end.
class TiffView
{
public:
    // The byte order mark comes first: "MM" big-endian, "II" little-endian.
    explicit TiffView(QByteArrayView bytes)
        : m_bytes(bytes), m_bigEndian(bytes.startsWith("MM")), m_marked(m_bigEndian || bytes.startsWith("II"))
    {
    }

    std::optional<QDateTime> dateTimeOriginal() const
    {
        if (!m_marked)
            return {};
        const auto ifd0 = number(4, 4);
        const auto exifIfd = ifd0 ? entryValueOffset(*ifd0, ExifIfdTag) : std::nullopt;
        const auto exifIfdStart = exifIfd ? number(*exifIfd, 4) : std::nullopt;
        if (!exifIfdStart)
            return {};
        return dateAt(*exifIfdStart);
    }

private:
    // count bytes (2 or 4) at offset as an unsigned number in the block's byte order.
    std::optional<quint32> number(qsizetype offset, int count) const
    {
        if (offset < 0 || offset + count > m_bytes.size())
            return {};
        const uchar *at = reinterpret_cast<const uchar *>(m_bytes.data()) + offset;
        if (count == 2)
            return m_bigEndian ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
        return m_bigEndian ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }

    // Where the value field of the directory entry for tag is.
    std::optional<qsizetype> entryValueOffset(qsizetype ifd, quint16 tag) const
    {
        const auto entries = number(ifd, 2);
        if (!entries)
            return {};
        for (quint32 i = 0; i < *entries; ++i) {
            const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
            const auto entryTag = number(entry, 2);
            if (!entryTag)
                return {};
            if (*entryTag == tag)
                return entry + 8;
        }
        return {};
    }

    std::optional<QDateTime> dateAt(qsizetype exifIfd) const
    {
        const auto value = entryValueOffset(exifIfd, DateTimeOriginalTag);
        if (!value)
            return {};
        const qsizetype entry = *value - 8;
        const auto type = number(entry + 2, 2);
        const auto count = number(entry + 4, 4);
        const auto textAt = number(*value, 4);
        if (type != AsciiType || !count || *count < DateLength || !textAt || *textAt + DateLength > m_bytes.size())
            return {};
        const QString text = QString::fromLatin1(m_bytes.sliced(*textAt, DateLength));
        // Cameras write the time as their clock showed it, with no zone.
        QDateTime taken = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        if (!taken.isValid())
            return {};
        return taken;
    }

    QByteArrayView m_bytes;
    bool m_bigEndian;
    bool m_marked;
};

std::optional<QDateTime> fromExifPayload(QByteArrayView payload)
{
    static constexpr QByteArrayView signature("Exif\0\0", 6);
    if (!payload.startsWith(signature))
        return {};
    return TiffView(payload.sliced(signature.size())).dateTimeOriginal();
}

// The EXIF block sits in an APP1 segment among the markers before the first scan.
std::optional<QDateTime> fromJpeg(QFile &file)
{
    qint64 at = 2;
    for (;;) {
        if (!file.seek(at))
            return {};
        const QByteArray marker = file.read(4);
        if (marker.size() < 4 || uchar(marker[0]) != 0xff)
            return {};
        const uchar kind = uchar(marker[1]);
        // Start of scan or end of image: no more metadata.
        if (kind == 0xda || kind == 0xd9)
            return {};
        const int length = qFromBigEndian<quint16>(marker.constData() + 2);
        if (length < 2)
            return {};
        if (kind == 0xe1) {
            const QByteArray payload = file.read(length - 2);
            if (const auto taken = fromExifPayload(payload))
                return taken;
        }
        at += 2 + length;
    }
}

// A TIFF file, or a raw file built like one (CR2, NEF, ARW, DNG ...): the EXIF
// directory can be anywhere in it, so the file is mapped rather than read.
std::optional<QDateTime> fromTiff(QFile &file)
{
    const qint64 size = file.size();
    const uchar *mapped = file.map(0, size);
    if (!mapped)
        return {};
    const auto taken = TiffView(QByteArrayView(mapped, size)).dateTimeOriginal();
    file.unmap(const_cast<uchar *>(mapped));
    return taken;
}

// libheif keeps the EXIF block as a metadata item whose first four bytes give
// the offset of the TIFF header after them.
std::optional<QDateTime> fromHeif(const QByteArray &openName)
{
    const std::unique_ptr<heif_context, HeifPicture::ContextDeleter> context(heif_context_alloc());
    if (!context || heif_context_read_from_file(context.get(), openName.constData(), nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    const HeifPicture::Handle handle(rawHandle);
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle.get(), "Exif");
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(size_t(count), 0);
    const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", ids.data(), count);
    for (int i = 0; i < listed; ++i) {
        QByteArray block(qsizetype(heif_image_handle_get_metadata_size(handle.get(), ids[size_t(i)])), '\0');
        if (block.size() < 4 || heif_image_handle_get_metadata(handle.get(), ids[size_t(i)], block.data()).code
                                    != heif_error_Ok)
            continue;
        const quint32 offset = qFromBigEndian<quint32>(block.constData());
        if (offset > quint32(block.size() - 4))
            continue;
        if (const auto taken = TiffView(QByteArrayView(block).sliced(4 + offset)).dateTimeOriginal())
            return taken;
    }
    return {};
}

// The other camera formats (CR3, RAF ...): LibRaw parses their metadata
// without reading the sensor data, and gives the date as the local time it
// read it as.
std::optional<QDateTime> fromRaw(const QByteArray &openName)
{
    LibRaw raw(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    if (raw.open_file(openName.constData()) != LIBRAW_SUCCESS || raw.imgdata.other.timestamp <= 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(qint64(raw.imgdata.other.timestamp));
}

std::optional<QDateTime> fromExif(const QString &path)
{
    // Only regular files are read: a FIFO or a device could keep a scan waiting.
    std::optional<FileDescriptor> fd;
    try {
        fd.emplace(openPictureFile(path));
    } catch (const PictoloomError &) {
        return {};
    }
    QFile file;
    if (!file.open(fd->get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    const QByteArray head = file.peek(12);
    if (head.startsWith("\xff\xd8"))
        return fromJpeg(file);
    if (head.startsWith("II") || head.startsWith("MM"))
        return fromTiff(file);
    // The libraries read the very file that was checked, through its descriptor.
    const QByteArray openName = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd->get());
    if (head.mid(4, 4) == "ftyp") {
        if (const auto taken = fromHeif(openName))
            return taken;
    }
    return fromRaw(openName);
}

} // namespace

QDateTime DateTaken(const QString &path)
{
    if (const auto taken = fromExif(path))
        return *taken;
    return QFileInfo(path).lastModified();
}
