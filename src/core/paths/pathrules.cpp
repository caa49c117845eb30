/*
 * Splits path text at the last slash or dot; none of these functions touches the file system.
 */
#include "paths/pathrules.h"

namespace PathRules {

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return {};
    return name.mid(dot);
}

QString fileNamePart(const QString &path)
{
    // Without a slash, lastIndexOf gives -1, so the whole path is the name and folderPart returns
    // an empty string.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderPart(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString withTrailingSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace PathRules
