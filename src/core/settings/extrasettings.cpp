/*
 * Reads and writes the extra options in the extras section of an ini file, turning each enum into
 * a lower-case word through small tables and back again. Reading falls back to each option's
 * default where a key is missing or its text does not parse, and clamps numbers into their ranges.
 * Writing leaves the file alone when every option is at its default and no key was stored before;
 * otherwise it writes all keys and commits them together. The public name and named functions use
 * the same tables as the file, so the words they give are the words it reads.
 */
#include "settings/extrasettings.h"

#include "settings/inifile.h"

#include <QFileInfo>
#include <QLatin1StringView>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Each row pairs an enum value with its word; lookups in both directions scan the rows in order,
// so the first match wins.
template<typename Enum, std::size_t N>
using WordTable = std::array<std::pair<Enum, QLatin1StringView>, N>;

constexpr WordTable<CaptionKind, 4> CaptionWords{{
    {CaptionKind::None, QLatin1StringView("none")},
    {CaptionKind::FileName, QLatin1StringView("name")},
    {CaptionKind::BaseName, QLatin1StringView("basename")},
    {CaptionKind::DateTaken, QLatin1StringView("date")},
}};

constexpr WordTable<ScanOrder, 4> OrderWords{{
    {ScanOrder::Name, QLatin1StringView("name")},
    {ScanOrder::NameReversed, QLatin1StringView("name-reversed")},
    {ScanOrder::DateTaken, QLatin1StringView("date")},
    {ScanOrder::DateTakenReversed, QLatin1StringView("date-reversed")},
}};

constexpr WordTable<PdfPageSettings::Size, 2> SizeWords{{
    {PdfPageSettings::Size::A4, QLatin1StringView("a4")},
    {PdfPageSettings::Size::Letter, QLatin1StringView("letter")},
}};

constexpr WordTable<PdfPageSettings::Orientation, 2> OrientationWords{{
    {PdfPageSettings::Orientation::Portrait, QLatin1StringView("portrait")},
    {PdfPageSettings::Orientation::Landscape, QLatin1StringView("landscape")},
}};

template<typename Enum, std::size_t N>
QString wordOf(const WordTable<Enum, N> &table, Enum value)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto &e) { return e.first == value; });
    // A value with no row, such as an enum cast from an out-of-range integer, gives an empty
    // string.
    return found != table.end() ? QString(found->second) : QString();
}

