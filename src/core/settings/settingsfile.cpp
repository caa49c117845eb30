#include "settings/settingsfile.h"

#include "error.h"
#include "paths/pathrules.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

StoredSettings readStoredSettings(const QString &path, const StoredSettings &current)
{
    const IniFile ini(path);
    const QString &s = SettingsSection;
    const StoredSettings defaults;
    StoredSettings r;
    r.defaultImage = ini.readString(s, QStringLiteral("Default"), QString());
    r.width = ini.readInteger(s, QStringLiteral("Width"), defaults.width);
    r.cols = ini.readInteger(s, QStringLiteral("Cols"), defaults.cols);
    r.spacer = ini.readInteger(s, QStringLiteral("Spacer"), defaults.spacer);
    r.sides = ini.readInteger(s, QStringLiteral("Sides"), defaults.sides);
    r.backImage = ini.readString(s, QStringLiteral("BackImage"), QString());
    r.backColor = ini.readInteger(s, QStringLiteral("BackColor"), current.backColor);
    r.quality = ini.readInteger(s, QStringLiteral("Quality"), defaults.quality);
    r.map = ini.readBool(s, QStringLiteral("MAP"), current.map);
    r.browser = ini.readBool(s, QStringLiteral("Browser"), current.browser);
    r.popWidth = ini.readInteger(s, QStringLiteral("PopWidth"), current.popWidth);
    r.popHeight = ini.readInteger(s, QStringLiteral("PopHeight"), current.popHeight);
    r.useBack = ini.readBool(s, QStringLiteral("Use_Back"), current.useBack);
    r.numbers = ini.readBool(s, QStringLiteral("Numbers"), current.numbers);
    return r;
}

void writeStoredSettings(const QString &path, const StoredSettings &settings)
{
    IniFile ini(path, IniFile::Writes::AtCommit);
    const QString &s = SettingsSection;
    ini.writeString(s, QStringLiteral("Default"), settings.defaultImage);
    ini.writeInteger(s, QStringLiteral("Width"), settings.width);
    ini.writeInteger(s, QStringLiteral("Cols"), settings.cols);
    ini.writeInteger(s, QStringLiteral("Spacer"), settings.spacer);
    ini.writeInteger(s, QStringLiteral("Sides"), settings.sides);
    ini.writeString(s, QStringLiteral("BackImage"), settings.backImage);
    ini.writeInteger(s, QStringLiteral("BackColor"), settings.backColor);
    ini.writeInteger(s, QStringLiteral("Quality"), settings.quality);
    ini.writeBool(s, QStringLiteral("MAP"), settings.map);
    ini.writeBool(s, QStringLiteral("Browser"), settings.browser);
    ini.writeInteger(s, QStringLiteral("PopWidth"), settings.popWidth);
    ini.writeInteger(s, QStringLiteral("PopHeight"), settings.popHeight);
    ini.writeBool(s, QStringLiteral("Use_Back"), settings.useBack);
    ini.writeBool(s, QStringLiteral("Numbers"), settings.numbers);
    ini.commit();
}

QString SetAsideOversizedSettingsFile(const QString &path)
{
    const QFileInfo info(path);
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
    return std::clamp(value, range.minimum, range.maximum);
}

StoredSettings clampedToSpinRanges(StoredSettings settings)
{
    settings.width = clampedTo(settings.width, SpinRanges::Width);
    settings.cols = clampedTo(settings.cols, SpinRanges::Cols);
    settings.spacer = clampedTo(settings.spacer, SpinRanges::Spacer);
    settings.sides = clampedTo(settings.sides, SpinRanges::Sides);
    settings.quality = clampedTo(settings.quality, SpinRanges::Quality);
    settings.popWidth = clampedTo(settings.popWidth, SpinRanges::PopWidth);
    settings.popHeight = clampedTo(settings.popHeight, SpinRanges::PopHeight);
    return settings;
}

namespace {

[[noreturn]] void throwCannotCreate(const QString &path, const QString &reason)
{
    throw PictoloomError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// The settings folder under the user's configuration folder, made when missing.
QString fallbackFolder(const QString &fileName)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = configHome + QStringLiteral("/pictoloom");
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        throwCannotCreate(folder + QLatin1Char('/') + fileName, QString::fromStdString(error.message()));
    return folder;
}

} // namespace

QString SettingsPathFor(const QString &programPath)
{
    const QString extension = PathRules::extensionOf(programPath);
    const QString besideProgram = programPath.chopped(extension.size()) + QStringLiteral(".dat");
    const QFileInfo info(besideProgram);
    if (QFileInfo(info.absolutePath()).isWritable())
        return besideProgram;

    // An installed program lives in a folder its users cannot write.
    const QString fallback = fallbackFolder(info.fileName()) + QLatin1Char('/') + info.fileName();
    if (info.isFile() && !QFileInfo::exists(fallback)) {
        QFile source(besideProgram);
        // copy() refuses to replace a file another copy of the program made meanwhile.
        if (!source.copy(fallback) && !QFileInfo::exists(fallback))
            throwCannotCreate(fallback, source.errorString());
        // It is the user's own now, whatever the installed file's permissions.
        QFile::setPermissions(fallback, QFile::permissions(fallback) | QFile::ReadOwner | QFile::WriteOwner);
    }
    return fallback;
}
