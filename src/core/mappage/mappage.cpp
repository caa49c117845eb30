#include "mappage/mappage.h"

#include "mappage/maplink.h"
#include "paths/atomicfile.h"
#include "paths/fileprobe.h"
#include "paths/pathrules.h"

#include <QStringList>

namespace MapPage {

namespace {

// 64-bit so that a far-off rectangle cannot overflow its right or bottom edge.
QString number(qint64 value)
{
    return QString::number(value);
}

QString fixedHead()
{
    static const char *const pieces[] = {
        "<!DOCTYPE html>",
        "<html>",
        "<head>",
        "",
        "<title>Created by Pictoloom</title>",
        "",
        // Browsers follow the UTF-16 byte-order mark of the page (pageBytes),
        // not this line; it stays, so pages keep their bytes from version to version.
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "",
        "<script language=\"javascript\" type=\"text/javascript\">",
        "function NewWindow(myref,w,h){",
        "LeftOffset=(screen.width)?(screen.width-w)/2:100;"
        "TopOffset=(screen.height)?(screen.height-h)/2:100;",
        "settings='width='+w+',height='+h+',top='+TopOffset+',left='+LeftOffset+"
        "',scrollbars=no,location=no,status=no,menubar=no,toolbar=no,resizable=yes';",
        "return window.open(myref,'mywin',settings).focus();}",
        "</script>",
    };
    QStringList lines;
    for (const char *piece : pieces)
        lines += QLatin1String(piece);
    // A bare CR inside the head, CR LF between entries (pageBytes): the page's
    // fixed bytes, on purpose; browsers take both as line ends.
    return lines.join(QLatin1Char('\r'));
}

// Texts are joined rather than filled in with QString::arg(), which would
// take a "%1" inside an encoded link for a place-holder.
// One link to a neighbour's page, relative to this page's folder.
QString neighbourLink(const QString &folder, const QString &page, const char *text)
{
    return QLatin1String("<a href=\"") + MapLink::escapeHtmlAttribute(MapLink::linkFor(folder, page))
        + QLatin1String("\">") + QLatin1String(text) + QLatin1String("</a>");
}

// Fixed to the window's top-right corner and above the sheet, which the style
// rule lifts out of the page's flow.
QString neighbourLinks(const QString &folder, const PageLinks &links)
{
    QStringList anchors;
    if (!links.previous.isEmpty())
        anchors += neighbourLink(folder, links.previous, "previous");
    if (!links.next.isEmpty())
        anchors += neighbourLink(folder, links.next, "next");
    return QLatin1String("<div id=\"pages\" style=\"position:fixed;top:8px;right:8px;z-index:1;"
                         "background:#fff;padding:2px 6px\">")
        + anchors.join(QLatin1String(" | ")) + QLatin1String("</div>");
}

QStringList pageEntries(const QString &jpegPath, int32_t sheetWidth, const TMapRecs &records, const PageLinks &links)
{
    const QString absoluteJpeg = absolutePath(jpegPath);
    const QString folder = PathRules::folderPart(absoluteJpeg);
    const QString pictureSource =
        MapLink::escapeHtmlAttribute(MapLink::encodeUrlPath(PathRules::fileNamePart(absoluteJpeg)));

    QStringList entries;
    entries += fixedHead();
    entries += QLatin1String("<style type=\"text/css\">img {position:absolute;left:50%;margin-left:-")
        + number(sheetWidth / 2) + QLatin1String("px;top:-10px } </style>\r</head>\r<body>");
    entries += QLatin1String("<div style=\"text-align: center\"><img src=\"") + pictureSource
        + QLatin1String("\" width=\"") + number(sheetWidth)
        + QLatin1String("\"  alt=\"Pictoloom\" usemap=\"#magic\" border=\"0\" /></div>");
    entries += QString();
    entries += QLatin1String("<map id=\"magic\" name=\"magic\">");
    for (const TMapRec &record : records) {
        const QString link = MapLink::escapeHtmlAttribute(MapLink::linkFor(folder, record.FileName));
        entries += QLatin1String("<area shape=\"rect\" coords=\"") + number(record.Left)
            + QLatin1Char(',') + number(record.Top) + QLatin1Char(',')
            + number(qint64(record.Left) + record.Width) + QLatin1Char(',')
            + number(qint64(record.Top) + record.Height) + QLatin1String("\" title=\"") + link
            + QLatin1String("\" onclick=\"NewWindow('") + link + QLatin1String("','")
            + number(record.PopupWidth) + QLatin1String("','") + number(record.PopupHeight)
            + QLatin1String("')\"/>");
    }
    if (!links.isEmpty())
        entries += neighbourLinks(folder, links);
    entries += QLatin1String("</map>\r</body>\r</html>");
    return entries;
}

void appendUtf16Le(QByteArray &bytes, const QString &text)
{
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
}

} // namespace

QString pageFileName(const QString &jpegPath)
{
    const QString name = PathRules::fileNamePart(jpegPath);
    return name.chopped(PathRules::extensionOf(name).size()) + QLatin1String("_index.html");
}

QString pagePath(const QString &jpegPath)
{
    const QString absoluteJpeg = absolutePath(jpegPath);
    return PathRules::folderPart(absoluteJpeg) + pageFileName(absoluteJpeg);
}

QByteArray pageBytes(const QString &jpegPath, int32_t sheetWidth, const TMapRecs &records, const PageLinks &links)
{
    QByteArray bytes("\xff\xfe", 2);
    const QString crLf = QStringLiteral("\r\n");
    const QStringList entries = pageEntries(jpegPath, sheetWidth, records, links);
    for (const QString &entry : entries) {
        appendUtf16Le(bytes, entry);
        appendUtf16Le(bytes, crLf);
    }
    return bytes;
}

QString MakeMapFile(const QString &jpegPath, int32_t sheetWidth, const TMapRecs &records, const PageLinks &links)
{
    const QString path = pagePath(jpegPath);
    const QByteArray bytes = pageBytes(jpegPath, sheetWidth, records, links);

    // A failure at any step leaves an older page untouched.
    WriteFileAtomically(path, bytes);
    return path;
}

} // namespace MapPage
