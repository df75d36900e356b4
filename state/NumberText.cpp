#include "state/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace torvek {

namespace {

std::optional<int> digitValue(char c, int base) {
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (value >= base) return std::nullopt;
    return value;
}

// The magnitude of the leading digits, held at limit once it would pass it.
std::uint64_t saturatedMagnitude(std::string_view digits, int base, std::uint64_t limit) {
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        const auto digit = digitValue(c, base);
        if (!digit) break;
        const auto d = static_cast<std::uint64_t>(*digit);
        const auto b = static_cast<std::uint64_t>(base);
        magnitude = magnitude > (limit - d) / b ? limit : magnitude * b + d;
    }
    return magnitude;
}

}  // namespace

std::int64_t textToInteger(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == '%')) {
        base = text[i] == '$' ? 16 : 2;
        ++i;
    }
    constexpr auto maxMagnitude =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t limit = negative ? maxMagnitude + 1 : maxMagnitude;
    const std::uint64_t magnitude = saturatedMagnitude(text.substr(i), base, limit);
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // -(2^63) is not representable as a positive int64, so negate in two steps.
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(magnitude);
}

// std::round rounds halves away from zero in one step; adding 0.5 first would round twice,
// wrongly just below a half and for odd values from 2^52 on.
double roundHalfAwayFromZero(double value) {
    return std::round(value);
}

// Total: infinities print as the largest finite value of their sign and NaN as zero, so
// no text of ours ever reads "inf" or "nan". A text whose digits are all zero loses its
// minus sign, whether the value was a negative zero or a tiny negative number.
std::string formatTenDecimals(double value) {
    if (std::isnan(value)) value = 0.0;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    char text[400];  // the largest double has 309 integer digits
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 10);
    std::string formatted(text, result.ptr);
    if (formatted.front() == '-' && formatted.find_first_of("123456789") == std::string::npos) {
        formatted.erase(0, 1);
    }
    return formatted;
}

}  // namespace torvek
