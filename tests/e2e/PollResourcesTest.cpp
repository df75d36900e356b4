// Ten thousand polls in one process against the simulated board, run as the loop runs them (on
// the board worker, through BoardTraffic), its inputs changing so that notifications are
// composed and presented too: the open descriptors, the threads and the memory in use stay
// where they stood after a warm-up. Memory is the heap the allocator has handed out and not
// got back, not the resident set: pages that the simulator's thread touches for the first time
// would count there, and a leak of a few bytes a poll would not.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <iostream>

#include "board/PollCycle.h"
#include "simulator/servers/BoardSimulator.h"
#include "tests/e2e/PollRig.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace torvek::e2e {
namespace {

constexpr int kWarmUpPolls = 1'000;
constexpr int kPolls = 10'000;
// Growth allowed, as a share of the heap in use after the warm-up: a leak of even a few bytes a
// poll adds up to more over the run.
constexpr std::int64_t kGrowthDivisor = 20;

std::int64_t entriesOf(const char* folder) {
    std::int64_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

std::int64_t openDescriptors() {
    return entriesOf("/proc/self/fd");
}

std::int64_t threads() {
    return entriesOf("/proc/self/task");
}

// AddressSanitizer's allocator keeps its own count; glibc's is mallinfo2's.
std::int64_t memoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
}

// Every 7th poll an input flips and a reading moves, so both detections notify now and then.
void changeBoard(sim::BoardSimulator& board, int poll) {
    if (poll % 7 != 0) return;
    board.setInput(1 + poll % 2, (poll / 7) % 2 == 0);
    board.setAdc(1 + poll % 2, (poll * 37) % 1024);
}

void pollAndForget(PollRig& rig, sim::BoardSimulator& board, int poll) {
    changeBoard(board, poll);
    rig.scheduledPoll();
    rig.fakes.ui.calls.clear();  // the fake's own records would grow otherwise
    rig.fakes.ui.messages.clear();
    rig.fakes.journal.entries.clear();
}

TEST(PollResources, TenThousandPollsLeaveDescriptorsAndMemoryAsTheyWere) {
    sim::BoardSimulator board({});
    board.start();
    PollRig rig(board.port());
    int notices = 0;
    rig.fakes.ui.onMessage = [&](const fake::Message&) { ++notices; };

    for (int poll = 0; poll < kWarmUpPolls; ++poll)
        pollAndForget(rig, board, poll);
    const std::int64_t descriptorsBefore = openDescriptors();
    const std::int64_t threadsBefore = threads();
    const std::int64_t memoryBefore = memoryInUse();
    const int noticesBefore = notices;
    for (int poll = kWarmUpPolls; poll < kWarmUpPolls + kPolls; ++poll)
        pollAndForget(rig, board, poll);
    const std::int64_t descriptorsAfter = openDescriptors();
    const std::int64_t threadsAfter = threads();
    const std::int64_t memoryAfter = memoryInUse();

    std::cout << "after " << kPolls << " polls: descriptors " << descriptorsBefore << " -> "
              << descriptorsAfter << ", memory in use " << memoryBefore << " -> " << memoryAfter
              << " bytes, threads " << threadsBefore << " -> " << threadsAfter << ", "
              << notices - noticesBefore << " notifications\n";
    EXPECT_EQ(descriptorsAfter, descriptorsBefore);
    EXPECT_EQ(threadsAfter, threadsBefore);
    EXPECT_LE(memoryAfter - memoryBefore, memoryBefore / kGrowthDivisor);
    EXPECT_GT(notices - noticesBefore, kPolls / 7);  // the detections did run
    EXPECT_EQ(board.status().commandsReceived, kPollSteps.size() * (1 + kWarmUpPolls + kPolls));
    EXPECT_EQ(board.status().connectionsAccepted, 1u);
}

}  // namespace
}  // namespace torvek::e2e
