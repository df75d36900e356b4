#pragma once
// The program's German texts are written as they appear on screen, u8"Befehlsübersicht"_cp1252,
// and become the Windows-1252 bytes the state holds while compiling: the source stays readable
// and searchable, and nothing converts at run time. A character Windows-1252 cannot hold, or a
// literal that is not UTF-8, stops the build (the error names one of the two functions below).

#include <array>
#include <cstddef>
#include <string_view>

namespace torvek {

namespace cp1252 {

// Declared only: a constant evaluation that reaches one fails with the function's name.
// The helpers are constexpr, not consteval: clang 14 refuses a consteval call inside a consteval
// function template. Only the literal below runs them, always while compiling.
void characterNotInWindows1252();
void literalIsNotUtf8();

// Unicode of the bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves unassigned.
inline constexpr std::array<char32_t, 32> kHighCharacters = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

constexpr char byteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<char>(character);
    }
    for (std::size_t i = 0; i < kHighCharacters.size(); ++i) {
        if (kHighCharacters[i] == character) return static_cast<char>(0x80 + i);
    }
    characterNotInWindows1252();
    return '?';
}

struct Decoded {
    char32_t character;
    std::size_t length;
};

constexpr Decoded decodeAt(std::u8string_view text, std::size_t at) {
    const char8_t lead = text[at];
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) literalIsNotUtf8();
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[at + i] & 0xC0) != 0x80) literalIsNotUtf8();
        character = (character << 6) | (text[at + i] & 0x3F);
    }
    constexpr std::array<char32_t, 5> kShortest = {0, 0, 0x80, 0x800, 0x10000};
    if (character < kShortest[length]) literalIsNotUtf8();
    return {character, length};
}

constexpr std::size_t convertedSize(std::u8string_view text) {
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size(); at += decodeAt(text, at).length)
        ++size;
    return size;
}

// A literal as a template argument, so that each text gets its own array of exact size.
template <std::size_t N>
struct Utf8Literal {
    char8_t text[N]{};
    consteval Utf8Literal(const char8_t (&literal)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = literal[i];
    }
    constexpr std::u8string_view view() const { return {text, N - 1}; }
};

template <Utf8Literal literal>
consteval auto convert() {
    std::array<char, convertedSize(literal.view()) + 1> bytes{};  // ends in a NUL
    std::size_t out = 0;
    for (std::size_t at = 0; at < literal.view().size();) {
        const Decoded decoded = decodeAt(literal.view(), at);
        bytes[out++] = byteOf(decoded.character);
        at += decoded.length;
    }
    return bytes;
}

template <Utf8Literal literal>
inline constexpr auto kBytes = convert<literal>();

}  // namespace cp1252

// The bytes stay in static storage and end in a NUL, so data() is also a C string.
template <cp1252::Utf8Literal literal>
consteval std::string_view operator""_cp1252() {
    return {cp1252::kBytes<literal>.data(), cp1252::kBytes<literal>.size() - 1};
}

}  // namespace torvek
