// textToNumber: a scanner of our own for the leading number, then std::from_chars on exactly the
// scanned characters (locale-free and correctly rounded). The scanner admits no hexadecimal,
// no "inf" or "nan" and no other separator than ".".
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>

#include "state/NumberText.h"

namespace torvek {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct ScannedNumber {
    bool negative = false;
    std::string_view unsignedPart;  // digits, "." and exponent, without the sign
    std::string_view mantissa;      // digits and "." only
    long long exponent = 0;         // held within a range far beyond any double's
};

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// "e" or "E", an optional sign and at least one digit; otherwise it is not part of the number.
std::size_t scanExponent(std::string_view text, std::size_t i, long long& exponent) {
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return i;
    std::size_t j = i + 1;
    const bool negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t end = skipDigits(text, j);
    if (end == j) return i;
    long long value = 0;
    for (std::size_t k = j; k < end; ++k)
        value = std::min(value * 10 + (text[k] - '0'), 1'000'000'000LL);
    exponent = negative ? -value : value;
    return end;
}

std::optional<ScannedNumber> scanNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) return std::nullopt;
    ScannedNumber number;
    number.negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    const std::size_t begin = i;
    const std::size_t integerEnd = skipDigits(text, i);
    std::size_t end = integerEnd;
    if (end < text.size() && text[end] == '.') end = skipDigits(text, end + 1);
    const std::size_t digitCount = end - begin - (end > integerEnd ? 1 : 0);
    if (digitCount == 0) return std::nullopt;
    number.mantissa = text.substr(begin, end - begin);
    end = scanExponent(text, end, number.exponent);
    number.unsignedPart = text.substr(begin, end - begin);
    return number;
}

// Beyond the finite range from_chars leaves its result unset; whether the number overflowed or
// underflowed shows in the position of its first significant digit relative to the point.
bool isAtLeastOne(const ScannedNumber& number) {
    const std::string_view m = number.mantissa;
    const std::size_t point = std::min(m.find('.'), m.size());
    const std::size_t first = m.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    const long long order = first < point ? static_cast<long long>(point - first)
                                          : -static_cast<long long>(first - point - 1);
    return order + number.exponent > 0;
}

}  // namespace

// Saturates like the integer reader: too large gives the largest finite value of its sign,
// too small a zero of its sign. The result is always finite.
double textToNumber(std::string_view text) {
    const auto number = scanNumber(text);
    if (!number) return 0.0;
    const std::string_view token = number->unsignedPart;
    double value = 0.0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        value = isAtLeastOne(*number) ? std::numeric_limits<double>::max() : 0.0;
    }
    return number->negative ? -value : value;
}

}  // namespace torvek
