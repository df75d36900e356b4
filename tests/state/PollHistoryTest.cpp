/*
 * Tests PollHistory's fixed room and its one-day age limit. pollAt builds records that carry only
 * a time. timesOf reads them back by index, and the expected vectors show index 0 as the oldest.
 */
#include "state/PollHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvek {
namespace {

// Poll times are in milliseconds.
constexpr std::int64_t kSecond = 1000;

PollRecord pollAt(std::int64_t epochMs) {
    PollRecord poll;
    poll.epochMs = epochMs;
    return poll;
}

std::vector<std::int64_t> timesOf(const PollHistory& history) {
    std::vector<std::int64_t> times;
    for (std::size_t i = 0; i < history.size(); ++i)
        times.push_back(history.at(i).epochMs);
    return times;
}

// With room for 3 and seven polls recorded, the four oldest (1 to 4 s) are pushed out.
TEST(PollHistory, KeepsTheNewestInOrderOnceFull) {
    PollHistory history;
    history.allocate(3);
    for (std::int64_t second = 1; second <= 7; ++second)
        history.record(pollAt(second * kSecond));
    EXPECT_EQ(timesOf(history), (std::vector<std::int64_t>{5 * kSecond, 6 * kSecond, 7 * kSecond}));
    EXPECT_EQ(history.newest().epochMs, 7 * kSecond);
}

// The age limit is inclusive: a poll exactly kHistoryAgeMs older than the newest stays, and one
// millisecond more drops it, even while there is room left.
TEST(PollHistory, DropsWhatIsOlderThanADayBeforeItIsFull) {
    PollHistory history;
    history.allocate(kHistoryPolls);
    history.record(pollAt(0));
    history.record(pollAt(kHistoryAgeMs / 2));
    history.record(pollAt(kHistoryAgeMs));  // the first is exactly a day old: kept
    EXPECT_EQ(history.size(), 3U);
    history.record(pollAt(kHistoryAgeMs + 1));
    EXPECT_EQ(timesOf(history),
              (std::vector<std::int64_t>{kHistoryAgeMs / 2, kHistoryAgeMs, kHistoryAgeMs + 1}));
    // After a long silence only the new poll is left.
    history.record(pollAt(5 * kHistoryAgeMs));
    EXPECT_EQ(timesOf(history), (std::vector<std::int64_t>{5 * kHistoryAgeMs}));
}

// Before allocate gives it room, record stores nothing.
TEST(PollHistory, WithoutRoomKeepsNothing) {
    PollHistory history;
    history.record(pollAt(kSecond));
    EXPECT_TRUE(history.empty());
}

}  // namespace
}  // namespace torvek
