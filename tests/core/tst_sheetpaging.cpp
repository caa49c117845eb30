/*
 * Tests how a run of picture files is spread over several index sheets. It checks how many files
 * fit on one sheet under the height limit and a rows-per-sheet setting, how a file count is cut
 * into slices, and how later sheets are named. It also checks that every composed sheet matches
 * composing its slice alone, and how a run ends on a throwing sink, a stop request or a sheet that
 * is too tall without paging. Finally it covers where captions fall on a later sheet and how one
 * paged sheet is saved beside its linked page. Three solid-colour JPEGs are made once in
 * initTestCase, and every test draws its files from them. SinkLog keeps each delivered sheet in
 * order.
 */
#include "compose/sheetlayout.h"
#include "compose/sheetpaging.h"
#include "error.h"
#include "mappage/pagedsave.h"
#include "samplepictures.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using SamplePictures::anyPixel;

namespace {

// Gives each slice as "first:count" and joins them with spaces, so 13 files in sheets of 6 read
// "0:6 6:6 12:1" and can be compared as one string.
QString slicesText(const QList<SheetSlice> &slices)
{
    QStringList parts;
    for (const SheetSlice &slice : slices)
        parts += QStringLiteral("%1:%2").arg(slice.first).arg(slice.count);
    return parts.join(QLatin1Char(' '));
}

struct SinkLog
{
    QList<PagedSheet> sheets;
    SheetSink sink()
    {
        // The lambda holds this, so the SinkLog must outlive every call of the sink it returns;
        // sheets are appended in the order they are delivered.
        return [this](const PagedSheet &sheet) { sheets += sheet; };
    }
};

} // namespace

