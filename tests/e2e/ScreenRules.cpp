#include "tests/e2e/ScreenRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

namespace torvek::e2e {

namespace {

constexpr double kFactor = 0.0048828;
constexpr double kScale = 1000.0;
constexpr std::size_t kDisplayLength = 4;
const std::string kOpen = "OFFEN";
const std::string kClosed = "GESCHLOSSEN";

double limited(double value) {
    const double max = std::numeric_limits<double>::max();
    return std::clamp(value, -max, max);
}

std::size_t digitsFrom(const std::string& text, std::size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

// The leading decimal number: sign, digits with a "." fraction (one digit at least), and an
// exponent only when digits follow its "e". "C"-locale stream reading holds an overflow at the
// largest finite value of its sign and lets an underflow become (nearly) zero.
double leadingNumber(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() &&
           std::string_view(" \t\n\v\f\r").find(text[begin]) != std::string_view::npos)
        ++begin;
    std::size_t end = begin;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const std::size_t mantissa = end;
    end = digitsFrom(text, end);
    std::size_t digits = end - mantissa;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = end + 1;
        end = digitsFrom(text, fraction);
        digits += end - fraction;
    }
    if (digits == 0) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (digitsFrom(text, exponent) > exponent) end = digitsFrom(text, exponent);
    }
    std::istringstream in(text.substr(begin, end - begin));
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return value;
}

std::string fixedTenDecimals(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(10);
    out << value;
    std::string text = out.str();
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

int digitIn(char c, int base) {
    int digit = base;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < base ? digit : -1;
}

}  // namespace

std::string receivedText(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string relayStatus(std::string_view statusReply, int output) {
    const std::size_t position = 10 - static_cast<std::size_t>(output);  // counted from 1
    const bool closed = statusReply.size() >= position && statusReply[position - 1] == '1';
    return closed ? kClosed : kOpen;
}

std::string analogDisplay(std::string_view reply) {
    std::string raw(reply);
    std::erase(raw, '\r');
    std::erase(raw, '\n');
    const double volts = limited(leadingNumber(raw) * kFactor);
    const double rounded = std::round(limited(volts * kScale));
    std::string text = fixedTenDecimals(limited(rounded / kScale));
    text.resize(std::min(text.size(), kDisplayLength));
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string digitalStatus(std::string_view reply, const std::string& before) {
    const char first = reply.empty() ? '\0' : reply.front();
    if (first == '1') return kOpen;
    if (first >= '2' && first <= '9') return before;
    return kClosed;
}

std::string boardInfoText(std::string_view version, std::string_view ip, std::string_view gateway,
                          std::string_view mask) {
    std::string text = "Daten aus dem Board:\r\rFirmware:\r";
    text.append(version).append("\rEinstellungen:\rBoard-IP: ").append(ip);
    text.append("Subnetz: ").append(mask).append("Gateway: ").append(gateway);
    return text;
}

std::int64_t integerReading(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == '%')) base = text[i++] == '$' ? 16 : 2;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (; i < text.size() && digitIn(text[i], base) >= 0; ++i) {
        std::uint64_t next = 0;
        const bool overflow = __builtin_mul_overflow(magnitude, base, &next) ||
                              __builtin_add_overflow(next, digitIn(text[i], base), &next);
        magnitude = overflow || next > limit ? limit : next;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(magnitude);
}

Screen screenAfterPoll(const PollTexts& t, const Screen& before) {
    Screen screen;
    for (int output = 1; output <= 4; ++output)
        screen.relays[output - 1] = relayStatus(t[4], output);
    screen.analogs = {analogDisplay(t[5]), analogDisplay(t[6])};
    screen.digitals = {digitalStatus(t[7], before.digitals[0]),
                       digitalStatus(t[8], before.digitals[1])};
    screen.boardInfo = boardInfoText(t[0], t[1], t[2], t[3]);
    return screen;
}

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
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (byte >= 0x80 && byte <= 0x9F) {
            text.append(QChar(high[byte - 0x80]));
        } else {
            text.append(QChar(static_cast<char16_t>(byte)));
        }
    }
    return text;
}

QStringList shownTexts(const Screen& s) {
    QStringList texts;
    for (const std::string& text : s.relays)
        texts << shown(text);
    for (const std::string& text : s.analogs)
        texts << shown(text);
    for (const std::string& text : s.digitals)
        texts << shown(text);
    return texts << shown(s.boardInfo);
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
        text += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : std::string(escaped);
    }
    return text;
}

}  // namespace torvek::e2e
