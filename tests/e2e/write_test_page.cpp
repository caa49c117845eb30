// Writes an image-map page over small generated images with awkward names
// (one a TIFF, which browsers download rather than show, so its area opens a
// JPEG rendering), plus a probe copy of it that clicks every area in the
// browser, and checks what the browser reported: each area opens, as a page
// of its own and as an image, a picture of its record's size. Driven by page_in_browser.sh:
//   write_test_page write <folder>        prints the probe page's URL
//   write_test_page check <folder> <dom>  exits non-zero on any mismatch

#include "compose/maprec.h"
#include "error.h"
#include "mappage/mappage.h"
#include "mappage/renderings.h"
#include "mappage/sheetwithpage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int sheetWidth = 321;
constexpr int sheetHeight = 123;

struct TestImage
{
    QString relativePath; // to the page's folder
    QSize size;
    bool tiff = false;    // written as TIFF data, else PNG
};

// The rendering the page links for the TIFF, named as a copy of it would be.
const QString tiffName = QStringLiteral("photo.tif");
const QString tiffRendering = QStringLiteral("photo.tif.jpg");

// Each image has its own size, so a link that opens the wrong file shows.
QList<TestImage> testImages()
{
    // Each name carries a character that has a meaning of its own in a URL, a path or HTML (space,
    // quote, &, #, %, ?, colon, <, backslash, non-ASCII), or climbs out of the folder with "..",
    // so any escaping slip in the page sends a link to the wrong file.
    const QStringList names = {
        QStringLiteral("plain.png"),
        QStringLiteral("sub dir/my photo.png"),
        QStringLiteral("it's.png"),
        QStringLiteral("a&b.png"),
        QStringLiteral("n#1.png"),
        QStringLiteral("100%20.png"),
        QStringLiteral("why?.png"),
        QStringLiteral("c:x/a:b.png"),
        QStringLiteral("say\"hi\" <b>.png"),
        QStringLiteral("back\\slash').png"),
        QString::fromUtf8("Café/日本.png"),
        QStringLiteral("../sibling/Deeper/UPPER.PNG"),
    };
    QList<TestImage> images;
    // Image i is (20 + i) by (10 + 2i), so "a&b.png" at index 3 is 23x16; no two images share a
    // width, which lets the check tell from the loaded size alone which file a link reached.
    for (qsizetype i = 0; i < names.size(); ++i)
        images += TestImage{names[i], QSize(20 + int(i), 10 + 2 * int(i))};
    // The TIFF comes last, at index 12, and its 41x27 size matches none of the PNGs, whose widths
    // run 20 to 31.
    images += TestImage{tiffName, QSize(41, 27), true};
    return images;
}

QString sheetPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromUtf8("Sheet #1 & 'co' ü.jpg"));
}

QString probePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("probe.html"));
}

// Records pair with testImages() by index, and check() relies on that pairing. Area n sits at left
// 20n, top 5, 18x18 (area 12 spans 240 to 258, inside the 321-wide sheet). Its pop-up is 300+n by
// 200+3n, so area 2 asks for 302x206. FileName is cleaned, so "../sibling/Deeper/UPPER.PNG"
// becomes a path beside the folder rather than inside it.
TMapRecs testRecords(const QString &folder)
{
    TMapRecs records;
    const QList<TestImage> images = testImages();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int n = int(i);
        records += TMapRec{n * 20, 5, 18, 18, QDir::cleanPath(QDir(folder).filePath(images[i].relativePath)),
                           300 + n, 200 + 3 * n};
        // Only the TIFF's record gets AutoPopup set.
        records.last().AutoPopup = images[i].tiff;
    }
    return records;
}

// The file an area opens and its pop-up size, as the page should give them.
TMapRec expectedArea(const QString &folder, const TMapRec &record, const TestImage &image)
{
    // PNG areas are expected to open their own file with the record's pop-up size, unchanged.
    if (!image.tiff)
        return record;
    TMapRec rendered = record;
    // The TIFF's area is expected to open the JPEG rendering in the sheet's rendering folder, with
    // a pop-up 20 larger than the picture each way: 61x47 instead of the record's 312x236.
    rendered.FileName = MapPage::renderingFolder(sheetPath(folder)) + tiffRendering;
    rendered.PopupWidth = image.size.width() + 20;
    rendered.PopupHeight = image.size.height() + 20;
    return rendered;
}

