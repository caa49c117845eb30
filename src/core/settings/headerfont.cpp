/*
 * Converts the header font between its stored five-key INI form, a Qt font and a colour. SaveFont
 * batches the writes in one AtCommit IniFile so the file is replaced once; LoadFont reads them
 * back with the spec's current values as defaults. toQFont and headerFontSpecFrom move between
 * HeaderFontSpec and QFont, with StoredColor handling the colour.
 */
#include "settings/headerfont.h"

#include "settings/inifile.h"
#include "settings/storedcolor.h"

#include <cmath>

void SaveFont(const QString &path, const QString &section, const HeaderFontSpec &font)
{
    // AtCommit gathers all five writes, so commit() replaces the file once.
    IniFile ini(path, IniFile::Writes::AtCommit);
    ini.writeString(section, QStringLiteral("Name"), font.name);
    ini.writeInteger(section, QStringLiteral("CharSet"), font.charSet);
    ini.writeInteger(section, QStringLiteral("Color"), font.color);
    ini.writeInteger(section, QStringLiteral("Size"), font.size);
    ini.writeInteger(section, QStringLiteral("Style"), font.style);
    ini.commit();
}

void LoadFont(const QString &path, const QString &section, HeaderFontSpec &font)
{
    const IniFile ini(path);
    font.name = ini.readString(section, QStringLiteral("Name"), font.name);
    // Only the low 8 bits are kept, e.g. a stored 300 loads as 44.
    font.charSet = ini.readInteger(section, QStringLiteral("CharSet"), font.charSet) & 0xFF;
    font.color = ini.readInteger(section, QStringLiteral("Color"), font.color);
    font.size = ini.readInteger(section, QStringLiteral("Size"), font.size);
    // Bits beyond the four StyleBit values are dropped, e.g. 17 loads as 1 (bold).
    font.style = ini.readInteger(section, QStringLiteral("Style"), font.style) & 0x0F;
}

QFont toQFont(const HeaderFontSpec &stored, const QFont &base)
{
    QFont font = base;
    font.setFamily(stored.name);
    // A size of zero or below keeps the size of base.
    if (stored.size >= 1)
        font.setPointSize(stored.size);
    // Each bit is tested on its own, e.g. style 5 gives bold and underline.
    font.setBold(stored.style & HeaderFontSpec::Bold);
    font.setItalic(stored.style & HeaderFontSpec::Italic);
    font.setUnderline(stored.style & HeaderFontSpec::Underline);
    font.setStrikeOut(stored.style & HeaderFontSpec::StrikeOut);
    return font;
}

QColor headerFontColor(const HeaderFontSpec &stored, const QPalette &palette)
{
    return StoredColor::toSheetColor(stored.color, palette);
}

// A font set in pixels, as UiFonts::windowFont is at 13, is stored as lround(9.75) = 10 points.
HeaderFontSpec headerFontSpecFrom(const QFont &font, const QColor &color, int charSet)
{
    HeaderFontSpec stored;
    stored.name = font.family();
    stored.charSet = charSet & 0xFF;
    stored.color = StoredColor::fromColor(color);
    // A font given in pixels has no point size of its own; 72 points per inch
    // at the logical 96 dots per inch of the desktop.
    stored.size = font.pointSize() > 0 ? font.pointSize()
                                     : int(std::lround(font.pixelSize() * 72.0 / 96.0));
    // Bold and italic together give style 3.
    stored.style = (font.bold() ? HeaderFontSpec::Bold : 0)
        | (font.italic() ? HeaderFontSpec::Italic : 0)
        | (font.underline() ? HeaderFontSpec::Underline : 0)
        | (font.strikeOut() ? HeaderFontSpec::StrikeOut : 0);
    return stored;
}
