#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes as the whole file at path through a temporary file in the same
// folder renamed over it, so a failure at any step leaves what was there
// untouched. A link is followed to the file it names; a replaced file keeps
// its permissions. Throws PictoloomError "Cannot create file "%s". %s" with
// the system's reason.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);