// Little-endian, low byte first: 0x0102 is written as 02 01.
void put16(QByteArray &out, quint16 v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

// The low half comes first, which keeps the whole value little-endian to match the "II" header.
void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xffff));
    put16(out, quint16(v >> 16));
}

// A baseline uncompressed RGB TIFF, little-endian, in one strip.
QByteArray tiffOf(const QImage &image)
{
    // RGB888 scanlines are padded to a multiple of four bytes. Copying only width*3 bytes per row
    // packs the strip tightly; at width 41 each row yields 123 of its 124 bytes.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    struct Entry
    {
        quint16 tag, type;
        quint32 count, value;
    };
    constexpr quint32 header = 8; // pixels right after it, then bits per sample, then the directory
    // For the 41x27 TIFF the pixels take 3321 bytes, so the bits-per-sample shorts start at 3329
    // and the directory at 3335.
    const quint32 bitsOffset = header + quint32(pixels.size());
    const quint32 ifdOffset = bitsOffset + 6;
    // The tags are in ascending order: width, height, bits per sample (three SHORTs, too many for
    // the four value bytes, hence the offset), compression 1 (none), photometric 2 (RGB), strip
    // offset, 3 samples per pixel, rows per strip equal to the height (one strip), and strip byte
    // count. Type 3 is SHORT and type 4 is LONG.
    const QList<Entry> entries{
        {256, 4, 1, quint32(rgb.width())},  {257, 4, 1, quint32(rgb.height())}, {258, 3, 3, bitsOffset},
        {259, 3, 1, 1},                     {262, 3, 1, 2},                      {273, 4, 1, header},
        {277, 3, 1, 3},                     {278, 4, 1, quint32(rgb.height())}, {279, 4, 1, quint32(pixels.size())},
    };
    // "II" marks little-endian, and '*' with the NUL is 42, the TIFF magic number.
    QByteArray out("II*\0", 4);
    put32(out, ifdOffset);
    out += pixels;
    // The three 8-bit sample sizes land exactly at bitsOffset, right after the pixels, as the
    // directory entry for tag 258 points there.
    for (int i = 0; i < 3; ++i)
        put16(out, 8);
    put16(out, quint16(entries.size()));
    for (const Entry &e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        if (e.type == 3 && e.count == 1)
            put32(out, e.value & 0xffff); // a SHORT sits in the first two bytes
        else
            put32(out, e.value);
    }
    // A next-directory offset of zero ends the chain after this single directory.
    put32(out, 0);
    return out;
}

// Replaces window.open by a recorder, clicks every area, loads each opened
// URL as a picture and reports everything, URI-encoded, in <pre id="probe">.
const char probeScript[] = R"js(
<script>
(function () {
  var out = document.createElement('pre');
  out.id = 'probe';
  var lines = [], pending = 0, opened = [], framesWaited = false;
  window.open = function (url, name, features) {
    opened.push([url, name, features]);
    return { focus: function () {} };
  };
  function finish() {
    if (pending === 0 && framesWaited)
      out.textContent = lines.join('\n') + '\nEND\n';
  }
  // Frames of downloads never report: give the others time to load.
  setTimeout(function () { framesWaited = true; finish(); }, 4000);
  var sheet = document.images[0];
  lines.push('SHEET ' + encodeURIComponent(sheet.src) + ' ' + sheet.getAttribute('width'));
  var areas = document.getElementsByTagName('area');
  lines.push('AREAS ' + areas.length);
  for (var i = 0; i < areas.length; ++i) {
    opened = [];
    areas[i].click();
    if (opened.length !== 1) {
      lines.push('AREA ' + i + ' opened ' + opened.length);
      continue;
    }
    var href = new URL(opened[0][0], document.baseURI).href;
    var index = lines.length;
    lines.push('');
    var img = document.createElement('img');
    (function (i, index, img, call, href) {
      var report = function (size) {
        lines[index] = ['AREA', i, encodeURIComponent(href), encodeURIComponent(call[0]),
                        encodeURIComponent(areas[i].title), encodeURIComponent(call[1]),
                        encodeURIComponent(call[2]), areas[i].coords, size].join(' ');
        --pending;
        finish();
      };
      img.onload = function () { report(img.naturalWidth + 'x' + img.naturalHeight); };
      img.onerror = function () { report('unreadable'); };
    })(i, index, img, opened[0], href);
    ++pending;
    img.src = href;
    document.body.appendChild(img);
    // As the pop-up opens it: a file the browser downloads instead of
    // showing never loads into a frame.
    var frame = document.createElement('iframe');
    (function (i, frame) {
      frame.onload = function () { lines.push('SHOWN ' + i); };
    })(i, frame);
    frame.src = href;
    document.body.appendChild(frame);
  }
  document.body.appendChild(out);
  finish();
})();
</script>
)js";

