#pragma once

#include "compose/extraoptions.h"

#include <QString>
#include <QStringView>

#include <optional>

// The options beyond the classic sheet live in their own section of the
// settings file, beside "Pictoloom_Settings", under the same INI rules.
inline const QString ExtrasSection = QStringLiteral("Pictoloom_Extras");

namespace ExtraRanges {
constexpr int MaxRowsPerSheet = 1000;
constexpr double MaxMarginMm = 50.0;
} // namespace ExtraRanges

// A missing key, or a value that is no known word or number, gives its
// default; numbers out of range are brought into it. A missing file gives
// every default and is not created.
ExtraOptions readExtraOptions(const QString &path);

// Writes every key of the section, replacing the file once, but only when a
// value differs from its default or a key of the section is already stored:
// a user who never changed these options keeps a file without the section,
// byte for byte. Throws PictoloomError when the file cannot be written.
void writeExtraOptions(const QString &path, const ExtraOptions &options);

// The words that name the choices in the settings file and on the command
// line: "none", "name", "basename", "date"; "name", "name-reversed", "date",
// "date-reversed"; "a4", "letter"; "portrait", "landscape". Matched without
// regard to case.
QString captionKindName(CaptionKind kind);
std::optional<CaptionKind> captionKindNamed(QStringView word);
QString scanOrderName(ScanOrder order);
std::optional<ScanOrder> scanOrderNamed(QStringView word);
QString pageSizeName(PdfPageSettings::Size size);
std::optional<PdfPageSettings::Size> pageSizeNamed(QStringView word);
QString orientationName(PdfPageSettings::Orientation orientation);
std::optional<PdfPageSettings::Orientation> orientationNamed(QStringView word);

// A PDF page margin in millimetres as the settings file and the command line
// write it ("10", "12.5", always with a point); nothing for text that is no
// finite number. The range is the caller's: the file brings a value into it,
// the command line refuses one outside it.
std::optional<double> marginMmNamed(QStringView text);
