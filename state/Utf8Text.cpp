/*
 * Converts Windows-1252 bytes to UTF-8 one byte at a time: each byte becomes a code point, taken
 * from the code page's table only for 0x80 to 0x9F, and is then encoded in one to three bytes.
 */
#include "state/Utf8Text.h"

#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t characterOf(unsigned char byte) {
    // Bytes below 0x80 and from 0xA0 on equal their Unicode code points.
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char32_t high = cp1252::kHighCharacters[byte - 0x80];
    return high == 0 ? kReplacement : high;
}

// Windows-1252 holds nothing beyond the Basic Multilingual Plane: three bytes at most.
void appendUtf8(std::string& target, char32_t character) {
    if (character < 0x80) {
        target += static_cast<char>(character);
    } else if (character < 0x800) {
        // For example, 0xE9 gives 0xC3 then 0xA9.
        target += static_cast<char>(0xC0 | (character >> 6));
        target += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        target += static_cast<char>(0xE0 | (character >> 12));
        target += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        target += static_cast<char>(0x80 | (character & 0x3F));
    }
}

}  // namespace

std::string utf8FromCp1252(std::string_view text) {
    std::string converted;
    converted.reserve(text.size() * 2);
    for (const char byte : text)
        appendUtf8(converted, characterOf(static_cast<unsigned char>(byte)));
    return converted;
}

}  // namespace torvek
