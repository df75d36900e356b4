/*
 * Converts between Windows-1252 bytes and QString, one character per byte. Bytes 0x80–0x9F go
 * through kHighTable, and every other byte is its Latin-1 code point. toCp1252 looks in the table
 * first, then in the Latin-1 ranges, and otherwise writes "?". displayText also turns CR and CR LF
 * into LF.
 */
#include "platform/qt/Cp1252.h"

#include <QList>
#include <algorithm>
#include <array>

namespace torvek::qt {

namespace {

// Unicode of the bytes 0x80 to 0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t unicodeOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighTable[byte - 0x80];
    return byte;  // Latin-1 everywhere else
}

char byteOf(uint codePoint) {
    const auto table = std::find(kHighTable.begin(), kHighTable.end(), codePoint);
    if (table != kHighTable.end()) return static_cast<char>(0x80 + (table - kHighTable.begin()));
    // A C1 control point missing from the table falls outside both ranges and becomes "?".
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    return '?';
}

}  // namespace

QString fromCp1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes)
        text.append(QChar(unicodeOf(static_cast<unsigned char>(byte))));
    return text;
}

std::string toCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins a surrogate pair into one code point, so a character outside the BMP becomes
    // one "?", not two.
    for (const uint codePoint : text.toUcs4())
        bytes.push_back(byteOf(codePoint));
    return bytes;
}

QString displayText(std::string_view bytes) {
    QString text = fromCp1252(bytes);
    // CR LF is replaced before a lone CR; the other order would make "a\r\nb" two line breaks
    // instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace torvek::qt
