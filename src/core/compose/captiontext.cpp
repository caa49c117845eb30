/*
 * Chooses a thumbnail's caption by kind, so "a.b.jpg" gives "a.b.jpg", "a.b", or its taken date.
 */
#include "compose/captiontext.h"

#include "picture/datetaken.h"

#include <QFileInfo>

QString CaptionText(const QString &path, CaptionKind kind)
{
    switch (kind) {
    case CaptionKind::None:
        return {};
    case CaptionKind::FileName:
        return QFileInfo(path).fileName();
    case CaptionKind::BaseName:
        return QFileInfo(path).completeBaseName();
    case CaptionKind::DateTaken:
        return DateTaken(path).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    // Reached only for a value outside the enum's named ones.
    return {};
}
