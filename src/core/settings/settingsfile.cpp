/*
 * Moves the program's settings between a StoredSettings value and an INI file, one StoredKeys
 * entry at a time. Each entry holds a pointer to a StoredSettings member inside a variant, and
 * std::visit picks the readValue or writeValue overload that matches that member's type. The path
 * comes from SettingsPathFor: either beside the program, or under the user's configuration folder,
 * with an existing file beside the program copied there first. SetAsideOversizedSettingsFile
 * renames a file too large for IniFile out of the way. clampedToSpinRanges brings integer keys
 * that have a range into their spin edit limits after a read.
 */
#include "settings/settingsfile.h"

#include "error.h"
#include "paths/pathrules.h"
#include "settings/inifile.h"
#include "settings/systemprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <variant>

namespace {

// Each overload reads or writes in SettingsSection. The type of the default or value decides which
// IniFile accessor is used, so a key's stored form follows its member's type.
QString readValue(const IniFile &ini, const QString &key, const QString &defaultValue)
{
    return ini.readString(SettingsSection, key, defaultValue);
}

int readValue(const IniFile &ini, const QString &key, int defaultValue)
{
    return ini.readInteger(SettingsSection, key, defaultValue);
}

bool readValue(const IniFile &ini, const QString &key, bool defaultValue)
{
    return ini.readBool(SettingsSection, key, defaultValue);
}

void writeValue(IniFile &ini, const QString &key, const QString &value)
{
    ini.writeString(SettingsSection, key, value);
}

void writeValue(IniFile &ini, const QString &key, int value)
{
    ini.writeInteger(SettingsSection, key, value);
}

void writeValue(IniFile &ini, const QString &key, bool value)
{
    ini.writeBool(SettingsSection, key, value);
}

} // namespace

StoredSettings readStoredSettings(const QString &path, const StoredSettings &current)
{
    const IniFile ini(path);
    // A default-constructed value gives the Fixed defaults, whatever current holds.
    const StoredSettings fixed;
    StoredSettings read;
    for (const StoredKey &key : StoredKeys) {
        const StoredSettings &defaults = key.readDefault == StoredKey::ReadDefault::Fixed ? fixed : current;
        // member points to a StoredSettings member; its type picks the readValue overload, and so
        // the IniFile reader, for this key.
        std::visit([&](auto member) { read.*member = readValue(ini, key.key, defaults.*member); }, key.member);
    }
    return read;
}

void writeStoredSettings(const QString &path, const StoredSettings &settings)
{
    // With AtCommit nothing reaches the file until commit(), so a failure part way through leaves
    // the old file as it was.
    IniFile ini(path, IniFile::Writes::AtCommit);
    for (const StoredKey &key : StoredKeys)
        std::visit([&](auto member) { writeValue(ini, key.key, settings.*member); }, key.member);
    ini.commit();
}

QString SetAsideOversizedSettingsFile(const QString &path)
{
    const QFileInfo info(path);
    // Empty means nothing to report: there is no file, the path is not a regular file, or its size
    // is within the limit.
    if (!info.isFile() || info.size() <= IniFile::MaxFileSize)
        return {};
    const QString what = QStringLiteral("The settings file \"%1\" is larger than 1 MB and cannot "
                                        "be a settings file")
                             .arg(path);
    const QString keptAs = path + QStringLiteral(".bad");
    QFile file(path);
    // rename() refuses to replace an existing file, so an earlier one is kept too.
    if (!file.rename(keptAs))
        throw PictoloomError(QStringLiteral("%1. It cannot be renamed to \"%2\" (%3), so the settings "
                                            "start from their defaults and are not stored")
                                 .arg(what, keptAs, file.errorString()));
    return QStringLiteral("%1. It is kept as \"%2\", and the settings start from their defaults")
        .arg(what, keptAs);
}

int clampedTo(int value, SpinRange range)
{
    // std::clamp needs minimum <= maximum. For example, 150 in 1..100 gives 100, and -3 gives 1.
    return std::clamp(value, range.minimum, range.maximum);
}

StoredSettings clampedToSpinRanges(StoredSettings settings)
{
    for (const StoredKey &key : StoredKeys)
        if (key.range) {
            // A key with a range must name an int member, or std::get throws
            // std::bad_variant_access.
            int &value = settings.*std::get<int StoredSettings::*>(key.member);
            value = clampedTo(value, *key.range);
        }
    return settings;
}

namespace {

// The settings folder under the user's configuration folder, made when missing.
QString fallbackFolder(const QString &fileName)
{
    // An unset, empty or relative XDG_CONFIG_HOME is not used; ~/.config takes its place.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = configHome + QStringLiteral("/pictoloom");
    std::error_code error;
    // create_directories succeeds when the folder already exists. This error_code form reports a
    // failure instead of throwing.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        throw cannotCreate(folder + QLatin1Char('/') + fileName, systemReason(error.value()));
    return folder;
}

} // namespace

QString SettingsPathFor(const QString &programPath)
{
    const QString extension = PathRules::extensionOf(programPath);
    const QString besideProgram = programPath.chopped(extension.size()) + QStringLiteral(".dat");
    const QFileInfo info(besideProgram);
    // Both tests look at the folder holding the file beside the program, as an absolute path.
    if (QFileInfo(info.absolutePath()).isWritable() && !IsSystemProgramFolder(info.absolutePath()))
        return besideProgram;

    // An installed program lives in a folder its users cannot write, or one
    // that root could write but that belongs to the system's packages.
    const QString fallback = fallbackFolder(info.fileName()) + QLatin1Char('/') + info.fileName();
    // Copies only when a settings file exists beside the program and none is in the fallback yet,
    // so a file the user already has there is never replaced.
    if (info.isFile() && !QFileInfo::exists(fallback)) {
        QFile source(besideProgram);
        // copy() refuses to replace a file another copy of the program made meanwhile.
        if (!source.copy(fallback) && !QFileInfo::exists(fallback))
            throw cannotCreate(fallback, source.errorString());
        // It is the user's own now, whatever the installed file's permissions.
        QFile::setPermissions(fallback, QFile::permissions(fallback) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // The fallback path is returned even when no file exists there yet.
    return fallback;
}
