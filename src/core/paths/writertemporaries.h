#pragma once

#include <QByteArray>

// The temporary files a writer keeps beside the file it replaces. Each is named
// after its target, so that what a killed writer left can be told apart from
// the temporaries of other files, and is locked (flock) by its writer while it
// lives, so that a running writer's temporary is never taken for a stale one.
namespace WriterTemporaries {

// The start of every temporary name of the file fileName (its name without the
// folder, as bytes): "." + fileName + ".pictoloom-", followed by six random
// characters. A name too long to leave room for them within the file system's
// limit of 255 bytes is cut, and a hash of the whole name keeps it apart from
// other names that start alike.
QByteArray prefixFor(const QByteArray &fileName);

// Removes the temporaries of target (a native path) that no writer holds.
void removeStale(const QByteArray &target);

} // namespace WriterTemporaries
