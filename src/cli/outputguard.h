#pragma once

#include <QString>
#include <QStringList>

// The sheet, and the placeholder picture written beside it, replace what is at
// their paths. That must never be one of the user's pictures: throws
// PictoloomError when an output that exists is one of the run's files (under
// any name or link), or when a folder scan left it out (see
// collectPictureFiles) but it is not an earlier run's output, which has its
// page pagePath beside it.
void checkOutputsSpareTheSources(const QStringList &outputs, const QStringList &files,
                                 const QStringList &leftOut, const QString &pagePath);
