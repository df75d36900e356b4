#include "state/Cp1252Literal.h"

#include <gtest/gtest.h>

#include <string_view>

namespace torvek {
namespace {

using namespace std::string_view_literals;

struct LiteralCase {
    std::string_view converted;
    std::string_view expected;  // the code page's bytes, written out by hand
};

// The letters the program's texts use, each end of both byte ranges above ASCII, a character
// of three UTF-8 bytes, and letters that follow an escaped byte.
const LiteralCase kLiteralCases[] = {
    {u8"Befehl Senden\r\n"_cp1252, "Befehl Senden\r\n"},
    {u8"ü"_cp1252, "\xFC"},
    {u8"ö"_cp1252, "\xF6"},
    {u8"ä"_cp1252, "\xE4"},
    {u8"ß"_cp1252, "\xDF"},
    {u8"Ü"_cp1252, "\xDC"},
    {u8"ÄÖ"_cp1252, "\xC4\xD6"},
    {u8"€"_cp1252, "\x80"},
    {u8"Ÿ"_cp1252, "\x9F"},
    {u8"„Tür“ – 5 €"_cp1252, "\x84T\xFCr\x93 \x96 5 \x80"},
    {u8"\u00A0ÿ"_cp1252, "\xA0\xFF"},
    {u8"Übersicht der möglichen Konsolen-Befehle"_cp1252,
     "\xDC"
     "bersicht der m\xF6"
     "glichen Konsolen-Befehle"},
    {u8""_cp1252, ""},
    {u8"a\0ß"_cp1252, "a\0\xDF"sv},
};

TEST(Cp1252Literal, UnicodeTextBecomesTheCodePagesBytesEndedByANul) {
    for (const LiteralCase& c : kLiteralCases) {
        EXPECT_EQ(c.converted, c.expected);
        EXPECT_EQ(c.converted.data()[c.converted.size()], '\0') << c.expected;
    }
}

}  // namespace
}  // namespace torvek
