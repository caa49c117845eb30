/*
 * Converts file-name bytes to QString and back without loss. Valid UTF-8 decodes normally, and
 * each byte that is not part of a strict UTF-8 sequence becomes the unit 0xDC00 plus that byte.
 * fromNative checks sequences with sequenceLength, toNative reverses the mapping with appendUtf8,
 * and resolvedNative hands toNative's bytes to realpath.
 */
#include "paths/localpath.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdlib>

namespace LocalPath {

namespace {

// Only bytes 0x80..0xFF are escaped, because ASCII always decodes directly, so escapes fill
// exactly FirstEscape..LastEscape.
constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the strict UTF-8 sequence at bytes[i], or 0 when it is not one:
// no overlong forms, no encoded surrogates, nothing above U+10FFFF.
int sequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The second byte's range is narrowed by the lead: after E0 it must be A0..BF (no overlong
    // form), after ED 80..9F (no surrogate), after F0 90..BF, and after F4 80..8F (nothing above
    // U+10FFFF). Leads C0, C1, F5..FF and stray continuation bytes return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // This is checked before any later byte is read, so a sequence cut off at the end is escaped
    // byte by byte.
    if (i + length > bytes.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if (!isContinuation(at(i + k)))
            return 0;
    }
    return length;
}

void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace

QString fromNative(const QByteArray &bytes)
{
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);

    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.append(QChar(lead));
            ++i;
            continue;
        }
        const int length = sequenceLength(bytes, i);
        // Example: ED A0 80 encodes a surrogate, fails the 80..9F range and becomes U+DCED U+DCA0
        // U+DC80.
        if (length == 0) {
            text.append(QChar(char16_t(EscapeBase + lead)));
            ++i;
            continue;
        }
        text.append(QString::fromUtf8(bytes.constData() + i, length));
        i += length;
    }
    return text;
}

QByteArray toNative(const QString &path)
{
    const bool hasEscape = std::any_of(path.cbegin(), path.cend(), [](QChar c) {
        return c.unicode() >= FirstEscape && c.unicode() <= LastEscape;
    });
    if (!hasEscape)
        return path.toUtf8();

    QByteArray bytes;
    // Each UTF-16 unit gives at most three bytes, and a surrogate pair gives four bytes for its
    // two units.
    bytes.reserve(path.size() * 3);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size()
            && QChar::isLowSurrogate(path[i + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else if (unit >= FirstEscape && unit <= LastEscape) {
            bytes.append(char(unit - EscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

QByteArray resolvedNative(const QString &path)
{
    char *resolved = ::realpath(toNative(path).constData(), nullptr);
    if (!resolved)
        return {};
    // The bytes are copied before realpath's allocated buffer is freed; any realpath failure
    // yields an empty array.
    QByteArray bytes(resolved);
    std::free(resolved);
    return bytes;
}

} // namespace LocalPath
