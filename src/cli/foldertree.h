#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The folders of a tree that hold pictures, and the names their sheets take in
// one output folder.

struct TreeFolder
{
    QString path;      // absolute
    QString relative;  // to the root; empty for the root itself
    QStringList files; // its own pictures, in walk order
    QString name;      // the sheet's name in the output folder, without ".jpg"
};

// The folders of root that hold pictures (sub-folders' pictures are theirs,
// not their parent's), in pre-order, with their names set; nothing under
// leaveOut (the output folder) is taken.
QList<TreeFolder> foldersWithPictures(const QString &root, const QString &extensions, const QString &leaveOut);

// The sheet names for these relative paths, one each, in the same order: the
// path with "/" turned into "_" (the root is named rootName). Two paths that
// would share a name, letter case ignored, and a name that looks like another
// sheet's output (a later sheet "-2", the placeholder "_default") get a suffix
// made from the path, so one folder's sheet is never taken for another's.
QStringList sheetNames(const QStringList &relativePaths, const QString &rootName);
