/*
 * Decides by extension alone whether a browser will display a file, and picks a file name for JPEG
 * output accordingly.
 */
#include "mappage/browserviewable.h"

#include "paths/pathrules.h"

namespace BrowserViewable {

const QStringList &extensions()
{
    // jxl is left out although some browsers show it: not all of them do.
    static const QStringList list{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),   QStringLiteral("jfif"),
        QStringLiteral("pjpeg"), QStringLiteral("pjp"), QStringLiteral("png"),   QStringLiteral("apng"),
        QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("avif"),  QStringLiteral("bmp"),
        QStringLiteral("ico"),
    };
    return list;
}

bool isViewable(const QString &fileName)
{
    const QString extension = PathRules::extensionOf(PathRules::fileNamePart(fileName));
    // The extension's leading character is dropped and the rest lowered before the lookup; a name
    // without an extension, such as "x", is not viewable, so jpegName gives "x.jpg".
    return !extension.isEmpty() && extensions().contains(extension.mid(1).toLower());
}

QString jpegName(const QString &fileName)
{
    return isViewable(fileName) ? fileName : fileName + QLatin1String(".jpg");
}

} // namespace BrowserViewable
