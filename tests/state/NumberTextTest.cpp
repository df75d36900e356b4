/*
 * Tests the number helpers with table-driven cases. Each ReadCase text goes through both
 * textToInteger and textToNumber, so one row shows where the two readers differ. A byte sweep
 * checks every character that can follow a digit. Separate tables check rounding half away from
 * zero near its hard cases, and fixed ten-decimal formatting, including infinities and NaN.
 */
#include "state/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>

namespace torvek {
namespace {

// The integer reader saturates at these limits, as the 23-digit rows show.
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();
// Out of range, the decimal reader clamps to the largest finite double instead of giving infinity,
// as in "1e400".
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// One text with what each reader must make of it. The integer reader stops at the first non-digit
// ("512.9" gives 512, "$fg" gives 15) and also reads "$" hex and "%" binary, which the decimal
// reader reads as 0.
struct ReadCase {
    std::string text;
    std::int64_t integer;
    double number;
};

// Both readers side by side: where they differ (exponent, fraction, "$", "%") shows the rules.
const ReadCase kReadCases[] = {
    {"512.9", 512, 512.9},
    {"5e2", 5, 500.0},
    {"1E3", 1, 1000.0},
    {"2.5e-3", 2, 0.0025},
    {"$FFFF", 65535, 0.0},
    {"$ff", 255, 0.0},
    {"-$10", -16, 0.0},
    {"$fg", 15, 0.0},
    {"%101", 5, 0.0},
    {"%102", 2, 0.0},
    {"$", 0, 0.0},
    {" 12", 12, 12.0},
    {"\t-7x", -7, -7.0},
    {" \t +3", 3, 3.0},
    {"\n\r\v\f5", 0, 5.0},  // only the decimal reader skips the other white space
    {"+5", 5, 5.0},
    {"+-5", 0, 0.0},
    {"inf", 0, 0.0},
    {"-infinity", 0, 0.0},
    {"nan", 0, 0.0},
    {"0x10", 0, 0.0},
    {"1,5", 1, 1.0},  // "." is the separator, whatever the locale says
    {"", 0, 0.0},
    {"-", 0, 0.0},
    {".", 0, 0.0},
    {"-0.1", 0, -0.1},
    {"99999999999999999999999", kMaxInt, 1e23},
    {"-99999999999999999999999", kMinInt, -1e23},
    {"9223372036854775807", kMaxInt, 9223372036854775807.0},
    {"9223372036854775808", kMaxInt, 9223372036854775808.0},
    {"-9223372036854775808", kMinInt, -9223372036854775808.0},
    {"1e400", 1, kMaxDouble},
    {"-1e400", -1, -kMaxDouble},
    {"1" + std::string(400, '0'), kMaxInt, kMaxDouble},
    {"1e-400", 1, 0.0},
    {"0." + std::string(400, '0') + "1e401", 0, 1.0},
    {"1e-310", 1, 1e-310},  // below the normal range but representable: kept
    {"1e99999999999999999999", 1, kMaxDouble},
    {"0e99999999999999999999", 0, 0.0},
    {".5", 0, 0.5},
    {"5.", 5, 5.0},
    {"1e", 1, 1.0},
    {"1e+", 1, 1.0},
    {"1e-x", 1, 1.0},
    {"1023\r\n", 1023, 1023.0},
};

class NumberReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NumberReading, IntegerReader) {
    EXPECT_EQ(textToInteger(GetParam().text), GetParam().integer);
}

// The comparison is exact, so each expected double must be the very value the reader returns, not
// merely a close one.
TEST_P(NumberReading, DecimalReader) {
    EXPECT_EQ(textToNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberReading, ::testing::ValuesIn(kReadCases));

// The text is "7", then the byte, then "9". A digit byte continues the number: '3' gives 700 + 30
// + 9 = 739. Any other byte ends it at 7. For every byte, including '.', 'e' and NUL, the decimal
// reader must return a finite value.
TEST(NumberReading, EveryByteAfterADigitEndsOrContinuesTheNumberWithoutFault) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text = std::string("7") + static_cast<char>(byte) + "9";
        const bool digit = byte >= '0' && byte <= '9';
        EXPECT_EQ(textToInteger(text), digit ? 700 + (byte - '0') * 10 + 9 : 7) << byte;
        EXPECT_TRUE(std::isfinite(textToNumber(text))) << byte;
    }
}

TEST(RoundHalfAwayFromZero, FollowsTheRule) {
    const std::pair<double, double> cases[] = {
        {2499.9936, 2500.0},
        {2495.1108, 2495.0},
        {2.5, 3.0},
        {-2.5, -3.0},
        {0.5, 1.0},
        {-0.5, -1.0},
        {1.4999, 1.0},
        {-0.4, 0.0},
        {0.0, 0.0},
        {kMaxDouble, kMaxDouble},
        {-kMaxDouble, -kMaxDouble},
        // Adding 0.5 before flooring rounds twice: just below a half it gives 1, and from 2^52
        // on, where odd integers plus 0.5 round to even, it adds one.
        {0.49999999999999994, 0.0},
        {-0.49999999999999994, 0.0},
        {4503599627370497.0, 4503599627370497.0},
        {-4503599627370497.0, -4503599627370497.0},
        {9007199254740991.0, 9007199254740991.0},
    };
    for (const auto& [value, rounded] : cases) {
        // Seventeen significant digits are enough to tell 0.49999999999999994 from 0.5 in a
        // failure message.
        EXPECT_EQ(roundHalfAwayFromZero(value), rounded) << std::setprecision(17) << value;
    }
}

// The full decimal expansion of the largest finite double: the formatter must print every digit,
// never an exponent.
const std::string kMaxDoubleDigits =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
    "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
    "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
    "168738177180919299881250404026184124858368";

// Infinities are clamped to the largest finite double with their sign. NaN prints as zero, and any
// value that rounds to zero loses its minus sign.
TEST(FormatTenDecimals, FixedPointWithTenDigitsAndNoNegativeZero) {
    const std::pair<double, std::string> cases[] = {
        {0.0, "0.0000000000"},
        {-0.0, "0.0000000000"},
        {-1e-12, "0.0000000000"},  // rounds to zero: no minus sign before it
        {-0.0001, "-0.0001000000"},
        {2.5, "2.5000000000"},
        {-5.0, "-5.0000000000"},
        {2.0 / 3.0, "0.6666666667"},
        {1e20, "100000000000000000000.0000000000"},
        {kMaxDouble, kMaxDoubleDigits + ".0000000000"},
        {-kMaxDouble, "-" + kMaxDoubleDigits + ".0000000000"},
        // Not finite: never "inf" or "nan".
        {std::numeric_limits<double>::infinity(), kMaxDoubleDigits + ".0000000000"},
        {-std::numeric_limits<double>::infinity(), "-" + kMaxDoubleDigits + ".0000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0000000000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatTenDecimals(value), text) << value;
    }
}

}  // namespace
}  // namespace torvek
