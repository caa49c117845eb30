/*
 * Checks caption support on index sheets: the text a caption shows for each kind, how a caption
 * line changes the sheet geometry, the line height a run's layout carries, and what ComposeIndex
 * actually paints. Sample JPEGs go into one temporary directory that lives for the whole run.
 * options() builds the settings each composing test hands to both ComposeIndex and SheetLayoutFor,
 * so the expected geometry and the rendered sheet come from the same inputs. The pixel checks find
 * caption text purely by darkness.
 */
#include "compose/captiontext.h"
#include "compose/indexcomposer.h"
#include "compose/sheetlayout.h"
#include "exifdates.h"
#include "samplepictures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// Registers CaptionKind as a meta type so data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(CaptionKind)

namespace {

// Caption text is black; the background, thumbnails, frames and numbers are not dark.
bool dark(QRgb pixel)
{
    // All three channels must be below 100. The background colour (10, 200, 30) fails on green, so
    // it never counts as dark.
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// The smallest rectangle holding every dark pixel of area, or an empty one.
QRect darkBounds(const QImage &sheet, QRect area)
{
    // A default QRect is null, and uniting a null rect with a pixel's 1x1 rect yields that rect,
    // so the first dark pixel starts the bounds.
    QRect bounds;
    // Clipping first keeps pixel() from ever being asked for coordinates outside the image.
    area &= sheet.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (dark(sheet.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A pixel size rather than a point size keeps line heights free of screen resolution; lineHeight()
// relies on the 13 set here.
QFont windowFont()
{
    QFont font("Lucida Sans");
    font.setPixelSize(13);
    return font;
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private:
    // Created once per run and shared by every test; it holds the default image and the sheets'
    // input files.
    QTemporaryDir m_dir;
    QString m_default;

    // Writes a 400x300 sample picture as a JPEG under the run's directory and returns its full
    // path.
    QString jpegFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, SamplePictures::jpeg(SamplePictures::halves(400, 300), 100));
        return path;
    }

    // Sheet settings shared by the composing tests, in which only the caption kind varies.
    SheetOptions options(CaptionKind captions) const
    {
        SheetOptions o;
        o.windowFont = windowFont();
        o.backColor = QColor(10, 200, 30);
        o.defaultImage = m_default;
        o.captions = captions;
        return o;
    }

private slots:
    // Runs before any test, so m_default is set before options() reads it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_default = jpegFile("default.jpg");
    }

    void captionText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<CaptionKind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "IMG_0001.JPG" << CaptionKind::None << "";
        QTest::newRow("file name, case kept") << "IMG_0001.JPG" << CaptionKind::FileName << "IMG_0001.JPG";
        QTest::newRow("name without extension") << "IMG_0001.JPG" << CaptionKind::BaseName << "IMG_0001";
        QTest::newRow("only the last extension goes") << "trip.2021.jpeg" << CaptionKind::BaseName << "trip.2021";
        // Times are kept only to the minute: the seconds in both the EXIF stamp and the file time
        // are dropped.
        QTest::newRow("date taken from EXIF, to the minute") << "dated.jpg" << CaptionKind::DateTaken
                                                             << "2021-06-05 14:03";
        QTest::newRow("no EXIF: the modification time") << "undated.jpg" << CaptionKind::DateTaken
                                                        << "2019-01-02 03:04";
        // gone.jpg is never written, so CaptionText has neither EXIF data nor a file time to use.
        QTest::newRow("a file that is gone has no date") << "gone.jpg" << CaptionKind::DateTaken << "";
    }

    void captionText()
    {
        QFETCH(QString, name);
        QFETCH(CaptionKind, kind);
        QFETCH(QString, expected);

        // A fresh directory per row, so every row sees exactly the same two files.
        QTemporaryDir dir;
        const QDateTime modified(QDate(2019, 1, 2), QTime(3, 4, 5));
        const QByteArray plain = SamplePictures::jpeg(SamplePictures::halves(8, 8));
        // dated.jpg carries an EXIF time that differs from its modification time, so this row
        // shows that EXIF wins.
        QVERIFY(ExifDates::writeFile(dir.filePath("dated.jpg"),
                                     ExifDates::jpegWithExif(plain, ExifDates::tiffWithDate("2021:06:05 14:03:09", false)),
                                     modified));
        // Same pixels without EXIF, so only the file's modification time can supply the date.
        QVERIFY(ExifDates::writeFile(dir.filePath("undated.jpg"), plain, modified));
        QCOMPARE(CaptionText(dir.filePath(name), kind), expected);
    }

    void layout_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("secondRowTop");
        QTest::addColumn<QRect>("caption");
        QTest::addColumn<int>("maxFiles");
        // Defaults, 20 files: c = 137, 3 rows.
        QTest::newRow("no captions: the classic sheet") << 0 << 491 << 177 << QRect() << (65420 / 137) * 8;
        // With a 17-pixel line each row pitch becomes 137 + 17 = 154. The height gains 3 x 17 for
        // three rows, the second row starts at 40 + 154, and the band sits right under the 137
        // square at y 177, 127 wide. maxFiles drops from 65420 / 137 = 477 rows x 8 = 3816 to
        // 65420 / 154 = 424 x 8 = 3392.
        QTest::newRow("a 17-pixel line under every row")
            << 17 << 491 + 3 * 17 << 40 + 154 << QRect(205, 40 + 137, 127, 17) << (65420 / 154) * 8;
    }

