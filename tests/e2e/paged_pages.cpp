// Saves a run of three sheets with their pages, plus probe copies of the
// first and the middle page that report the links to the neighbouring pages
// as the browser sees them, and checks the reports. Driven by
// paged_pages_in_browser.sh:
//   paged_pages write <folder>                 prints the probe pages' URLs, one a line
//   paged_pages check <folder> <index> <dom>   exits non-zero on any mismatch

#include "compose/sheetpaging.h"
#include "error.h"
#include "mappage/pagedsave.h"
#include "picture/jpegcodec.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>

#include <cstdio>

namespace {

// A blank and a "#" in the name: the links must be encoded to lead anywhere.
QString firstSheet(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Shoot #1.jpg"));
}

QString probePath(const QString &folder, int index)
{
    return QDir(folder).filePath(QStringLiteral("probe-%1.html").arg(index + 1));
}

// Reports every neighbour link: its text, where it leads, and whether a click
// at its middle reaches it rather than the sheet below.
const char probeScript[] = R"js(
<script>
(function () {
  var out = document.createElement('pre');
  out.id = 'probe';
  var lines = [];
  var links = document.querySelectorAll('#pages a');
  lines.push('LINKS ' + links.length);
  for (var i = 0; i < links.length; ++i) {
    var box = links[i].getBoundingClientRect();
    var hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    lines.push(['LINK', links[i].textContent, encodeURIComponent(links[i].href),
                hit === links[i] ? 'clickable' : 'covered'].join(' '));
  }
  out.textContent = lines.join('\n') + '\nEND\n';
  document.body.appendChild(out);
})();
</script>
)js";

int write(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return 1;
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString source = QDir(folder).filePath(QStringLiteral("picture.jpg"));
    QFile sourceFile(source);
    if (!sourceFile.open(QIODevice::WriteOnly) || sourceFile.write(JpegCodec::encode(picture, 90)) <= 0)
        return 1;
    sourceFile.close();

    // Sheets wider than the browser's window, so the links lie over them.
    SheetOptions options;
    options.width = 1500;
    options.columns = 3;
    options.sides = 0;
    options.defaultImage = source;
    ExtraOptions extras;
    extras.paging = true;
    extras.rowsPerSheet = 1;
    QStringList pages;
    const PagedResult result =
        ComposeSheets(QStringList(7, source), options, extras, {}, [&](const PagedSheet &sheet) {
            pages += MapPage::SavePagedSheet(firstSheet(folder), sheet.index, sheet.count, sheet.sheet, 80,
                                             &sheet.records);
        });
    if (!result.error.isEmpty() || pages.size() != 3) {
        std::fprintf(stderr, "FAIL: %d pages written: %s\n", int(pages.size()), qPrintable(result.error));
        return 1;
    }
    // Each probe is its page byte for byte with the script after it, in the
    // same folder so that its relative links resolve the same way.
    QStringEncoder toUtf16Le(QStringConverter::Utf16LE);
    for (int index : {0, 1}) {
        QFile page(pages.at(index));
        QFile probe(probePath(folder, index));
        if (!page.open(QIODevice::ReadOnly) || !probe.open(QIODevice::WriteOnly))
            return 1;
        probe.write(page.readAll() + QByteArray(toUtf16Le(QString::fromLatin1(probeScript))));
        std::printf("%s\n", qPrintable(QUrl::fromLocalFile(probePath(folder, index)).toString(QUrl::FullyEncoded)));
    }
    return 0;
}

int check(const QString &folder, int index, const QString &domPath)
{
    QFile domFile(domPath);
    if (!domFile.open(QIODevice::ReadOnly))
        return 1;
    const QRegularExpressionMatch block =
        QRegularExpression(QStringLiteral("<pre id=\"probe\">(.*)END\n</pre>"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(QString::fromUtf8(domFile.readAll()));
    if (!block.hasMatch()) {
        std::fprintf(stderr, "FAIL: the probe reported nothing (script broken or page not loaded)\n");
        return 1;
    }
    QStringList expected;
    const auto link = [&](const char *text, int neighbour) {
        const QString page = MapPage::pagePath(SheetPath(firstSheet(folder), neighbour));
        expected += QStringLiteral("LINK %1 %2 clickable").arg(QLatin1String(text), page);
    };
    if (index > 0)
        link("previous", index - 1);
    link("next", index + 1);
    expected.prepend(QStringLiteral("LINKS %1").arg(expected.size()));

    QStringList reported;
    for (const QString &line : block.captured(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() == 4) // the link's URL, as the file it opens
            fields[2] = QUrl(QUrl::fromPercentEncoding(fields[2].toLatin1())).toLocalFile();
        reported += fields.join(QLatin1Char(' '));
    }
    int failures = 0;
    for (qsizetype i = 0; i < std::max(expected.size(), reported.size()); ++i) {
        if (expected.value(i) != reported.value(i)) {
            std::fprintf(stderr, "FAIL: page %d: expected \"%s\", the browser reported \"%s\"\n", index + 1,
                         qPrintable(expected.value(i)), qPrintable(reported.value(i)));
            ++failures;
        }
    }
    for (const QString &line : expected)
        if (line.startsWith(QLatin1String("LINK ")) && !QFile::exists(line.section(QLatin1Char(' '), 2, -2))) {
            std::fprintf(stderr, "FAIL: %s leads to no page\n", qPrintable(line));
            ++failures;
        }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the sheets are drawn with fonts
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args.at(1) == QLatin1String("write"))
            return write(args.at(2));
        if (args.size() == 5 && args.at(1) == QLatin1String("check"))
            return check(args.at(2), args.at(3).toInt(), args.at(4));
    } catch (const PictoloomError &error) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(error.message()));
        return 1;
    }
    std::fprintf(stderr, "usage: paged_pages write <folder> | check <folder> <index> <dom>\n");
    return 2;
}
