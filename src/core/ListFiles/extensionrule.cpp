/*
 * Both name tests take the extension from PathRules::extensionOf and then branch on the list text.
 */
#include "ListFiles/extensionrule.h"

#include "paths/pathrules.h"
#include "picture/pictureregistry.h"

bool ScanAccepts(const QString &lowerName, const QString &extensions)
{
    const QString extension = PathRules::extensionOf(lowerName);
    // A name ending in a bare dot is refused, even under "*".
    if (extension == QLatin1String("."))
        return false;
    if (extensions == QLatin1String("*"))
        return true;
    return !extension.isEmpty() && extensions.contains(extension, Qt::CaseSensitive);
}

bool ClipboardAccepts(const QString &lowerName, const QString &typed)
{
    const QString extension = PathRules::extensionOf(lowerName);
    if (extension.isEmpty())
        return false;
    // The registry is given the extension without its leading dot, so ".png" is looked up as
    // "png".
    if (typed == QLatin1String("*"))
        return PictureRegistry::isReadable(extension.mid(1));
    return typed.contains(extension, Qt::CaseSensitive);
}

QString ExpandStar(const QString &typed)
{
    // The registry's masks are joined into one ';'-separated list.
    if (typed == QLatin1String("*"))
        return PictureRegistry::maskList().join(u';');
    return typed;
}