bool writeImage(const QString &path, const TestImage &test)
{
    QImage image(test.size, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    // mkpath creates the folders the name passes through, such as "sub dir", "Café" or
    // "../sibling/Deeper".
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (!test.tiff)
        return image.save(path, "PNG");
    QFile file(path);
    const QByteArray bytes = tiffOf(image);
    // This succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int write(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return 1;
    for (const TestImage &image : testImages()) {
        if (!writeImage(QDir::cleanPath(QDir(folder).filePath(image.relativePath)), image)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(image.relativePath));
            return 1;
        }
    }
    QImage sheet(sheetWidth, sheetHeight, QImage::Format_RGB888);
    sheet.fill(Qt::white);
    const TMapRecs records = testRecords(folder);
    // As SAVE writes them: the sheet, the TIFF's rendering and the page.
    const QString page = MapPage::SaveSheetWithPage(sheetPath(folder), sheet, 75, &records);
    QFile pageFile(page);
    QFile probe(probePath(folder));
    // Failing to open either file exits 1 without a message.
    if (!pageFile.open(QIODevice::ReadOnly) || !probe.open(QIODevice::WriteOnly))
        return 1;
    // The probe is the page byte for byte with the script after it, in the
    // same folder so that its relative links resolve the same way.
    QStringEncoder toUtf16Le(QStringConverter::Utf16LE);
    // The script is encoded as UTF-16LE before being appended to the page's bytes unchanged, so it
    // reads as part of the same document only if the page is UTF-16LE as well.
    probe.write(pageFile.readAll() + QByteArray(toUtf16Le(QString::fromLatin1(probeScript))));
    // FullyEncoded percent-encodes the space, '#', '&' and 'ü' in the sheet's folder, so the URL
    // prints as a single token.
    std::printf("%s\n", qPrintable(QUrl::fromLocalFile(probePath(folder)).toString(QUrl::FullyEncoded)));
    return 0;
}

QString decoded(const QString &field)
{
    // encodeURIComponent leaves only ASCII in a field, so toLatin1 loses nothing;
    // fromPercentEncoding then reads the bytes as UTF-8, turning "Caf%C3%A9" into "Café".
    return QUrl::fromPercentEncoding(field.toLatin1());
}

