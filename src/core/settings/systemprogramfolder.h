#pragma once

#include <QString>

// Whether folder is one that packages and `cmake --install` put programs in
// (/usr/bin, /usr/local/bin, /bin, the games folders, and the program folder
// this build installs to). Such a folder belongs to the system even when the
// user, as root, may write it, so settings never go there.
bool IsSystemProgramFolder(const QString &folder);
