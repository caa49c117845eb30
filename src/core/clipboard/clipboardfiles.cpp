/*
 * Turns clipboard contents into local file paths. It tries a URL list first, then the GNOME and
 * MATE copied-files formats, then plain text that starts with the Nautilus marker. Each entry goes
 * through localPathFromUrl, and appendLocal drops any entry that yields an empty path.
 */
#include "clipboard/clipboardfiles.h"

#include "paths/fileprobe.h"

#include <QMimeData>
#include <QUrl>

namespace {

const QString GnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString MateCopiedFiles = QStringLiteral("x-special/mate-copied-files");
const QString NautilusMarker = QStringLiteral("x-special/nautilus-clipboard");

void appendLocal(QStringList &paths, const QUrl &url)
{
    const QString path = localPathFromUrl(url);
    if (!path.isEmpty())
        paths.append(path);
}

// "copy" or "cut" on the first line, then one URI per line.
QStringList fromCopiedFilesLines(QList<QByteArray> lines)
{
    if (!lines.isEmpty()) {
        const QByteArray verb = lines.first().trimmed();
        // The verb line is optional; when it is absent, the first line is read as a URI.
        if (verb == "copy" || verb == "cut")
            lines.removeFirst();
    }
    QStringList paths;
    for (const QByteArray &line : std::as_const(lines)) {
        const QByteArray uri = line.trimmed();
        // Blank lines and lines starting with '#' are skipped.
        if (!uri.isEmpty() && !uri.startsWith('#'))
            appendLocal(paths, QUrl::fromEncoded(uri));
    }
    return paths;
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QByteArray text = bytes;
    // Some senders end the payload with a NUL.
    while (text.endsWith('\0'))
        text.chop(1);
    // This splits on '\n' only; a '\r' left by CRLF endings is removed later by trimmed().
    return text.split('\n');
}

} // namespace

QStringList clipboardFilePaths(const QMimeData *data)
{
    if (!data)
        return {};
    // When URLs are present, no other format is read, even if it lists different files.
    if (data->hasUrls()) {
        QStringList paths;
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls)
            appendLocal(paths, url);
        return paths;
    }
    for (const QString &format : {GnomeCopiedFiles, MateCopiedFiles}) {
        if (data->hasFormat(format))
            return fromCopiedFilesLines(linesOf(data->data(format)));
    }
    if (data->hasText()) {
        const QString text = data->text();
        if (text.startsWith(NautilusMarker)) {
            QList<QByteArray> lines = linesOf(text.toUtf8());
            // The split always yields at least one line, so removing the marker line is always
            // possible; a verb line after it is handled as in the other formats.
            lines.removeFirst();
            return fromCopiedFilesLines(lines);
        }
    }
    return {};
}
