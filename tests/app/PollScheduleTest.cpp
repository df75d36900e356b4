// The tick arithmetic of the poll schedule, across the counter's wrap and its passage through 2^31.

#include "app/PollSchedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace torvek {
namespace {

// The largest tick the 32-bit counter reaches; one more step wraps it to 0, as tickAfter(kMax, 1)
// == 0 checks below.
constexpr std::uint32_t kMax = 0xFFFFFFFFu;
constexpr std::uint32_t kHalf = 0x80000000u;  // 2^31: the tick turns negative as a signed number

// One row: the current tick and the due tick as the unsigned counter gives them, and the answers
// pollIsDue and secondsUntilDue must give.
struct DueCase {
    const char* what;
    std::uint32_t now;
    std::uint32_t due;
    bool isDue;
    std::int32_t secondsLeft;
};

// The expected seconds follow the wrapped difference due minus now in milliseconds, cut toward
// zero: 9,500 ms ahead gives 9, 999 ms ahead gives 0, and 1,999 ms late gives -1. Across the wrap,
// now = kMax - 499 and due = 500 differ by 1,000 ms, so 1. Across 2^31, kHalf + 2,000 against
// kHalf - 500 is 2,500 ms late, so -2.
const DueCase kDueCases[] = {
    {"9,500 ms before", 100'000, 109'500, false, 9},
    {"1,000 ms before", 100'000, 101'000, false, 1},
    {"999 ms before", 100'000, 100'999, false, 0},
    {"1 ms before", 100'000, 100'001, false, 0},
    {"at the due time", 100'000, 100'000, true, 0},
    {"999 ms after", 100'999, 100'000, true, 0},
    {"1,000 ms after", 101'000, 100'000, true, -1},
    {"1,999 ms after", 101'999, 100'000, true, -1},
    {"before the wrap, due after it", kMax - 499, 500, false, 1},
    {"just before the wrap, due just after it", kMax, 0, false, 0},
    {"after the wrap, due before it", 1'500, kMax - 499, true, -2},
    {"below 2^31, due beyond it", kHalf - 1'000, kHalf + 8'999, false, 9},
    {"just below 2^31, due at it", kHalf - 1, kHalf, false, 0},
    {"beyond 2^31, due below it", kHalf + 2'000, kHalf - 500, true, -2},
    {"tick 0, due at 0", 0, 0, true, 0},
};

// Found by gtest when it prints a parameter, so a failing row shows its description instead of raw
// bytes.
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.what;
}

class DueCheck : public testing::TestWithParam<DueCase> {};

TEST_P(DueCheck, FollowsTheWrappedDifference) {
    const DueCase& c = GetParam();
    // pollIsDue and secondsUntilDue take the due tick in its signed stored form, so the unsigned
    // table value goes through tickAsStored first.
    const std::int32_t due = tickAsStored(c.due);
    EXPECT_EQ(pollIsDue(c.now, due), c.isDue) << c.what;
    EXPECT_EQ(secondsUntilDue(c.now, due), c.secondsLeft) << c.what;
}

INSTANTIATE_TEST_SUITE_P(PollSchedule, DueCheck, testing::ValuesIn(kDueCases));

TEST(PollSchedule, TickAfterWrapsAroundLikeTheCounter) {
    EXPECT_EQ(tickAfter(1'000, 10'000), 11'000);
    EXPECT_EQ(tickAfter(kMax, 1), 0);
    // kMax - 999 is 2^32 - 1,000; adding 10,000 passes the wrap and leaves 9,000.
    EXPECT_EQ(tickAfter(kMax - 999, 10'000), 9'000);
    // One step past kHalf - 1 lands on 2^31, and the stored form of that tick is a negative int32.
    EXPECT_EQ(tickAfter(kHalf - 1, 1), tickAsStored(kHalf));
    EXPECT_LT(tickAfter(kHalf - 1, 1), 0);  // stored as a negative bit pattern
}

// The farthest a due time can lie ahead, the largest interval, still reads as ahead.
TEST(PollSchedule, TheLargestIntervalStaysAheadFromEveryTick) {
    // Some of these starts have due times that cross 2^31 (kHalf - 30,000) or the wrap (kMax -
    // 30,000).
    for (const std::uint32_t now : {0u, 12'345u, kHalf - 30'000, kHalf, kMax - 30'000, kMax}) {
        const std::int32_t due = tickAfter(now, 60'000);
        EXPECT_FALSE(pollIsDue(now, due)) << now;
        EXPECT_EQ(secondsUntilDue(now, due), 60) << now;
        // The unsigned sum wraps like the counter, so 60,000 ms later the same due tick reads as
        // due.
        EXPECT_TRUE(pollIsDue(now + 60'000u, due)) << now;
    }
}

}  // namespace
}  // namespace torvek
