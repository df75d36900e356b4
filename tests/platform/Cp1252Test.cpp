/*
 * Tests the conversion between Windows-1252 bytes and QString: fromCp1252 decodes, toCp1252
 * encodes, and displayText also turns CR and CRLF into LF. The tests check round trips over all
 * 256 byte values, single bytes against their expected characters, '?' for characters the code
 * page cannot encode, and line-break handling.
 */
#include "platform/qt/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace torvek::qt {
namespace {

// Putting each byte between 'a' and 'z' shows that it decodes to exactly one character without
// swallowing or altering its neighbours.
TEST(Cp1252, EveryByteSurvivesTheRoundTripBetweenNeighbours) {
    for (int value = 0x80; value <= 0xFF; ++value) {
        const std::string bytes = std::string("a") + static_cast<char>(value) + "z";
        const QString text = fromCp1252(bytes);
        ASSERT_EQ(text.size(), 3) << std::hex << value;
        EXPECT_EQ(text.front(), QLatin1Char('a'));
        EXPECT_EQ(text.back(), QLatin1Char('z'));
        EXPECT_EQ(toCp1252(text), bytes) << std::hex << value;
    }
}

// The string holds all 256 values, including 0x00, because push_back keeps embedded zero bytes.
TEST(Cp1252, AllBytesTogetherRoundTrip) {
    std::string bytes;
    for (int value = 0; value <= 0xFF; ++value)
        bytes.push_back(static_cast<char>(value));
    EXPECT_EQ(toCp1252(fromCp1252(bytes)), bytes);
}

struct Mapping {
    unsigned char byte;
    char16_t unicode;
};

TEST(Cp1252, BytesMapToTheirCharacters) {
    const Mapping table[] = {
        {0xE4, u'ä'},   {0xFC, u'ü'},      {0xDF, u'ß'},   {0xC4, u'Ä'},   {0x80, u'€'},
        {0x8A, u'Š'},   {0x93, u'\u201C'}, {0x9F, u'Ÿ'},   {0x81, 0x0081}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090},    {0x9D, 0x009D}, {0xA0, 0x00A0}, {0x41, u'A'},
    };
    // Each pair is checked both ways, so the table also covers bytes such as 0x81 that decode to
    // the code point of the same value.
    for (const Mapping& m : table) {
        const std::string byte(1, static_cast<char>(m.byte));
        EXPECT_EQ(fromCp1252(byte), QString(QChar(m.unicode))) << std::hex << int{m.byte};
        EXPECT_EQ(toCp1252(QString(QChar(m.unicode))), byte) << std::hex << int{m.byte};
    }
}

// The literal is split after each hex escape, because a following hex digit such as the 'c' in
// "chste" would otherwise become part of the escape.
TEST(Cp1252, GermanTextReadsAsTyped) {
    EXPECT_EQ(toCp1252(QStringLiteral("Nächste Größe: Übermaß")),
              "N\xE4"
              "chste Gr\xF6\xDF"
              "e: \xDC"
              "berma\xDF");
}

TEST(Cp1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
    // U+0080 is a C1 control that Windows-1252 puts the euro sign in place of.
    EXPECT_EQ(toCp1252(QString::fromUtf8("a\u0100b")), "a?b");
    EXPECT_EQ(toCp1252(QString::fromUtf8("a\u4E2Db")), "a?b");
    EXPECT_EQ(toCp1252(QString(QChar(0x0080))), "?");
    // A character beyond the 16-bit range is one "?", not one per UTF-16 unit.
    EXPECT_EQ(toCp1252(QString::fromUtf8("a\U0001F600b")), "a?b");
}

struct LineBreakCase {
    const char* bytes;
    const char* shown;
};

// A lone CR and a CRLF each become one LF, while LF followed by CR gives two line breaks.
TEST(Cp1252, CrAndCrLfStartNewLines) {
    const LineBreakCase table[] = {
        {"a\rb", "a\nb"}, {"a\r\nb", "a\nb"},   {"a\r\rb", "a\n\nb"}, {"a\r\n\r\nb", "a\n\nb"},
        {"a\nb", "a\nb"}, {"a\n\rb", "a\n\nb"}, {"end\r\n", "end\n"}, {"plain", "plain"},
    };
    for (const LineBreakCase& c : table) {
        EXPECT_EQ(displayText(c.bytes), QString::fromLatin1(c.shown)) << c.bytes;
    }
}

}  // namespace
}  // namespace torvek::qt
