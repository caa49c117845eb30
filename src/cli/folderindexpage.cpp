/*
 * Builds the HTML index of an output folder of sheets and writes it only when its bytes change.
 * folderIndexBytes writes a heading with folder and picture totals, then one table row per folder.
 * Each row links both the thumbnail and the path to the folder's page, or to its sheet when there
 * are no pages. Every name passes through text or href before it enters the page. writeFolderIndex
 * first keeps only the folders whose sheet file exists, so the totals count those folders alone.
 */
#include "folderindexpage.h"

#include "paths/atomicfile.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"

#include <QFile>

namespace {

// A link to a file in the output folder, its bytes as they are on disk.
QByteArray href(const QString &relativePath)
{
    // The link uses the name's bytes in the local encoding, percent-encoded with "/" kept as it
    // is. For example, "a b/c" gives "a%20b/c", which resolves to the file's name on disk.
    return LocalPath::toNative(relativePath).toPercentEncoding("/");
}

QByteArray text(const QString &plain)
{
    // &, <, > and quotes are escaped before UTF-8 encoding, so a folder name or title cannot break
    // the markup.
    return plain.toHtmlEscaped().toUtf8();
}

// "1 picture", "2 pictures".
QByteArray counted(qsizetype count, const char *one, const char *many)
{
    // Only exactly 1 takes the singular; 0 gives "0 pictures".
    return QByteArray::number(count) + ' ' + (count == 1 ? one : many);
}

// Thumbnails of any shape in one column of one width, so the names line up;
// a sheet of few columns has large cells, which the index shows small.
const char *const Style = "<style>\n"
                          "body{font-family:sans-serif;margin:16px 24px}\n"
                          "table{border-collapse:collapse}\n"
                          "tr{border-bottom:1px solid #ddd}\n"
                          "td{padding:6px 16px 6px 0;vertical-align:middle}\n"
                          "td:first-child{width:136px;text-align:center}\n"
                          "td:last-child{text-align:right;white-space:nowrap;color:#555}\n"
                          "img{max-width:128px;max-height:128px;vertical-align:middle;border:0}\n"
                          "</style>\n";

} // namespace

QByteArray folderIndexBytes(const QString &title, const QList<TreeFolder> &folders, bool pages)
{
    // The total counts the pictures of the folders passed in, which for writeFolderIndex means
    // only folders with a sheet.
    qsizetype pictures = 0;
    for (const TreeFolder &folder : folders)
        pictures += folder.files.size();
    QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + text(title)
                      + "</title>\n" + Style + "</head>\n<body>\n<h1>" + text(title) + "</h1>\n<p>"
                      + counted(folders.size(), "folder", "folders") + ", "
                      + counted(pictures, "picture", "pictures") + "</p>\n<table>\n";
    for (const TreeFolder &folder : folders) {
        const QByteArray target = href(pages ? folder.name + QStringLiteral("_index.html")
                                             : folder.name + QStringLiteral(".jpg"));
        const QByteArray thumbnail = href(QStringLiteral("thumbnails/") + folder.name + QStringLiteral(".jpg"));
        // The root folder has an empty relative path and is shown as ".".
        const QString shown = folder.relative.isEmpty() ? QStringLiteral(".") : folder.relative;
        page += "<tr><td><a href=\"" + target + "\"><img src=\"" + thumbnail + "\" alt=\"\"></a></td>"
                + "<td><a href=\"" + target + "\">" + text(shown) + "</a></td><td>"
                + counted(folder.files.size(), "picture", "pictures") + "</td></tr>\n";
    }
    page += "</table>\n</body>\n</html>\n";
    return page;
}

void writeFolderIndex(const QString &outDir, const QString &title, const QList<TreeFolder> &folders, bool pages)
{
    QList<TreeFolder> made;
    for (const TreeFolder &folder : folders) {
        if (pathKind(outDir + QLatin1Char('/') + folder.name + QStringLiteral(".jpg")) == PathKind::File)
            made.append(folder);
    }
    const QString path = outDir + QStringLiteral("/index.html");
    const QByteArray bytes = folderIndexBytes(title, made, pages);
    QFile earlier(path);
    // An unchanged page is not rewritten, so its modification time stays as it was. A file that is
    // missing or unreadable fails this test and is written anew.
    if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes)
        return;
    WriteFileAtomically(path, bytes);
}