template<typename Enum, std::size_t N>
std::optional<Enum> valueOf(const WordTable<Enum, N> &table, QStringView word)
{
    // Trimming and a case-insensitive compare let " Landscape " read as Landscape; any other word
    // gives nullopt, so the caller's default holds.
    const QStringView trimmed = word.trimmed();
    for (const auto &[value, name] : table)
        if (trimmed.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

const QString CaptionsKey = QStringLiteral("Captions");
const QString OrderKey = QStringLiteral("Order");
const QString PagingKey = QStringLiteral("Paging");
const QString RowsKey = QStringLiteral("RowsPerSheet");
const QString PageSizeKey = QStringLiteral("PageSize");
const QString OrientationKey = QStringLiteral("Orientation");
const QString MarginKey = QStringLiteral("MarginMm");
const QString SavePdfKey = QStringLiteral("SaveOffersPdf");

// Must hold every key writeExtraOptions writes, or anyKeyStored would miss one and a reset to the
// defaults would leave it stored.
const std::array<QString, 8> AllKeys{CaptionsKey, OrderKey,       PagingKey, RowsKey,
                                     PageSizeKey, OrientationKey, MarginKey, SavePdfKey};

// Margins are written the short way, "10" or "12.5", always with a point.
QString marginText(double mm)
{
    // The C locale keeps the point whatever the user's locale; 'g' with 6 significant digits
    // writes 10.0 as "10" and 12.3456789 as "12.3457".
    return QLocale::c().toString(mm, 'g', 6);
}

double marginFrom(const QString &text, double defaultValue)
{
    const std::optional<double> mm = marginMmNamed(text);
    // A negative margin such as "-3" reads as 0; empty or unparsable text gives the default.
    return mm ? std::clamp(*mm, 0.0, ExtraRanges::MaxMarginMm) : defaultValue;
}

template<typename Enum, std::size_t N>
Enum readWord(const IniFile &ini, const QString &key, const WordTable<Enum, N> &table, Enum defaultValue)
{
    // A missing key reads as the empty string, which matches no word and so yields the default.
    return valueOf(table, ini.readString(ExtrasSection, key, QString())).value_or(defaultValue);
}

bool anyKeyStored(const IniFile &ini)
{
    // A value no read can give stands for "missing".
    const QString missing(QChar(0xFFFF));
    // One stored key among all eight is enough to count.
    return std::any_of(AllKeys.begin(), AllKeys.end(),
                       [&](const QString &key) { return ini.readString(ExtrasSection, key, missing) != missing; });
}

} // namespace

ExtraOptions readExtraOptions(const QString &path)
{
    const ExtraOptions defaults;
    // A missing file gives the defaults without being created.
    if (!QFileInfo::exists(path))
        return defaults;
    const IniFile ini(path);
    ExtraOptions read;
    read.captions = readWord(ini, CaptionsKey, CaptionWords, defaults.captions);
    read.order = readWord(ini, OrderKey, OrderWords, defaults.order);
    read.paging = ini.readBool(ExtrasSection, PagingKey, defaults.paging);
    // A stored count outside 0..MaxRowsPerSheet is pulled to the nearer end.
    read.rowsPerSheet = std::clamp(ini.readInteger(ExtrasSection, RowsKey, defaults.rowsPerSheet), 0,
                                   ExtraRanges::MaxRowsPerSheet);
    read.pdf.size = readWord(ini, PageSizeKey, SizeWords, defaults.pdf.size);
    read.pdf.orientation = readWord(ini, OrientationKey, OrientationWords, defaults.pdf.orientation);
    read.pdf.marginMm = marginFrom(ini.readString(ExtrasSection, MarginKey, QString()), defaults.pdf.marginMm);
    read.saveOffersPdf = ini.readBool(ExtrasSection, SavePdfKey, defaults.saveOffersPdf);
    return read;
}

void writeExtraOptions(const QString &path, const ExtraOptions &options)
{
    // With every option at its default, nothing is written to a file that does not exist, nor to
    // one holding none of these keys; a file that does hold some gets the defaults written over
    // them, so the reset is kept.
    const bool allDefault = options == ExtraOptions();
    if (allDefault && !QFileInfo::exists(path))
        return;
    IniFile ini(path, IniFile::Writes::AtCommit);
    if (allDefault && !anyKeyStored(ini))
        return;
    ini.writeString(ExtrasSection, CaptionsKey, captionKindName(options.captions));
    ini.writeString(ExtrasSection, OrderKey, scanOrderName(options.order));
    ini.writeBool(ExtrasSection, PagingKey, options.paging);
    ini.writeInteger(ExtrasSection, RowsKey, options.rowsPerSheet);
    ini.writeString(ExtrasSection, PageSizeKey, pageSizeName(options.pdf.size));
    ini.writeString(ExtrasSection, OrientationKey, orientationName(options.pdf.orientation));
    ini.writeString(ExtrasSection, MarginKey, marginText(options.pdf.marginMm));
    ini.writeBool(ExtrasSection, SavePdfKey, options.saveOffersPdf);
    // Every write above has to come before this commit.
    ini.commit();
}

QString captionKindName(CaptionKind kind)
{
    return wordOf(CaptionWords, kind);
}

std::optional<CaptionKind> captionKindNamed(QStringView word)
{
    return valueOf(CaptionWords, word);
}

QString scanOrderName(ScanOrder order)
{
    return wordOf(OrderWords, order);
}

std::optional<ScanOrder> scanOrderNamed(QStringView word)
{
    return valueOf(OrderWords, word);
}

QString pageSizeName(PdfPageSettings::Size size)
{
    return wordOf(SizeWords, size);
}

std::optional<PdfPageSettings::Size> pageSizeNamed(QStringView word)
{
    return valueOf(SizeWords, word);
}

QString orientationName(PdfPageSettings::Orientation orientation)
{
    return wordOf(OrientationWords, orientation);
}

std::optional<PdfPageSettings::Orientation> orientationNamed(QStringView word)
{
    return valueOf(OrientationWords, word);
}

std::optional<double> marginMmNamed(QStringView text)
{
    bool ok = false;
    // Parsed in the C locale to match marginText; "inf" and "nan" parse but are refused, so only
    // finite numbers reach the clamp.
    const double mm = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(mm))
        return std::nullopt;
    return mm;
}