class TestSheetPaging : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_pictures; // three, each its own colour, so misplaced cells show

    // Cycles through the pictures by i % size, so files(7) gives pictures 1, 2, 3, 1, 2, 3, 1;
    // m_pictures must not be empty.
    QStringList files(int count) const
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list += m_pictures.at(i % m_pictures.size());
        return list;
    }

    // Cells of 100 pixels in rows of 3: a sheet of r rows is 100 r + 80 high.
    SheetOptions smallSheet() const
    {
        SheetOptions options;
        options.width = 300;
        options.columns = 3;
        options.sides = 0;
        options.spacer = 2;
        options.windowFont = QFont(QStringLiteral("DejaVu Sans"));
        options.windowFont.setPixelSize(13);
        options.defaultImage = m_pictures.first();
        return options;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Written as 120 x 90 JPEGs named IMG_1.jpg to IMG_3.jpg; the first also serves as the
        // default image in smallSheet.
        const QColor colours[] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};
        for (int i = 0; i < 3; ++i) {
            QImage image(120, 90, QImage::Format_RGB32);
            image.fill(colours[i]);
            const QString path = m_dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1));
            SamplePictures::write(path, SamplePictures::jpeg(image));
            m_pictures += path;
        }
    }

    void filesPerSheet_data()
    {
        QTest::addColumn<int>("headerPixels"); // 0: no header
        QTest::addColumn<bool>("captions");
        QTest::addColumn<bool>("paging");
        QTest::addColumn<int>("rowsPerSheet");
        QTest::addColumn<int>("expected"); // -1: only the sheet's height is checked

        // Width 1000, sides 100, 8 columns: cells of 100 pixels, and
        // (65500 - 80) / 100 = 654 rows below the tallest sheet.
        QTest::newRow("paging off: every file") << 0 << false << false << 0 << 10000;
        // 654 full rows of 8 give 5232 files.
        QTest::newRow("tallest sheet") << 0 << false << true << 0 << 654 * 8;
        // A 24-pixel header takes away one row: 653 rows, 5224 files.
        QTest::newRow("header band costs a row") << 24 << false << true << 0 << 653 * 8;
        QTest::newRow("rows per sheet") << 0 << false << true << 4 << 4 * 8;
        // Asking for 1000 rows still gives 654, since the height limit caps the row setting.
        QTest::newRow("more rows than fit") << 0 << false << true << 1000 << 654 * 8;
        // The caption height is not pinned down here, so only the bounds below are checked.
        QTest::newRow("captions make rows taller") << 0 << true << true << 0 << -1;
    }

    void filesPerSheet()
    {
        QFETCH(int, headerPixels);
        QFETCH(bool, captions);
        QFETCH(bool, paging);
        QFETCH(int, rowsPerSheet);
        QFETCH(int, expected);

        SheetOptions options = smallSheet();
        options.width = 1000;
        options.sides = 100;
        options.columns = 8;
        if (headerPixels > 0) {
            options.header = QStringLiteral("Holiday");
            options.headerFont.setPixelSize(headerPixels);
        }
        if (captions)
            options.captions = CaptionKind::FileName;
        ExtraOptions extras;
        extras.paging = paging;
        extras.rowsPerSheet = rowsPerSheet;

        // 10000 files are more than any paged sheet holds, so the limits decide the count; with
        // paging off the whole run goes on one sheet.
        const int perSheet = FilesPerSheet(options, extras, 10000);
        if (expected >= 0)
            QCOMPARE(perSheet, expected);
        if (!paging)
            return;
        // A paged sheet always holds whole rows.
        QCOMPARE(perSheet % options.columns, 0);
        QVERIFY(SheetLayoutFor(options, perSheet).height <= SheetLayout::MaxHeight);
        // One more row must overflow only when the height, not the row setting, set the count:
        // either no row setting is given or more rows were asked for than fit.
        if (rowsPerSheet == 0 || rowsPerSheet * options.columns > perSheet)
            QVERIFY(SheetLayoutFor(options, perSheet + options.columns).height > SheetLayout::MaxHeight);
        // A count that fits must also not be refused for paging.
        QVERIFY(PagedRefusal(options, extras, 10000).isEmpty());
    }

    void split_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<QString>("slices");

        // An empty run still gives one slice of no files.
        QTest::newRow("no files") << 0 << 6 << "0:0";
        QTest::newRow("less than a sheet") << 4 << 6 << "0:4";
        QTest::newRow("exact fit") << 12 << 6 << "0:6 6:6";
        QTest::newRow("one over") << 13 << 6 << "0:6 6:6 12:1";
        // When one sheet holds the whole run there is a single slice.
        QTest::newRow("every file on one sheet") << 13 << 13 << "0:13";
    }

    void split()
    {
        QFETCH(int, files);
        QFETCH(int, perSheet);
        QFETCH(QString, slices);
        QCOMPARE(slicesText(SplitIntoSheets(files, perSheet)), slices);
    }

    void sheetPath_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");

        // Sheet n after the first gets "-(n+1)" before the last extension.
        QTest::newRow("first sheet keeps its name") << "/out/Sheet.jpg" << 0 << "/out/Sheet.jpg";
        QTest::newRow("second") << "/out/Sheet.jpg" << 1 << "/out/Sheet-2.jpg";
        QTest::newRow("tenth") << "/out/Sheet.jpg" << 9 << "/out/Sheet-10.jpg";
        QTest::newRow("last extension only") << "/out/a.b.jpeg" << 2 << "/out/a.b-3.jpeg";
        QTest::newRow("no extension") << "Sheet" << 1 << "Sheet-2";
        // A dot in a folder name is not taken for an extension.
        QTest::newRow("dot in the folder") << "/x.y/Sheet" << 1 << "/x.y/Sheet-2";
    }

    void sheetPath()
    {
        QFETCH(QString, first);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(SheetPath(first, index), expected);
    }

    // Every sheet is what composing its files alone, numbered on from the
    // sheets before it, gives.
    void composeSheets_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("paging");
        QTest::addColumn<int>("rowsPerSheet");
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("heights");

        // 7 files in 3 columns make 3 rows: 100 x 3 + 80 = 380.
        QTest::newRow("paging off") << 3 << false << 0 << 7 << QList<int>{380};
        QTest::newRow("paging on, run fits") << 3 << true << 0 << 7 << QList<int>{380};
        // One row per sheet gives slices of 3, 3 and 1 files, each sheet 180 high.
        QTest::newRow("one row per sheet") << 3 << true << 1 << 7 << QList<int>{180, 180, 180};
        QTest::newRow("R rows exactly") << 3 << true << 2 << 6 << QList<int>{280};
        QTest::newRow("one row over R") << 3 << true << 2 << 7 << QList<int>{280, 180};
        // One column of 300-pixel cells: 218 rows make the tallest sheet.
        QTest::newRow("tallest sheet exactly") << 1 << true << 0 << 218 << QList<int>{65480};
        // 218 x 300 + 80 = 65480; the 219th file spills onto a second sheet of one 300-pixel row,
        // 380 high.
        QTest::newRow("one row over the tallest") << 1 << true << 0 << 219 << QList<int>{65480, 380};
    }

    void composeSheets()
    {
        QFETCH(int, columns);
        QFETCH(bool, paging);
        QFETCH(int, rowsPerSheet);
        QFETCH(int, files);
        QFETCH(QList<int>, heights);

        SheetOptions options = smallSheet();
        options.columns = columns;
        ExtraOptions extras;
        extras.paging = paging;
        extras.rowsPerSheet = rowsPerSheet;
        const QStringList run = this->files(files);

        SinkLog log;
        const PagedResult result = ComposeSheets(run, options, extras, {}, log.sink());
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QVERIFY(!result.stopped);
        QCOMPARE(result.sheets, heights.size());
        QCOMPARE(log.sheets.size(), heights.size());

        // next is where the following slice must start, so the slices have to be in order, without
        // gaps, and cover the whole run.
        int next = 0;
        for (const PagedSheet &page : std::as_const(log.sheets)) {
            QCOMPARE(page.count, heights.size());
            QCOMPARE(page.slice.first, next);
            QCOMPARE(page.sheet.height(), heights.at(page.index));
            QCOMPARE(page.records.size(), page.slice.count);
            next += page.slice.count;

            SheetOptions alone = options;
            // Composing alone from firstNumber = slice.first + 1 gives the numbers the paged sheet
            // must show, e.g. 4 for a slice starting at 3.
            alone.firstNumber = page.slice.first + 1;
            TMapRecs records;
            const ComposeResult expected =
                ComposeIndex(run.mid(page.slice.first, page.slice.count), alone, records, {});
            // The images must be equal pixel for pixel, and the map records must match one for
            // one.
            QVERIFY(page.sheet == expected.sheet);
            QCOMPARE(page.records, records);
        }
        QCOMPARE(next, files);
    }

    // The second sheet of a run numbers its first thumbnail 4, not 1.
    void numbersGoOnAcrossSheets()
    {
        ExtraOptions extras;
        extras.paging = true;
        extras.rowsPerSheet = 1;
        SinkLog log;
        ComposeSheets(files(6), smallSheet(), extras, {}, log.sink());
        QCOMPARE(log.sheets.size(), 2);
        TMapRecs records;
        // These are the same three files numbered from 1, so the images can differ only in their
        // numbers.
        const QImage numberedFromOne = ComposeIndex(files(6).mid(3), smallSheet(), records, {}).sheet;
        QVERIFY(log.sheets.at(1).sheet != numberedFromOne);
    }

    void runEnds_data()
    {
        QTest::addColumn<int>("stopAfterSheets"); // -1: never
        QTest::addColumn<int>("sinkFailsAt");     // -1: never
        QTest::addColumn<bool>("paging");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("error");

        // The sink throws on index 1, so only the first sheet counts and the thrown message
        // becomes the result's error.
        QTest::newRow("sink fails on the second sheet") << -1 << 1 << true << 1 << false << "disk full";
        // The stop is asked for once one sheet has been taken, so the run ends with one sheet and
        // stopped set.
        QTest::newRow("stop during the second sheet") << 1 << -1 << true << 1 << true << "";
        // 219 one-column rows are 219 x 300 + 80 = 65780 pixels, over the limit, so no sheet is
        // delivered at all.
        QTest::newRow("too tall without paging") << -1 << -1 << false << 0 << false
                                                 << "The index picture would be 65780 pixels high";
    }

    void runEnds()
    {
        QFETCH(int, stopAfterSheets);
        QFETCH(int, sinkFailsAt);
        QFETCH(bool, paging);
        QFETCH(int, sheets);
        QFETCH(bool, stopped);
        QFETCH(QString, error);

        SheetOptions options = smallSheet();
        options.columns = 1;
        ExtraOptions extras;
        extras.paging = paging;
        // With one row of one column, each file is its own sheet, so 3 files give 3 sheets.
        extras.rowsPerSheet = paging ? 1 : 0;
        int reached = 0;
        ComposeCallbacks callbacks;
        // reached rises only after the sink returns, so the stop follows the sheets that were
        // actually taken.
        callbacks.stopRequested = [&] { return stopAfterSheets >= 0 && reached >= stopAfterSheets; };
        const SheetSink sink = [&](const PagedSheet &page) {
            if (page.index == sinkFailsAt)
                throw PictoloomError(QStringLiteral("disk full"));
            ++reached;
        };
        const PagedResult result = ComposeSheets(files(paging ? 3 : 219), options, extras, callbacks, sink);
        QCOMPARE(result.sheets, sheets);
        QCOMPARE(reached, sheets);
        QCOMPARE(result.stopped, stopped);
        // Only the start of the error is compared, since the message may go on after it.
        QVERIFY2(error.isEmpty() ? result.error.isEmpty() : result.error.startsWith(error), qPrintable(result.error));
    }

    // The captions handed to a document lie where the sheet draws them,
    // counted from each sheet's own first cell.
    void captionsWhereTheSheetDrawsThem()
    {
        SheetOptions options = smallSheet();
        options.captions = CaptionKind::FileName;
        ExtraOptions extras;
        extras.paging = true;
        // Rows of 3 cells give sheets of 3 and 2 files.
        extras.rowsPerSheet = 1;
        const QStringList run = files(5);
        SinkLog log;
        ComposeSheets(run, options, extras, {}, log.sink());
        QCOMPARE(log.sheets.size(), 2);

        const PagedSheet &second = log.sheets.at(1);
        const SheetCaptions captions = CaptionsFor(run, options, second.slice);
        QCOMPARE(captions.size(), 2);
        // Boxes are counted from each sheet's own first cell, so the second sheet's first box
        // equals the first sheet's.
        QCOMPARE(captions.at(0).box, CaptionsFor(run, options, log.sheets.at(0).slice).at(0).box);
        for (int i = 0; i < captions.size(); ++i) {
            // The second slice starts at file 3, so caption i names run.at(3 + i).
            QCOMPARE(captions.at(i).text, QFileInfo(run.at(3 + i)).fileName());
            QVERIFY(second.sheet.rect().contains(captions.at(i).box));
            // A dark pixel inside the box shows that the sheet drew the caption text there.
            QVERIFY(anyPixel(second.sheet, captions.at(i).box, [](QColor c) { return c.value() < 100; }));
        }
        options.captions = CaptionKind::None;
        QVERIFY(CaptionsFor(run, options, second.slice).isEmpty());
    }

    // Where each sheet of a run goes, and which neighbours its page links;
    // the only sheet of a run gets the classic page.
    void savedSheet_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("jpeg");
        QTest::addColumn<QString>("previous"); // page names; empty: no link
        QTest::addColumn<QString>("next");

        QTest::newRow("only sheet") << 0 << 1 << "Sheet.jpg" << "" << "";
        // Page names are the sheet's JPEG name with "_index.html" in place of ".jpg".
        QTest::newRow("first of three") << 0 << 3 << "Sheet.jpg" << "" << "Sheet-2_index.html";
        QTest::newRow("middle of three") << 1 << 3 << "Sheet-2.jpg" << "Sheet_index.html" << "Sheet-3_index.html";
        QTest::newRow("last of three") << 2 << 3 << "Sheet-3.jpg" << "Sheet-2_index.html" << "";
    }

    void savedSheet()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, jpeg);
        QFETCH(QString, previous);
        QFETCH(QString, next);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PagedSheet sheet;
        sheet.index = index;
        sheet.count = count;
        sheet.sheet = QImage(200, 100, QImage::Format_RGB32);
        sheet.sheet.fill(Qt::white);
        sheet.records = {TMapRec{5, 5, 90, 90, m_pictures.first(), 820, 620}};

        // The first sheet's path is always passed; the function derives this sheet's own name from
        // its index.
        const QString page = MapPage::SavePagedSheet(dir.filePath(QStringLiteral("Sheet.jpg")), sheet.index, sheet.count,
                                                             sheet.sheet, 80, &sheet.records);
        const QString jpegPath = dir.filePath(jpeg);
        QVERIFY(QFile::exists(jpegPath));
        // The returned path is the page that belongs to the sheet's JPEG.
        QCOMPARE(page, MapPage::pagePath(jpegPath));
        MapPage::PageLinks links;
        if (!previous.isEmpty())
            links.previous = dir.filePath(previous);
        if (!next.isEmpty())
            links.next = dir.filePath(next);
        // The page must match, byte for byte, the page built with just the expected neighbour
        // links.
        QCOMPARE(readAll(page), MapPage::pageBytes(jpegPath, 200, sheet.records, links));
        // Only the JPEG and its page are written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }
};

QTEST_MAIN(TestSheetPaging)
#include "tst_sheetpaging.moc"
