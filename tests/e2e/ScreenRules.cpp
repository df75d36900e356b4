/*
 * Turns board bytes into what a label shows, one UTF-16 unit per byte, and renders a Screen as one
 * log line; shownTexts converts the texts of screenTexts in their order.
 */
#include "tests/e2e/ScreenRules.h"

#include <cstdio>

namespace torvek::e2e {

QString shown(std::string_view bytes) {
    static const std::u16string high =
        u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D"
        u"\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
        u"\u0153\u009D\u017E\u0178";
    QString text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r') {
            text.append(QChar('\n'));
            // A CR LF pair gives one break, so "a\r\nb" and "a\rb" both give "a\nb"; a lone LF
            // passes through as it is.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (byte >= 0x80 && byte <= 0x9F) {
            // Bytes 0x80 to 0x9F go through the table by offset, so 0x85 takes entry 5; every
            // other byte keeps its value as code point.
            text.append(QChar(high[byte - 0x80]));
        } else {
            text.append(QChar(static_cast<char16_t>(byte)));
        }
    }
    return text;
}

QStringList shownTexts(const Screen& s) {
    QStringList texts;
    for (const std::string& text : screenTexts(s))
        texts << shown(text);
    return texts;
}

std::string describe(const Screen& s) {
    std::string text = "relays";
    for (const std::string& r : s.relays)
        text += " " + r;
    text += " | analog " + s.analogs[0] + " " + s.analogs[1];
    text += " | digital " + s.digitals[0] + " " + s.digitals[1] + " | info ";
    for (const char c : s.boardInfo) {
        const auto byte = static_cast<unsigned char>(c);
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        // Printable ASCII stays; any other byte becomes \xHH, so a CR shows as \x0D and the line
        // stays whole.
        text += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : std::string(escaped);
    }
    return text;
}

}  // namespace torvek::e2e
