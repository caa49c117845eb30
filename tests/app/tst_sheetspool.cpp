/*
 * Checks that SheetSpool gives back each added sheet unchanged: the pixels, the format, the
 * horizontal resolution and the record list. Sheets are read back in any order and more than once.
 * Clearing the spool empties it, and the next sheet added takes index 0 again. An 8-bit palette
 * sheet comes back as its RGB32 conversion.
 */
#include "main1/sheetspool.h"

#include <QTest>

namespace {

// The pattern is drawn in RGB32 and then converted, so each format holds the same colours. For
// example, pixel (3,2) is qRgb(21,10,6).
QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image.convertToFormat(format);
}

// The last record's Left is (count-1)*10, so each sheet's list can be told apart by its size and
// its last value.
TMapRecs recordsOf(int count)
{
    TMapRecs records(count);
    for (int i = 0; i < count; ++i)
        records[i].Left = i * 10;
    return records;
}

} // namespace

class TestSheetSpool : public QObject
{
    Q_OBJECT

private slots:
    // Sheets of odd widths (rows not a multiple of 4 bytes) come back pixel for pixel.
    void sheetsComeBackAsAdded_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("RGB32") << QImage::Format_RGB32;
        QTest::newRow("RGB888") << QImage::Format_RGB888;
    }

    void sheetsComeBackAsAdded()
    {
        QFETCH(QImage::Format, format);
        const QList<QImage> sheets = {pattern(301, 97, format), pattern(17, 5, format), pattern(150, 1, format)};
        SheetSpool spool;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            QImage sheet = sheets[i];
            // Each sheet gets its own resolution (3780, 3781, 3782), which shows that this
            // metadata travels with the pixels.
            sheet.setDotsPerMeterX(3780 + int(i));
            spool.add(sheet, recordsOf(int(i) + 1));
        }
        QCOMPARE(spool.count(), 3);
        // Read back out of order, and twice.
        for (int i : {2, 0, 1, 0}) {
            const QImage back = spool.sheet(i);
            QCOMPARE(back.format(), format);
            QCOMPARE(back, sheets[i]);
            QCOMPARE(back.dotsPerMeterX(), 3780 + i);
            QCOMPARE(spool.records(i).size(), i + 1);
            QCOMPARE(spool.records(i).last().Left, i * 10);
        }
        spool.clear();
        QCOMPARE(spool.count(), 0);
        // After clear, the next add is read back at index 0.
        spool.add(sheets[1], {});
        QCOMPARE(spool.sheet(0), sheets[1]);
    }

    void paletteSheetIsKeptInFullColour()
    {
        const QImage indexed = pattern(40, 30, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
        SheetSpool spool;
        spool.add(indexed, {});
        QCOMPARE(spool.sheet(0), indexed.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_GUILESS_MAIN(TestSheetSpool)
#include "tst_sheetspool.moc"
