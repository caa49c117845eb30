#pragma once

#include "compose/maprec.h"

#include <QImage>
#include <QList>

#include <memory>

class QTemporaryFile;

// The sheets of the last GO that the preview does not show, with their map
// records, kept until SAVE writes them. The pictures wait in a temporary file
// as raw pixels, so a run of many sheets holds at most one of them in memory.
class SheetSpool
{
public:
    SheetSpool();
    ~SheetSpool();
    SheetSpool(const SheetSpool &) = delete;
    SheetSpool &operator=(const SheetSpool &) = delete;

    void clear();
    // Throws PictoloomError when the temporary file cannot be written.
    void add(const QImage &sheet, const TMapRecs &records);

    int count() const { return int(m_entries.size()); }
    // The sheet as it was added; throws PictoloomError when it cannot be read back.
    QImage sheet(int index) const;
    const TMapRecs &records(int index) const { return m_entries.at(index).records; }

private:
    struct Entry
    {
        qint64 offset = 0;
        QSize size;
        QImage::Format format = QImage::Format_RGB32;
        int dotsPerMeterX = 0;
        int dotsPerMeterY = 0;
        TMapRecs records;
    };

    std::unique_ptr<QTemporaryFile> m_file;
    QList<Entry> m_entries;
};
