#pragma once
// Reading numbers from board texts and writing volts, by the program's own rules rather than
// the C library's (which would accept hexadecimal, "inf", "nan" or the locale's separator).

#include <cstdint>
#include <string>
#include <string_view>

namespace torvek {

// Leading blanks and tabs, an optional sign, then decimal digits; "$" or "%" in place of the
// first digit reads base 16 or base 2. No digits reads 0. Saturates at the int64 limits.
std::int64_t textToInteger(std::string_view text);
// Leading white space, an optional sign, digits with an optional "." fraction and exponent.
// No number reads 0. "." is the separator whatever the locale. Saturates: too large reads as the
// largest finite double of its sign, too small as a zero of its sign, so the result is finite.
double textToNumber(std::string_view text);
double roundHalfAwayFromZero(double value);
// Fixed point with exactly ten decimals, never an exponent, never a negative zero; total:
// an infinity prints as the largest finite double of its sign, NaN as zero.
std::string formatTenDecimals(double value);

}  // namespace torvek