    // Each row grows by the caption line; the caption sits under the cell's square.
    void layout()
    {
        QFETCH(int, line);
        QFETCH(int, height);
        QFETCH(int, secondRowTop);
        QFETCH(QRect, caption);
        QFETCH(int, maxFiles);

        const SheetLayout l = SheetLayout::compute(1500, 8, 200, 10, 0, 20, line);
        QCOMPARE(l.height, height);
        QCOMPARE(l.cellOrigin(1, 0).y(), secondRowTop);
        QCOMPARE(l.captionRect(0, 0), caption);
        QCOMPARE(l.maxFiles(), maxFiles);
        // The side is 127 with or without captions: the caption line only adds height and never
        // shrinks the square.
        QCOMPARE(l.thumbnailSide(), 127);
    }

    void lineHeight()
    {
        // No captions takes no room, while every visible kind needs at least the font's 13-pixel
        // size.
        QCOMPARE(CaptionLineHeight(windowFont(), CaptionKind::None), 0);
        for (const CaptionKind kind : {CaptionKind::FileName, CaptionKind::BaseName, CaptionKind::DateTaken})
            QVERIFY(CaptionLineHeight(windowFont(), kind) >= 13);
        // The layout a run uses carries the same line.
        SheetOptions o = options(CaptionKind::FileName);
        // SheetLayoutFor must derive its line from the same font and kind, or composed sheets and
        // layout-based checks would disagree.
        QCOMPARE(SheetLayoutFor(o, 9).captionLine, CaptionLineHeight(windowFont(), CaptionKind::FileName));
        o.captions = CaptionKind::None;
        QCOMPARE(SheetLayoutFor(o, 9).captionLine, 0);
    }

    void drawn_data()
    {
        QTest::addColumn<CaptionKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("none: nothing under the thumbnails") << CaptionKind::None << "a.jpg" << false;
        QTest::newRow("short name, centred") << CaptionKind::FileName << "a.jpg" << false;
        QTest::newRow("long name, cut with an ellipsis")
            << CaptionKind::FileName << "a_name_far_too_long_for_any_cell_of_this_sheet_0123456789.jpg" << true;
    }

    // Captions under each of 9 thumbnails (two rows, the second with one cell):
    // inside their band, centred, clipped to it; the map areas stay on the thumbnails.
    void drawn()
    {
        QFETCH(CaptionKind, kind);
        QFETCH(QString, name);
        QFETCH(bool, clipped);

        QStringList files;
        for (int i = 0; i < 9; ++i)
            files << jpegFile(QStringLiteral("%1-%2").arg(i).arg(name));
        const SheetOptions o = options(kind);
        TMapRecs records;
        // records collects one map area per thumbnail, in file order, which the loop below indexes
        // by i.
        const ComposeResult result = ComposeIndex(files, o, records, {});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const SheetLayout l = SheetLayoutFor(o, 9);
        // The composed sheet's height must match the layout computed separately from the same
        // options.
        QCOMPARE(result.sheet.height(), l.height);

        // Nothing dark anywhere above the footer but in the caption bands.
        QImage outside = result.sheet.copy(0, 0, l.width, l.height - 20);
        // Whitening every band on a copy leaves no place where a dark pixel is allowed.
        for (int i = 0; i < 9; ++i) {
            const QRect band = l.captionRect(i / 8, i % 8);
            // A temporary painter per band ends before the next one opens on the same image.
            QPainter(&outside).fillRect(band, Qt::white);
        }
        QVERIFY(darkBounds(outside, outside.rect()).isEmpty());

        for (int i = 0; i < 9; ++i) {
            const int r = i / 8, k = i % 8;
            // The areas are where they would be in a sheet whose cells are that much taller.
            const QPoint at = l.placement(r, k, QSize(records[i].Width, records[i].Height));
            QCOMPARE(QPoint(records[i].Left, records[i].Top), at);
            // A 400x300 picture fitted to a 127 side is 127 wide and 300 x 127 / 400 = 95.25 high,
            // recorded as 95.
            QCOMPARE(QSize(records[i].Width, records[i].Height), QSize(127, 95));
            if (kind == CaptionKind::None)
                continue;
            const QRect band = l.captionRect(r, k);
            const QRect text = darkBounds(result.sheet, band);
            QVERIFY2(!text.isEmpty(), qPrintable(QString::number(i)));
            // The text does not spill out of its band (the band's surroundings are clean).
            QVERIFY(darkBounds(result.sheet, band.adjusted(-2, 0, 2, 0)) == text);
            if (clipped) {
                // An ellipsised name fills most of its band: 127 x 8 / 10 = 101 in integers, so
                // the text must be wider than 101 pixels.
                QVERIFY2(text.width() > band.width() * 8 / 10, "a long name fills its band");
            } else {
                // A short name must sit within 2 pixels of the band's centre and start within 6
                // pixels of its top.
                QVERIFY2(qAbs(text.center().x() - band.center().x()) <= 2, "centred under the thumbnail");
                QVERIFY(text.top() < band.top() + 6);
            }
        }
    }
};

// A full application object is needed because the tests load fonts and paint.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
