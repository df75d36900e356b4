// The decimal reader over any text, the rounding and the ten-decimal format over the numbers it
// reads and over any 64-bit pattern (NaN, infinities and subnormals included).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "state/NumberText.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// strtod reads the same grammar when the text holds nothing but these characters (no hexadecimal,
// "inf" or "nan" for it to find); it only differs beyond the range of normal numbers.
void checkAgainstStrtod(const std::string& text, double value) {
    if (text.find_first_not_of(" \t\n\v\f\r0123456789.eE+-") != std::string::npos) return;
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected)) {
        FUZZ_CHECK(value == std::copysign(kLargest, expected));
    } else if (std::fabs(expected) < std::numeric_limits<double>::min()) {
        FUZZ_CHECK(value == 0.0 || value == expected);
    } else {
        FUZZ_CHECK(value == expected);
    }
}

void checkRounding(double value) {
    if (!std::isfinite(value)) return;
    const double rounded = torvek::roundHalfAwayFromZero(value);
    FUZZ_CHECK(std::isfinite(rounded) && std::trunc(rounded) == rounded);
    FUZZ_CHECK(std::fabs(rounded - value) <= 0.5);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        FUZZ_CHECK(std::fabs(rounded) > std::fabs(value));
    FUZZ_CHECK(torvek::roundHalfAwayFromZero(-value) == -rounded);
}

void checkFormat(double value) {
    const std::string text = torvek::formatTenDecimals(value);
    FUZZ_CHECK(text.find_first_not_of("-0123456789.") == std::string::npos);
    FUZZ_CHECK(text != "-0.0000000000");
    const std::size_t point = text.find('.');
    FUZZ_CHECK(point != std::string::npos && text.size() - point - 1 == 10);
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    FUZZ_CHECK(result.ec == std::errc() && result.ptr == text.data() + text.size());
    if (std::isnan(value)) value = 0.0;
    if (std::isinf(value)) value = std::copysign(kLargest, value);
    FUZZ_CHECK(std::fabs(parsed - value) <= 1e-10);  // exact for every value of 2^52 and above
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = torvek::textToNumber(text);
    FUZZ_CHECK(std::isfinite(value));
    checkAgainstStrtod(text, value);
    if (!text.empty() && (text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) {
        FUZZ_CHECK(torvek::textToNumber("-" + text) == -value);
    }
    checkRounding(value);
    checkFormat(value);

    if (size >= sizeof(double)) {
        double pattern = 0.0;
        std::memcpy(&pattern, data, sizeof pattern);
        checkRounding(pattern);
        checkFormat(pattern);
    }
    return 0;
}
