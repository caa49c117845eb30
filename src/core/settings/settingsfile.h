#pragma once

#include "settings/settingkeys.h"

#include <QString>

inline const QString SettingsSection = QStringLiteral("Pictoloom_Settings");
inline const QString HeaderFontSection = QStringLiteral("Headerfont");

// Reads the keys of StoredKeys. A key whose read default is Fixed defaults to
// the initial value of StoredSettings, the others to their value in current.
// Values come back as stored, not brought into the spin edits' ranges (see
// clampedToSpinRanges). Throws PictoloomError when the file is missing and
// cannot be created.
StoredSettings readStoredSettings(const QString &path, const StoredSettings &current);

// Writes the keys of StoredKeys in order and replaces the file once with all
// of them. Throws PictoloomError when it cannot be written; the file then stays as it was.
void writeStoredSettings(const QString &path, const StoredSettings &settings);

// A file at path larger than IniFile::MaxFileSize is no settings file. It is
// renamed to path + ".bad" (never over an existing file of that name), so that
// the settings start afresh and nothing of it is lost. Returns what to tell the
// user, naming both files; empty when the file is no such file. Throws
// PictoloomError, with the system's reason, when it cannot be renamed: it is
// then left as it is, and IniFile neither reads nor writes it.
QString SetAsideOversizedSettingsFile(const QString &path);

int clampedTo(int value, SpinRange range);

// The values the spin edits would show after taking them.
StoredSettings clampedToSpinRanges(StoredSettings settings);

// The settings file's place: the program's path with its extension replaced
// by ".dat", or the same file name under $XDG_CONFIG_HOME/pictoloom/ (default
// ~/.config/pictoloom/, created when missing) when the program's folder
// cannot be written or is a system program folder (/usr/bin and the like,
// which root could write). A settings file beside such a program is copied there
// when none is there yet, so that it is read and later writes go there.
// Throws PictoloomError "Cannot create file "%s". %s" naming the fallback and
// the system's reason when its folder cannot be made or the copy fails.
QString SettingsPathFor(const QString &programPath);
