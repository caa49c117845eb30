/*
 * Keeps finished sheets out of memory: add appends each sheet's raw scan lines to one temporary
 * file and records where they start with their size, format, resolution and map records, and sheet
 * reads those bytes back into a fresh image. The file is made at the first add and goes away with
 * clear or the spool. Entries are appended in order, so index n is the n-th sheet added since the
 * last clear.
 */
#include "main1/sheetspool.h"

#include "error.h"

#include <QDir>
#include <QTemporaryFile>

namespace {

PictoloomError spoolError(const QTemporaryFile &file)
{
    return PictoloomError(QStringLiteral("Cannot keep the sheets for saving: %1").arg(file.errorString()));
}

} // namespace

SheetSpool::SheetSpool() = default;
SheetSpool::~SheetSpool() = default;

void SheetSpool::clear()
{
    m_entries.clear();
    m_file.reset();
}

void SheetSpool::add(const QImage &sheet, const TMapRecs &records)
{
    if (!m_file) {
        // The XXXXXX is replaced with a unique name when the file opens.
        m_file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("pictoloom-sheets-XXXXXX")));
        if (!m_file->open())
            throw spoolError(*m_file);
    }
    // A palette would not survive the raw copy; sheets are drawn in full colour anyway.
    const QImage pixels = sheet.colorCount() > 0 ? sheet.convertToFormat(QImage::Format_RGB32) : sheet;
    // The new sheet starts where the file ends: a 1000 x 800 RGB32 sheet has 4000 bytes a line, so
    // it takes 3,200,000 bytes, and the next sheet's offset is 3,200,000 further on.
    Entry entry{m_file->size(), pixels.size(), pixels.format(), pixels.dotsPerMeterX(), pixels.dotsPerMeterY(),
                records};
    // The position may still be wherever an earlier sheet() read stopped, so it is set to the
    // file's end again.
    if (!m_file->seek(entry.offset))
        throw spoolError(*m_file);
    for (int y = 0; y < pixels.height(); ++y)
        if (m_file->write(reinterpret_cast<const char *>(pixels.constScanLine(y)), pixels.bytesPerLine())
            != pixels.bytesPerLine())
            throw spoolError(*m_file);
    m_entries.append(std::move(entry));
}

QImage SheetSpool::sheet(int index) const
{
    const Entry &entry = m_entries.at(index);
    // The image gets the stored format, so its bytesPerLine matches the rows written in add.
    QImage image(entry.size, entry.format);
    if (image.isNull())
        throw PictoloomError(QStringLiteral("Not enough memory for a sheet of %1 x %2 pixels")
                                 .arg(entry.size.width())
                                 .arg(entry.size.height()));
    image.setDotsPerMeterX(entry.dotsPerMeterX);
    image.setDotsPerMeterY(entry.dotsPerMeterY);
    // Reads and writes share one position, so every read first moves to this sheet's start.
    if (!m_file->seek(entry.offset))
        throw spoolError(*m_file);
    for (int y = 0; y < image.height(); ++y)
        if (m_file->read(reinterpret_cast<char *>(image.scanLine(y)), image.bytesPerLine()) != image.bytesPerLine())
            throw spoolError(*m_file);
    return image;
}
