#include "folderindexpage.h"

#include "paths/atomicfile.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"

#include <QFile>

namespace {

// A link to a file in the output folder, its bytes as they are on disk.
QByteArray href(const QString &relativePath)
{
    return LocalPath::toNative(relativePath).toPercentEncoding("/");
}

QByteArray text(const QString &plain)
{
    return plain.toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray folderIndexBytes(const QString &title, const QList<TreeFolder> &folders, bool pages)
{
    QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + text(title)
                      + "</title>\n</head>\n<body>\n<h1>" + text(title) + "</h1>\n<table>\n";
    for (const TreeFolder &folder : folders) {
        const QByteArray target = href(pages ? folder.name + QStringLiteral("_index.html")
                                             : folder.name + QStringLiteral(".jpg"));
        const QByteArray thumbnail = href(QStringLiteral("thumbnails/") + folder.name + QStringLiteral(".jpg"));
        const QString shown = folder.relative.isEmpty() ? QStringLiteral(".") : folder.relative;
        const QByteArray count = folder.files.size() == 1 ? QByteArray("1 picture")
                                                          : QByteArray::number(folder.files.size()) + " pictures";
        page += "<tr><td><a href=\"" + target + "\"><img src=\"" + thumbnail + "\" alt=\"\"></a></td>"
                + "<td><a href=\"" + target + "\">" + text(shown) + "</a></td><td>" + count + "</td></tr>\n";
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
    if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes)
        return;
    WriteFileAtomically(path, bytes);
}
