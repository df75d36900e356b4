// The integer reader over any text, against a plain model that works in 128 bits and clamps
// once at the end, and against the symmetry of the sign.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "state/NumberText.h"

namespace {

__extension__ using Wide = __int128;

constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();

int digitIn(char c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
    return value < base ? value : -1;
}

std::int64_t modelInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    Wide sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    int base = 10;
    if (i < text.size() && text[i] == '$')
        base = 16, ++i;
    else if (i < text.size() && text[i] == '%')
        base = 2, ++i;
    Wide magnitude = 0;
    for (; i < text.size() && digitIn(text[i], base) >= 0; ++i) {
        magnitude = magnitude * base + digitIn(text[i], base);
        if (magnitude > kMax + 1) magnitude = kMax + 1;  // far from 128-bit overflow
    }
    const Wide value = sign * magnitude;
    return static_cast<std::int64_t>(value > kMax ? kMax : value < kMin ? kMin : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::int64_t value = torvek::textToInteger(text);
    FUZZ_CHECK(value == modelInteger(text));

    // A minus in front of an unsigned number negates it, up to the asymmetric limit.
    if (!text.empty() && text.front() != '-' && text.front() != '+' && text.front() != ' ' &&
        text.front() != '\t') {
        const std::int64_t negated = torvek::textToInteger("-" + std::string(text));
        const bool atLimit = value == std::numeric_limits<std::int64_t>::max();
        FUZZ_CHECK(atLimit ? negated <= -value : negated == -value);
    }
    return 0;
}
