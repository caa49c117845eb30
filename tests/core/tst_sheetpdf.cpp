/*
 * Tests SheetPdf, which gathers sheet images through addSheet and writes a PDF on finish. The
 * result is read back with poppler's pdfinfo, pdftoppm and pdftotext, as a reader would see it.
 * The tests cover page size, orientation and margin, where a sheet is scaled and placed, and
 * captions that can be selected as text but are not painted over the sheet. They also check the
 * error raised when the file cannot be created. Every test is skipped when the tools are missing.
 */
#include "error.h"
#include "pdf/sheetpdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The documents are read back with poppler's tools, as a reader would see them.
namespace {

// Gives empty output when the tool times out after 60 seconds or exits with an error, so a failure
// shows up as an empty field or a null image.
QByteArray run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

QString pdfInfo(const QString &pdf, const char *field)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    // MultilineOption lets ^ and $ match a single "Field: value" line of pdfinfo's output.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// The first page at 72 dots per inch: one pixel per point.
QImage firstPage(const QString &pdf, const QString &folder)
{
    const QString prefix = folder + QStringLiteral("/page");
    // With -singlefile the picture is written as prefix.png, with no page number added to the
    // name.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

QImage solidSheet(int width, int height, QColor colour)
{
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(colour);
    return sheet;
}

// Allows up to 39 in each channel, so small colour shifts from rendering still match.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

constexpr double PointsPerMm = 72.0 / 25.4;

} // namespace

class TestSheetPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *tool : {"pdfinfo", "pdftoppm", "pdftotext"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("poppler-utils is not installed");
    }

    void pages_data()
    {
        QTest::addColumn<PdfPageSettings>("settings");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QSize>("sheetSize");
        QTest::addColumn<QString>("pageSize"); // as pdfinfo gives it, in points
        QTest::addColumn<QRect>("printed");    // where the sheet lands on page 1, in points

        using S = PdfPageSettings;
        // A4 is 595 x 842 points in whole points; 10 mm are 28.35 points.
        QTest::newRow("A4 portrait, wide sheet") << S{} << 1 << QSize(1500, 900) << "595 x 842 pts (A4)"
                                                 << QRect(28, 28, 538, 323);
        // Landscape gives 842 - 56.7 = 785 points of width, so the sheet is 785 x 471.
        QTest::newRow("A4 landscape, three sheets")
            << S{S::Size::A4, S::Orientation::Landscape, 10.0} << 3 << QSize(1500, 900)
            << "842 x 595 pts (A4)" << QRect(28, 28, 785, 471);
        // No margin: the sheet spans the full 612 points, so 1000 x 500 becomes 612 x 306.
        QTest::newRow("Letter, no margin") << S{S::Size::Letter, S::Orientation::Portrait, 0.0} << 2
                                           << QSize(1000, 500) << "612 x 792 pts (letter)" << QRect(0, 0, 612, 306);
        // Taller than the printable height: it fits the height instead.
        QTest::newRow("tall sheet fits the height")
            << S{S::Size::A4, S::Orientation::Portrait, 20.0} << 1 << QSize(500, 2000)
            << "595 x 842 pts (A4)" << QRect(57, 57, 182, 728);
    }

    void pages()
    {
        QFETCH(PdfPageSettings, settings);
        QFETCH(int, sheets);
        QFETCH(QSize, sheetSize);
        QFETCH(QString, pageSize);
        QFETCH(QRect, printed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("print.pdf"));
        SheetPdf pdf(path, settings);
        for (int i = 0; i < sheets; ++i)
            pdf.addSheet(solidSheet(sheetSize.width(), sheetSize.height(), QColor(200, 30, 30)));
        // pages counts the sheets added, yet nothing is on disk until finish.
        QCOMPARE(pdf.pages(), sheets);
        QVERIFY(!QFile::exists(path));
        pdf.finish();

        QCOMPARE(pdfInfo(path, "Pages").toInt(), sheets);
        QCOMPARE(pdfInfo(path, "Page size"), pageSize);

        const QImage page = firstPage(path, dir.path());
        QVERIFY(!page.isNull());
        const QColor red(200, 30, 30);
        // Two points in from each edge of the sheet it is red, two points out white.
        const QRect inside = printed.adjusted(2, 2, -2, -2);
        for (const QPoint corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            QVERIFY2(near(page.pixelColor(corner), red), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        const QRect outside = printed.adjusted(-2, -2, 2, 2);
        for (const QPoint corner : {outside.topLeft(), outside.topRight(), outside.bottomLeft(), outside.bottomRight()})
            if (page.rect().contains(corner))
                QVERIFY2(near(page.pixelColor(corner), Qt::white),
                         qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    }

    // The names are in the page's text where the sheet shows them, and the
    // page still looks like the sheet.
    void captionsAreSelectableText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("captions.pdf"));
        const QColor blue(30, 30, 200);
        const SheetCaptions captions{{QRect(20, 200, 160, 16), QStringLiteral("IMG_0001.jpg")},
                                     {QRect(220, 200, 160, 16), QStringLiteral("Garden party (2).JPG")},
                                     {QRect(420, 200, 160, 16), QString::fromUtf8("Čapek–Ørsted.jpg")}};
        SheetPdf pdf(path, PdfPageSettings{});
        pdf.addSheet(solidSheet(600, 300, blue), captions);
        // A second sheet without captions goes into the same document.
        pdf.addSheet(solidSheet(600, 300, blue));
        pdf.finish();

        const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
        for (const SheetCaption &caption : captions)
            QVERIFY2(text.contains(caption.text), qPrintable(text));

        // 600 sheet pixels over 538.6 points: a caption box starts 0.9 points per pixel in.
        const QImage page = firstPage(path, dir.path());
        // 595.276 is the exact A4 width in points.
        const double scale = (595.276 - 2 * 10 * PointsPerMm) / 600;
        const QPoint origin(qRound(10 * PointsPerMm), qRound(10 * PointsPerMm));
        for (const SheetCaption &caption : captions) {
            const QRect box(origin + QPoint(qRound(caption.box.x() * scale), qRound(caption.box.y() * scale)),
                            QSize(qRound(caption.box.width() * scale), qRound(caption.box.height() * scale)));
            // Every pixel of each box is still the sheet's blue, so the caption text is not
            // visibly painted.
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    QVERIFY2(near(page.pixelColor(x, y), blue), "a caption shows through the sheet");
        }
    }

    void unwritablePlace()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("missing/print.pdf"));
        SheetPdf pdf(path, PdfPageSettings{});
        pdf.addSheet(solidSheet(100, 100, Qt::gray));
        QString message;
        try {
            pdf.finish();
        } catch (const PictoloomError &error) {
            message = error.message();
        }
        const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(path);
        // The message must go on past the prefix with the reason.
        QVERIFY2(message.startsWith(prefix) && message.size() > prefix.size(), qPrintable(message));
    }
};

QTEST_MAIN(TestSheetPdf)
#include "tst_sheetpdf.moc"
