/*
 * Finds the folders under a root that hold pictures and gives their sheets names.
 * foldersWithPictures walks the tree once and files each picture under its parent folder. For
 * every folder on a new folder's relative path, it also records how many pictures had been found
 * when that sub-tree first gave one. It then sorts the folders by those counts, so each folder
 * comes before its sub-folders. Finally it names them through sheetNames, which flattens each
 * relative path and adds a hash suffix where names clash or look like another output's.
 */
#include "foldertree.h"

#include "ListFiles/folderwalk.h"
#include "paths/localpath.h"
#include "paths/pathrules.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Returns everything before the last "/". A path with no slash, or whose only slash is the
    // first character such as "/a.jpg", gives "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Looks like the name of another sheet's output: its later sheets or its placeholder.
bool looksLikeAnOutput(const QString &name)
{
    // Matches names ending in a dash and digits or in "_default", such as "trip-2" or "x_default".
    static const QRegularExpression output(QStringLiteral("(-\\d+|_default)$"));
    return output.match(name).hasMatch();
}

QString pathSuffix(const QString &relative)
{
    // The suffix is "~" plus the first 8 hex digits of the SHA-1 of the path's local bytes. It
    // depends only on the path, so it stays the same from run to run.
    const QByteArray hash = QCryptographicHash::hash(LocalPath::toNative(relative), QCryptographicHash::Sha1);
    return QStringLiteral("~") + QString::fromLatin1(hash.toHex().left(8));
}

} // namespace

QStringList sheetNames(const QStringList &relativePaths, const QString &rootName)
{
    QStringList names;
    // Names are counted case-folded, so "Trip" and "trip", one file on a case-insensitive disk,
    // count as a clash.
    QHash<QString, int> uses; // by the name with letter case folded
    for (const QString &relative : relativePaths) {
        QString name = relative.isEmpty() ? rootName : relative;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        names.append(name);
        ++uses[name.toCaseFolded()];
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Every name in a clash takes the suffix, not only the later ones. For example, "a/b" and
        // "a_b" both flatten to "a_b" and both get suffixes, different because their paths differ.
        if (uses.value(names.at(i).toCaseFolded()) > 1 || looksLikeAnOutput(names.at(i)))
            names[i] += pathSuffix(relativePaths.at(i));
    }
    return names;
}

QList<TreeFolder> foldersWithPictures(const QString &root, const QString &extensions, const QString &leaveOut)
{
    QList<TreeFolder> folders;
    QHash<QString, qsizetype> byPath;
    // Where each folder's sub-tree first gave a picture: a folder's own pictures
    // may come after those of its sub-folders, yet it is listed before them.
    QHash<QString, int> subtreeStart;
    int found = 0;
    const QString leftOutFolder = PathRules::withTrailingSeparator(leaveOut);
    const QString rootFolder = PathRules::withTrailingSeparator(root);
    const auto take = [&](const QString &path) {
        // Pictures inside the output folder are dropped, and returning true lets the walk go on.
        if (path.startsWith(leftOutFolder))
            return true;
        const QString folder = parentOf(path);
        auto known = byPath.constFind(folder);
        if (known == byPath.cend()) {
            known = byPath.insert(folder, folders.size());
            // The root itself gets an empty relative path; any other folder loses the root prefix
            // and its separator.
            const QString relative = folder.size() > root.size() ? folder.mid(rootFolder.size()) : QString();
            folders.append({folder, relative, {}, {}});
            // For a new folder "a/b/c", this records the current count for "a/b/c", then "a/b",
            // then "a". It stops at the first one already recorded, since everything above that
            // one is recorded too.
            for (QString up = relative; !up.isEmpty() && !subtreeStart.contains(up);
                 up = up.left(std::max<qsizetype>(up.lastIndexOf(QLatin1Char('/')), 0)))
                subtreeStart.insert(up, found);
        }
        folders[*known].files.append(path);
        ++found;
        return true;
    };
    WalkFolder(LocalPath::toNative(root), {extensions, true, true}, take, {});

    // The sub-tree starts of the folder and of each folder above it, from the top.
    const auto treePlace = [&subtreeStart](const QString &relative) {
        QList<int> place;
        QString prefix;
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('/') + part;
            place.append(subtreeStart.value(prefix));
        }
        return place;
    };
    // The lists compare lexicographically, and a parent's list is a prefix of its child's, so the
    // parent sorts first. For example, "a" gives [0] and "a/b" gives [0,0], and [0] < [0,0]. The
    // stable sort keeps walk order where two lists are equal.
    std::stable_sort(folders.begin(), folders.end(), [&](const TreeFolder &a, const TreeFolder &b) {
        return treePlace(a.relative) < treePlace(b.relative);
    });

    QStringList relatives;
    for (const TreeFolder &folder : std::as_const(folders))
        relatives.append(folder.relative);
    const QString rootName = PathRules::fileNamePart(root);
    // A root with an empty name part names its sheet "root".
    const QStringList names = sheetNames(relatives, rootName.isEmpty() ? QStringLiteral("root") : rootName);
    for (qsizetype i = 0; i < folders.size(); ++i)
        folders[i].name = names.at(i);
    return folders;
}
