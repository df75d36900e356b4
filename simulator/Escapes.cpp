/*
 * Turns the escape text of control lines into raw bytes and back. decodeEscapes walks the text
 * once, hands each backslash sequence to one of two helpers and fails the whole text on the first
 * bad one, while escapeBytes picks one form per byte so that its output decodes to the same bytes.
 */
#include "simulator/Escapes.h"

#include <array>
#include <charconv>

namespace torvek::sim {

namespace {

// Exactly two characters, both read as hex digits, so the value is at most 0xFF: "4a" gives 0x4A,
// while "4" or "4g" gives nothing.
std::optional<char> decodeHexPair(std::string_view pair) {
    if (pair.size() != 2) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, value, 16);
    if (error != std::errc{} || end != pair.data() + 2) return std::nullopt;
    return static_cast<char>(value);
}

std::optional<char> decodeSimpleEscape(char letter) {
    switch (letter) {
        case '0':
            return '\0';
        case 'r':
            return '\r';
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case '\\':
            return '\\';
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> decodeEscapes(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // A backslash as the last character is a cut-off escape.
        if (++i == text.size()) return std::nullopt;
        std::optional<char> byte;
        if (text[i] == 'x') {
            // Near the end substr yields fewer than two characters, which the pair check refuses;
            // i then skips the pair so that the loop's ++i lands after it.
            byte = decodeHexPair(text.substr(i + 1, 2));
            i += 2;
        } else {
            byte = decodeSimpleEscape(text[i]);
        }
        if (!byte) return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

std::string escapeBytes(std::string_view bytes, EdgeBlanks edges) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        // A one-byte text is at both edges.
        const bool atEdge = i == 0 || i + 1 == bytes.size();
        const bool escapedBlank =
            c == ' ' && ((edges == EdgeBlanks::escape && atEdge) || edges == EdgeBlanks::escapeAll);
        if (c == '\\') {
            text += "\\\\";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (byte >= 0x20 && byte < 0x7F && !escapedBlank) {
            text += c;
        } else {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        }
    }
    return text;
}

}  // namespace torvek::sim