int check(const QString &folder, const QString &domPath)
{
    QFile domFile(domPath);
    if (!domFile.open(QIODevice::ReadOnly))
        return 1;
    const QString dom = QString::fromUtf8(domFile.readAll());
    // The script writes END only once every picture has reported and the timeout has passed. A
    // dump taken before that has no match here and fails as "reported nothing".
    const QRegularExpressionMatch block =
        QRegularExpression(QStringLiteral("<pre id=\"probe\">(.*)END\n</pre>"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(dom);
    if (!block.hasMatch()) {
        std::fprintf(stderr, "FAIL: the probe reported nothing (script broken or page not loaded)\n");
        return 1;
    }

    QStringList problems;
    const TMapRecs records = testRecords(folder);
    const QList<TestImage> images = testImages();
    // SkipEmptyParts drops the empty piece after the last newline.
    const QStringList lines = block.captured(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int areasSeen = 0;
    QSet<int> shown;
    for (const QString &line : lines) {
        // Splitting on spaces is sound because every free-text field went through
        // encodeURIComponent, which escapes spaces, and coords holds only digits and commas.
        const QStringList f = line.split(QLatin1Char(' '));
        if (f[0] == QLatin1String("SHEET")) {
            const QString file = QUrl(decoded(f.value(1))).toLocalFile();
            if (file != sheetPath(folder) || f.value(2) != QString::number(sheetWidth))
                problems += QStringLiteral("sheet: %1 width %2").arg(file, f.value(2));
        } else if (f[0] == QLatin1String("AREAS")) {
            if (f.value(1) != QString::number(records.size()))
                problems += QStringLiteral("%1 areas for %2 records").arg(f.value(1)).arg(records.size());
        } else if (f[0] == QLatin1String("SHOWN")) {
            // SHOWN lines come from frame loads and can arrive in any order, before or after their
            // area's line.
            shown.insert(f.value(1).toInt());
        } else if (f[0] == QLatin1String("AREA")) {
            const int i = f.value(1).toInt();
            ++areasSeen;
            // An "AREA i opened n" line has four fields, so an area that opened no window or
            // several lands here. It still counts towards areasSeen.
            if (f.size() != 9 || i < 0 || i >= records.size()) {
                problems += QStringLiteral("area %1: %2").arg(i).arg(line);
                continue;
            }
            const TMapRec rec = expectedArea(folder, records[i], images[i]);
            const QString what = QStringLiteral("area %1 (%2)").arg(i).arg(images[i].relativePath);
            const QString file = QUrl(decoded(f[2])).toLocalFile();
            if (file != rec.FileName)
                problems += what + QStringLiteral(": opens %1").arg(file);
            // f[3] is the URL exactly as handed to window.open, before it was resolved against the
            // page, and the area's title must equal it.
            if (decoded(f[4]) != decoded(f[3]))
                problems += what + QStringLiteral(": title %1").arg(decoded(f[4]));
            if (decoded(f[5]) != QLatin1String("mywin"))
                problems += what + QStringLiteral(": window %1").arg(decoded(f[5]));
            // The feature string must begin with the size followed by a comma, for example
            // "width=302,height=206," for area 2 or "width=61,height=47," for the TIFF.
            const QString size = QStringLiteral("width=%1,height=%2,").arg(rec.PopupWidth).arg(rec.PopupHeight);
            if (!decoded(f[6]).startsWith(size))
                problems += what + QStringLiteral(": pop-up %1").arg(decoded(f[6]));
            // Area coords are left, top, right, bottom; area 3 expects "60,5,78,23".
            const QString coords = QStringLiteral("%1,%2,%3,%4")
                                       .arg(rec.Left)
                                       .arg(rec.Top)
                                       .arg(rec.Left + rec.Width)
                                       .arg(rec.Top + rec.Height);
            if (f[7] != coords)
                problems += what + QStringLiteral(": coords %1").arg(f[7]);
            // The size expected is that of the generated image, not the pop-up. The TIFF's area
            // therefore passes only if its JPEG rendering decodes at 41x27, and "unreadable"
            // always fails.
            const QString loaded = QStringLiteral("%1x%2").arg(images[i].size.width()).arg(images[i].size.height());
            if (f[8] != loaded)
                problems += what + QStringLiteral(": picture %1").arg(f[8]);
        }
    }
    // A file the browser downloads instead of showing never loads into a frame, so a missing SHOWN
    // index means that area's link would not display in its pop-up.
    for (int i = 0; i < records.size(); ++i) {
        if (!shown.contains(i))
            problems += QStringLiteral("area %1 (%2): the browser does not show what it opens")
                            .arg(i)
                            .arg(images[i].relativePath);
    }
    // This catches areas with no line at all, whether the page has fewer of them or the script
    // stopped early.
    if (areasSeen != records.size())
        problems += QStringLiteral("%1 areas reported for %2 records").arg(areasSeen).arg(records.size());

    for (const QString &problem : problems)
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(problem));
    if (problems.isEmpty())
        std::printf("all %d areas open their pictures with their pop-up sizes\n", int(records.size()));
    return problems.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The QCoreApplication must exist before arguments() is called.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args[1] == QLatin1String("write"))
            return write(QDir::cleanPath(QDir::current().absoluteFilePath(args[2])));
        if (args.size() == 4 && args[1] == QLatin1String("check"))
            return check(QDir::cleanPath(QDir::current().absoluteFilePath(args[2])), args[3]);
    } catch (const PictoloomError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    // Exit code 2 for bad usage stays distinct from 1, which means a failed write or check.
    std::fprintf(stderr, "usage: write_test_page write <folder> | check <folder> <dom-file>\n");
    return 2;
}
