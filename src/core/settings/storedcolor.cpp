/*
 * Converts between QColor and the integer form the settings file stores colours in. Negative
 * values are system colours, taken from the palette's Active group.
 */
#include "settings/storedcolor.h"

namespace {

QPalette::ColorRole roleForSystemColor(int index)
{
    switch (index) {
    case 1: // desktop
    case 5: // window
        return QPalette::Base;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 18: // button text
        return QPalette::ButtonText;
    case 23: // tool tip text
        return QPalette::ToolTipText;
    case 24: // tool tip background
        return QPalette::ToolTipBase;
    case 26: // hot-tracked item
        return QPalette::Link;
    default:
        return QPalette::WindowText;
    }
}

} // namespace

namespace StoredColor {

int fromColor(const QColor &color)
{
    // Converted to RGB first, so a colour in another spec stores its RGB channels. For example,
    // red 1, green 2, blue 3 gives 3*65536 + 2*256 + 1 = 197121.
    const QColor rgb = color.toRgb();
    return rgb.blue() * 65536 + rgb.green() * 256 + rgb.red();
}

QColor toColor(int stored, const QPalette &palette)
{
    // Only the low byte picks the role. WindowText (-16777208) has low byte 8, which falls to the
    // default case.
    if (stored < 0)
        return palette.color(QPalette::Active, roleForSystemColor(stored & 0xFF));
    // Unpacks in the reverse order of fromColor: 197121 gives red 1, green 2, blue 3.
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

QColor toSheetColor(int stored, const QPalette &palette)
{
    return stored == WindowText ? QColor(Qt::black) : toColor(stored, palette);
}

} // namespace StoredColor
