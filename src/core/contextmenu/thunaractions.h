#pragma once

#include <QString>

// Our folder action among Thunar's custom actions. Thunar keeps all of them,
// the user's own included, in one file: $XDG_CONFIG_HOME/Thunar/uca.xml
// (default ~/.config), falling back to the system-wide copy under
// $XDG_CONFIG_DIRS (default /etc/xdg) while the user has none. The file is
// edited as text around our own <action> element, found by its unique-id, so
// every other action, comment and blank stays byte for byte.
namespace ThunarActions {

// The user's file, whether it exists or not.
QString actionsFile();

// The command Thunar hands to /bin/sh -c once it has put the folder, already
// shell-quoted, in place of %f: the program path as a shell word, with "%"
// doubled because Thunar reads "%" as the start of a field code.
QString command(const QString &programPath);

// True when the file Thunar reads holds an action with this unique-id. A file
// that is missing or cannot be parsed holds none.
bool contains(const QString &uniqueId);

// Appends our action for programPath before the end of the user's file,
// starting from the system-wide copy, or a new file, when the user has none.
// Throws PictoloomError when the file cannot be parsed (it is left unchanged)
// or written.
void add(const QString &programPath, const QString &uniqueId, const QString &caption);

// Takes every action with this unique-id out of the user's file. A file that is
// missing, cannot be parsed or holds none is left alone; a file that is then the
// same as the system-wide copy (or, without one, as a new file) is removed, as
// Thunar shows the same actions without it.
// Returns false when the file could not be written.
bool remove(const QString &uniqueId);

} // namespace ThunarActions
