#pragma once

#include "compose/extraoptions.h"

#include <QString>
#include <QStringList>

// The picture files of the sources, in the order given: a folder contributes
// what a walk of it finds (extension list, sub-folders on request, name
// order unless another is asked for), a file itself. Walks on the calling thread.
// A walk leaves out the paths in outputs, so that an earlier run's sheet in a
// source folder does not become a thumbnail of the next one; those it met are
// added to leftOut.
QStringList collectPictureFiles(const QStringList &sources, const QString &extensions, bool subFolders,
                                const QStringList &outputs, QStringList &leftOut,
                                ScanOrder order = ScanOrder::Name);
