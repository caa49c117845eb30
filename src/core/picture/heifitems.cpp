#include "picture/heifitems.h"

#include "error.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t fourcc(const char (&name)[5])
{
    return std::uint32_t(quint8(name[0])) << 24 | std::uint32_t(quint8(name[1])) << 16
           | std::uint32_t(quint8(name[2])) << 8 | std::uint32_t(quint8(name[3]));
}

PictoloomError damaged()
{
    return PictoloomError(QStringLiteral("The file's image layout is damaged"));
}

// Big-endian fields read one after another; reading past the end is damage.
class Fields
{
public:
    explicit Fields(QByteArrayView data)
        : m_data(data)
    {
    }

    quint64 read(int bytes)
    {
        if (bytes < 0 || bytes > 8 || bytes > m_data.size() - m_position)
            throw damaged();
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | quint8(m_data[m_position++]);
        return value;
    }

    // A full box's version; its flags are skipped.
    int version()
    {
        const int version = int(read(1));
        read(3);
        return version;
    }

    QByteArrayView rest() const { return m_data.sliced(m_position); }

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
};

struct Box
{
    std::uint32_t type = 0;
    QByteArrayView body;
};

// The boxes lying one after another in data, up to the first that does not fit:
// what is needed from after it is missed, and the item that needed it refused.
QList<Box> boxesIn(QByteArrayView data)
{
    QList<Box> boxes;
    while (data.size() >= 8) {
        Fields header(data);
        quint64 size = header.read(4);
        const auto type = std::uint32_t(header.read(4));
        qsizetype headerSize = 8;
        if (size == 1) {
            if (data.size() < 16)
                break;
            size = header.read(8);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(data.size());
        }
        if (size < quint64(headerSize) || size > quint64(data.size()))
            break;
        boxes.append({type, data.sliced(headerSize, qsizetype(size) - headerSize)});
        data = data.sliced(qsizetype(size));
    }
    return boxes;
}

} // namespace

HeifItems::HeifItems(QByteArrayView file)
    : m_file(file)
{
    // The file's mdat may run to the end without a size; only the boxes before
    // it and the 'meta' box matter.
    for (const Box &top : boxesIn(file)) {
        if (top.type != fourcc("meta"))
            continue;
        Fields meta(top.body);
        meta.version();
        // libheif reads the first box of each type.
        bool info = false, locations = false, data = false;
        for (const Box &box : boxesIn(meta.rest())) {
            if (box.type == fourcc("iinf") && !std::exchange(info, true))
                readItemInfo(box.body);
            else if (box.type == fourcc("iloc") && !std::exchange(locations, true))
                readLocations(box.body);
            else if (box.type == fourcc("idat") && !std::exchange(data, true))
                m_idat = box.body;
        }
        return;
    }
    throw damaged();
}

void HeifItems::readItemInfo(QByteArrayView body)
{
    Fields info(body);
    info.read(info.version() == 0 ? 2 : 4); // the entry count; the boxes themselves tell
    for (const Box &box : boxesIn(info.rest())) {
        if (box.type != fourcc("infe"))
            continue;
        Fields entry(box.body);
        const int version = entry.version();
        // Entries before version 2 name no item type: they are no images.
        if (version < 2)
            continue;
        const auto item = std::uint32_t(entry.read(version == 2 ? 2 : 4));
        entry.read(2); // protection index
        m_types.insert(item, std::uint32_t(entry.read(4)));
    }
}

void HeifItems::readLocations(QByteArrayView body)
{
    Fields locations(body);
    const int version = locations.version();
    const int sizes = int(locations.read(1));
    const int moreSizes = int(locations.read(1));
    const int offsetSize = sizes >> 4, lengthSize = sizes & 15;
    const int baseOffsetSize = moreSizes >> 4, indexSize = version >= 1 ? moreSizes & 15 : 0;
    const quint64 count = locations.read(version < 2 ? 2 : 4);
    for (quint64 i = 0; i < count; ++i) {
        const auto item = std::uint32_t(locations.read(version < 2 ? 2 : 4));
        Location location;
        if (version >= 1)
            location.constructionMethod = int(locations.read(2) & 15);
        locations.read(2); // data reference index
        const quint64 baseOffset = locations.read(baseOffsetSize);
        const quint64 extents = locations.read(2);
        for (quint64 e = 0; e < extents; ++e) {
            locations.read(indexSize);
            const quint64 offset = locations.read(offsetSize);
            if (offset > ~baseOffset)
                throw damaged();
            location.extents.append({baseOffset + offset, locations.read(lengthSize)});
        }
        m_locations.insert(item, location);
    }
}

QByteArray HeifItems::leadingBytes(const Location &location, qsizetype count) const
{
    if (location.constructionMethod > 1)
        throw damaged();
    const QByteArrayView source = location.constructionMethod == 0 ? m_file : m_idat;
    QByteArray bytes;
    for (const Extent &extent : location.extents) {
        if (bytes.size() >= count)
            break;
        if (extent.offset > quint64(source.size()))
            throw damaged();
        const QByteArrayView rest = source.sliced(qsizetype(extent.offset));
        const quint64 length = extent.length == 0 ? quint64(rest.size()) : extent.length;
        bytes.append(rest.first(qsizetype(std::min({length, quint64(rest.size()), quint64(count - bytes.size())}))));
    }
    if (bytes.size() < count)
        throw damaged();
    return bytes;
}

qint64 HeifItems::canvasPixels(qint64 limit) const
{
    quint64 total = 0;
    for (auto type = m_types.cbegin(); type != m_types.cend(); ++type) {
        const bool grid = type.value() == fourcc("grid");
        if (!grid && type.value() != fourcc("iovl"))
            continue;
        const auto locations = m_locations.equal_range(type.key());
        if (locations.first == locations.second)
            throw damaged();
        for (auto location = locations.first; location != locations.second; ++location) {
            // A grid's or an overlay's data starts with version and flags; flag
            // 1 makes its sizes 32 bits wide. The canvas size follows the grid's
            // rows and columns, or the overlay's four 16-bit background channels.
            const int at = grid ? 4 : 10;
            const QByteArray head = leadingBytes(*location, 2);
            const int fieldSize = (quint8(head[1]) & 1) ? 4 : 2;
            const QByteArray data = leadingBytes(*location, at + 2 * fieldSize);
            Fields canvas(QByteArrayView(data).sliced(at));
            const quint64 width = canvas.read(fieldSize);
            total += std::min(width * canvas.read(fieldSize), quint64(limit) + 1);
            if (total > quint64(limit))
                return limit + 1;
        }
    }
    return qint64(total);
}
