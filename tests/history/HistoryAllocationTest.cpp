// Recording a poll and thinning a full day for the window allocate nothing once the room is
// made: counted by the benchmarks' allocation counter, which stands in for malloc.
#include <gtest/gtest.h>

#include "bench/AllocationCount.h"
#include "history/HistoryReader.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/history/PolledHistory.h"

namespace torvek::test {
namespace {

TEST(HistoryAllocation, NonePerPollOnceTheRingIsMade) {
    fake::FakePlatform fakes(fake::History::None);
    MonitorState state = stateWithHistory(kHistoryPolls);
    applyReplies(state, kAllReplied);
    recordPoll(state, fakes.platform);  // the first poll may set up what the fakes keep
    const std::uint64_t before = bench::allocationsOnThisThread();
    for (std::size_t poll = 0; poll < kHistoryPolls + 1000; ++poll) {
        fakes.clock.advance(1000);
        recordPoll(state, fakes.platform);
    }
    EXPECT_EQ(bench::allocationsOnThisThread() - before, 0U);
    EXPECT_EQ(state.history.size(), kHistoryPolls);
}

TEST(HistoryAllocation, NoneForAnUpdateOfTheWindowAfterTheFirst) {
    MonitorState state = stateWithHistory(kHistoryPolls);
    for (std::size_t poll = 0; poll < kHistoryPolls; ++poll)
        recordReplies(state, kAllReplied, kFirstPollMs + static_cast<std::int64_t>(poll) * 1000);
    HistoryReader reader(state);
    HistoryChart chart;
    const std::int64_t end = *reader.newestMs() + 1;
    reader.fillChart(end, kHistoryAgeMs, 1200, chart);
    const std::uint64_t before = bench::allocationsOnThisThread();
    reader.fillChart(end + 1000, kHistoryAgeMs, 1200, chart);
    EXPECT_EQ(bench::allocationsOnThisThread() - before, 0U);
}

}  // namespace
}  // namespace torvek::test
