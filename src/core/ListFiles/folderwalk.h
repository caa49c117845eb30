#pragma once

#include "compose/extraoptions.h"

#include <QByteArray>
#include <QString>

#include <functional>

// How a walk filters and spells what it finds.
struct WalkOptions
{
    // The list every file name is tested against (see ScanAccepts), as given.
    QString extensions;
    // true: the folder's path followed by the name; false: the bare name.
    bool fullPath = true;
    // true: descend into every sub-folder, at any depth; false: a folder is
    // an entry like a file, tested by its name.
    bool subFolders = false;
    // The order of each folder's entries (see WalkFolder).
    ScanOrder order = ScanOrder::Name;
};

// One directory entry as the walk sees it: the name's raw bytes and whether
// it leads to a folder (links followed).
struct tDirEntry
{
    QByteArray name;
    bool isDirectory = false;
};

// A folder other than "." and "..".
bool IsSubFolder(const tDirEntry &entry);

// Walks folder (native bytes, with or without a trailing "/"; empty walks
// nothing) on the calling thread and calls found with every file whose name
// passes, in name order as a file manager shows a folder: letter case ignored,
// digits compared as numbers (IMG_2 before IMG_10), equal names in the order
// of their bytes. A sub-folder's files come where its name falls (pre-order).
// ScanOrder::DateTaken lists a folder's files by DateTaken, those taken at
// the same time (and those with no date, last) in name order, and then its
// sub-folders in name order. The reversed orders list every folder's entries
// back to front; the walk is still pre-order.
// Names with a leading "." are left out, folders with one are walked. A link
// is listed or walked as what it leads to; a link that leads nowhere is listed
// like a file, so whoever opens it learns why it cannot be read; a link back
// up the walk is not walked again. A folder that cannot be listed gives nothing.
//
// stopRequested is read at the start of each folder: once it holds, folders
// met afterwards are opened and closed unseen, while the folders already being
// listed still hand their remaining files to found. found returning false ends
// the walk at once; an exception from found ends it and reaches the caller.
void WalkFolder(const QByteArray &folder, const WalkOptions &options,
                const std::function<bool(const QString &path)> &found,
                const std::function<bool()> &stopRequested);
