// Analog readings against their reference: strict thresholds, the reference moving only with a
// notification, no-number replies, and readings at the limits of the number reader.

#include <string>
#include <vector>

#include "tests/monitor/DetectionFixture.h"

namespace torvek {
namespace {

using test::ChangeDetectionTest;
using test::stampPrefix;
using test::Subjects;

// One run of polls on analog input 1, starting from a reference text.
struct SequenceCase {
    const char* name;
    const char* reference;
    std::vector<std::string> readings;  // one per poll
    std::string outcomes;               // per poll: '.' nothing, 'R' rise, 'F' fall
};

class ThresholdSequenceTest : public ChangeDetectionTest,
                              public testing::WithParamInterface<SequenceCase> {};

TEST_P(ThresholdSequenceTest, ReportsOnlyMovesBeyondTheThresholdSinceTheLastReport) {
    // The reference is the raw reply text, not a number, and it moves only when a report is made.
    state.analogs[0].previousRaw = GetParam().reference;
    std::string expectedReference = GetParam().reference;
    Subjects expected;
    for (std::size_t poll = 0; poll < GetParam().readings.size(); ++poll) {
        const std::string& reading = GetParam().readings[poll];
        // The shown value is the reading in angle brackets, so each subject tells which reading it
        // came from.
        setReading(1, reading, "<" + reading + ">");
        detect();
        const char outcome = GetParam().outcomes[poll];
        if (outcome != '.') {
            const char* words = outcome == 'R' ? "' hoch auf <" : "' runter auf <";
            // words opens with the quote that closes the input's name.
            expected.push_back(stampPrefix + "'Analog 1" + words + reading + ">)");
            expectedReference = reading;
        }
        EXPECT_EQ(state.analogs[0].previousRaw, expectedReference) << "poll " << poll;
    }
    EXPECT_EQ(subjects(), expected);
    expectIdle();
}

// With analog 1's threshold, a move of 1 stays silent and a move of 2 reports. In
// DriftIsMeasuredFromTheLastReport, 502 reports against 500, then 504 against 502, while 503 is
// only 1 from 504. In the last row, -1 against +502 is a fall of 503 and -2 is only 1 below -1.
const SequenceCase sequences[] = {
    {"SlowRise", "500", {"501", "502", "503"}, ".R."},
    {"SlowFall", "500", {"499", "498", "497"}, ".F."},
    {"JitterAroundTheReference", "500", {"501", "499", "500", "501"}, "...."},
    {"DriftIsMeasuredFromTheLastReport", "500", {"501", "501", "502", "504", "503"}, "..RR."},
    {"RiseThenFallFromTheNewReference", "500", {"502", "501", "499"}, "R.F"},
    // A reply without a number reads 0 and becomes the reference as it stands.
    {"NoNumberIsZero", "512", {"abc", "", " \t", "1", "2"}, "F...R"},
    {"LeadingBlanksAndSignsAreRead", "500", {" \t502", "+502", "-1", "-2"}, "R.F."},
};

INSTANTIATE_TEST_SUITE_P(Readings, ThresholdSequenceTest, testing::ValuesIn(sequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeDetectionTest, NoNumberReplyBecomesTheReferenceText) {
    // x512 reads as 0, a fall from 512, yet the stored reference is the text x512 itself; the
    // second argument is only what the subject shows.
    setReading(1, "x512", "0,00");
    detect();
    EXPECT_EQ(subjects(), (Subjects{stampPrefix + "'Analog 1' runter auf 0,00)"}));
    EXPECT_EQ(state.analogs[0].previousRaw, "x512");
}

struct LimitCase {
    const char* reference;
    const char* reading;
    char outcome;
};

class ReaderLimitTest : public ChangeDetectionTest,
                        public testing::WithParamInterface<LimitCase> {};

// The sums and differences here leave the 64-bit range; the sanitizer build traps on overflow.
TEST_P(ReaderLimitTest, ComparesSaturatedReadingsWithoutOverflow) {
    // Analog input 2 is index 1; its reference text is set directly.
    state.analogs[1].previousRaw = GetParam().reference;
    setReading(2, GetParam().reading, "9,99");
    detect();
    Subjects expected;
    if (GetParam().outcome == 'R') expected.push_back(stampPrefix + "'Analog 2' hoch auf 9,99)");
    if (GetParam().outcome == 'F') expected.push_back(stampPrefix + "'Analog 2' runter auf 9,99)");
    EXPECT_EQ(subjects(), expected);
}

const char* const hugePositive = "99999999999999999999999";
const char* const hugeNegative = "-99999999999999999999999";

// The huge texts are expected to read as the 64-bit limits: ...805 lies 2 below the upper limit
// and reports a rise, while ...806 lies 1 below and does not. Likewise -...806 lies 2 above the
// lower limit and -...807 only 1. In the first two rows the readings differ by far more than 2^63.
INSTANTIATE_TEST_SUITE_P(Saturation, ReaderLimitTest,
                         testing::Values(LimitCase{hugePositive, hugeNegative, 'F'},
                                         LimitCase{hugeNegative, hugePositive, 'R'},
                                         LimitCase{hugePositive, hugePositive, '.'},
                                         LimitCase{hugeNegative, hugeNegative, '.'},
                                         LimitCase{"9223372036854775807", hugePositive, '.'},
                                         LimitCase{"9223372036854775806", hugePositive, '.'},
                                         LimitCase{"9223372036854775805", hugePositive, 'R'},
                                         LimitCase{"-9223372036854775807", hugeNegative, '.'},
                                         LimitCase{"-9223372036854775806", hugeNegative, 'F'},
                                         LimitCase{"0", hugePositive, 'R'},
                                         LimitCase{"0", hugeNegative, 'F'}));

}  // namespace
}  // namespace torvek
