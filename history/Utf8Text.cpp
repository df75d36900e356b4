/*
 * Converts Windows-1252 bytes to UTF-8 one byte at a time: each byte maps to a code point, which
 * is then written as one to three bytes.
 */
#include "history/Utf8Text.h"

#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

char32_t codePointOf(unsigned char byte) {
    // Bytes below 0x80 and from 0xA0 up equal their code points. Only 0x80 to 0x9F go through the
    // table, where 0 marks an unassigned byte.
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char32_t mapped = cp1252::kHighCharacters[byte - 0x80];
    return mapped == 0 ? char32_t{0xFFFD} : mapped;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8FromCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace torvek
