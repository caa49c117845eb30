#pragma once

// The one place for the window's numbers and fonts: the settings file, the
// window's controls, the sheet's options and the command-line tool all take
// them from here, so that they cannot drift apart. Changing a range or a
// default is a change of one line below.

#include "settings/storedcolor.h"

#include <QFont>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <optional>
#include <variant>

// The whole numbers a spin edit takes, and the one it shows when the window opens.
struct SpinRange
{
    int minimum;
    int maximum;
    int initial;
};

namespace SpinRanges {
constexpr SpinRange Width{100, 5000, 1500};    // iWidth: width of the sheet
constexpr SpinRange Cols{1, 25, 8};            // iCols
constexpr SpinRange Spacer{1, 20, 10};         // Space: gap between thumbnails
constexpr SpinRange Sides{1, 500, 200};        // Sides: left and right margin
constexpr SpinRange Quality{10, 100, 60};      // Quality: of the saved JPEG
constexpr SpinRange PopWidth{100, 2000, 800};  // PopWidth: of the page's pop-up
constexpr SpinRange PopHeight{100, 2000, 600}; // PopHeight
constexpr SpinRange ImageSize{100, 2000, 800}; // ImageSize: largest side of a shrunk copy
} // namespace SpinRanges

// The window was laid out for this face. Its font is also the font of the
// numbers and the footer on a sheet; the header starts in the larger one.
namespace UiFonts {
inline const QString Family = QStringLiteral("Lucida Sans");
constexpr int WindowPixels = 13;
constexpr int HeaderPoints = 18;

inline QFont windowFont()
{
    QFont font(Family);
    font.setPixelSize(WindowPixels);
    return font;
}
} // namespace UiFonts

// The settings the window keeps between runs, one member per key of the
// section "Pictoloom_Settings", in the order the keys are read and written.
// The initial values are the window's own defaults.
struct StoredSettings
{
    QString defaultImage;
    int width = SpinRanges::Width.initial;
    int cols = SpinRanges::Cols.initial;
    int spacer = SpinRanges::Spacer.initial;
    int sides = SpinRanges::Sides.initial;
    QString backImage;
    int backColor = StoredColor::White;
    int quality = SpinRanges::Quality.initial;
    bool map = true;
    bool browser = true;
    int popWidth = SpinRanges::PopWidth.initial;
    int popHeight = SpinRanges::PopHeight.initial;
    bool useBack = false;
    bool numbers = true;

    bool operator==(const StoredSettings &) const = default;
};

// One key of the section "Pictoloom_Settings".
struct StoredKey
{
    // What a read gives for a key that is missing or no number: the initial
    // value of StoredSettings, or the value the window shows at that moment.
    enum class ReadDefault { Fixed, Current };

    QLatin1StringView key;
    std::variant<QString StoredSettings::*, int StoredSettings::*, bool StoredSettings::*> member;
    ReadDefault readDefault;
    std::optional<SpinRange> range; // the spin edit that shows it, if one does
};

// Every key, in the order the file holds them. Keys are not the control names.
inline constexpr std::array<StoredKey, 14> StoredKeys{{
    {QLatin1StringView("Default"), &StoredSettings::defaultImage, StoredKey::ReadDefault::Fixed, {}},
    {QLatin1StringView("Width"), &StoredSettings::width, StoredKey::ReadDefault::Fixed, SpinRanges::Width},
    {QLatin1StringView("Cols"), &StoredSettings::cols, StoredKey::ReadDefault::Fixed, SpinRanges::Cols},
    {QLatin1StringView("Spacer"), &StoredSettings::spacer, StoredKey::ReadDefault::Fixed, SpinRanges::Spacer},
    {QLatin1StringView("Sides"), &StoredSettings::sides, StoredKey::ReadDefault::Fixed, SpinRanges::Sides},
    {QLatin1StringView("BackImage"), &StoredSettings::backImage, StoredKey::ReadDefault::Fixed, {}},
    {QLatin1StringView("BackColor"), &StoredSettings::backColor, StoredKey::ReadDefault::Current, {}},
    {QLatin1StringView("Quality"), &StoredSettings::quality, StoredKey::ReadDefault::Fixed, SpinRanges::Quality},
    {QLatin1StringView("MAP"), &StoredSettings::map, StoredKey::ReadDefault::Current, {}},
    {QLatin1StringView("Browser"), &StoredSettings::browser, StoredKey::ReadDefault::Current, {}},
    {QLatin1StringView("PopWidth"), &StoredSettings::popWidth, StoredKey::ReadDefault::Current, SpinRanges::PopWidth},
    {QLatin1StringView("PopHeight"), &StoredSettings::popHeight, StoredKey::ReadDefault::Current, SpinRanges::PopHeight},
    {QLatin1StringView("Use_Back"), &StoredSettings::useBack, StoredKey::ReadDefault::Current, {}},
    {QLatin1StringView("Numbers"), &StoredSettings::numbers, StoredKey::ReadDefault::Current, {}},
}};
