/*
 * Removes sheets and pages left over from an earlier, longer run. removeEarlierLaterSheets walks
 * sheet indices upward from this run's count and asks isEarlierLaterSheet about each one. That
 * check reads the page beside the sheet through pageText and looks for its picture and its
 * previous link before the pair is unlinked.
 */
#include "mappage/earliersheets.h"

#include "compose/sheetpaging.h"
#include "error.h"
#include "mappage/maplink.h"
#include "mappage/mappage.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"
#include "paths/pathrules.h"
#include "picture/filebytes.h"

#include <unistd.h>

#include <cerrno>

namespace {

// A page's text, or empty when it is not a page as this program writes them
// (UTF-16LE after a byte-order mark).
QString pageText(const QString &pagePath)
{
    QByteArray bytes;
    try {
        bytes = readPictureFile(pagePath);
    } catch (const PictoloomError &) {
        return {};
    }
    // A missing mark or an odd byte count cannot be UTF-16 text, so such a page never matches.
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0)
        return {};
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

bool isEarlierLaterSheet(const QString &firstSheetPath, int index)
{
    const QString sheet = SheetPath(firstSheetPath, index);
    const QString page = MapPage::pagePath(sheet);
    if (pathKind(sheet) != PathKind::File || pathKind(page) != PathKind::File)
        return false;
    const QString text = pageText(page);
    const QString picture = QStringLiteral("<img src=\"")
        + MapLink::escapeHtmlAttribute(MapLink::encodeUrlPath(PathRules::fileNamePart(sheet)))
        + QLatin1Char('"');
    const QString previous = QStringLiteral("<a href=\"")
        + MapLink::escapeHtmlAttribute(MapLink::linkFor(
            PathRules::folderPart(page), MapPage::pagePath(SheetPath(firstSheetPath, index - 1))))
        + QStringLiteral("\">previous</a>");
    return text.contains(picture) && text.contains(previous);
}

} // namespace

QStringList removeEarlierLaterSheets(const QString &firstSheetPath, int sheets, const QStringList &keep)
{
    QStringList failed;
    // Starting no lower than 1 keeps index - 1 a valid previous sheet; with sheets = 3 the walk
    // checks sheet 3 first, then 4, and ends at the first failing test.
    for (int index = qMax(sheets, 1); isEarlierLaterSheet(firstSheetPath, index); ++index) {
        const QString sheet = SheetPath(firstSheetPath, index);
        if (keep.contains(sheet))
            break;
        for (const QString &path : {sheet, MapPage::pagePath(sheet)}) {
            // A failed unlink is reported but does not stop the walk, and errno is read right
            // after it.
            if (::unlink(LocalPath::toNative(path).constData()) != 0)
                failed.append(QStringLiteral("Cannot remove \"%1\" of an earlier run. %2")
                                  .arg(path, systemReason(errno)));
        }
    }
    return failed;
}
