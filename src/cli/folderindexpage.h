#pragma once

#include "foldertree.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The page "index.html" of an output folder of sheets: one line per folder
// whose sheet is there, in the order given, with its first thumbnail, its path
// and its picture count, each linking to the folder's page (to its sheet when
// there are no pages). UTF-8.
QByteArray folderIndexBytes(const QString &title, const QList<TreeFolder> &folders, bool pages);

// Writes the page into outDir when its bytes differ from what is there,
// leaving out folders that have no sheet (yet).
void writeFolderIndex(const QString &outDir, const QString &title, const QList<TreeFolder> &folders, bool pages);
