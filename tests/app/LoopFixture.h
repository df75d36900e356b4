#pragma once
// Runs start-up's last steps and the monitor loop against the fake transport's scripted board,
// with the fake clock moving 500 ms per wait, and records what every pass left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/MonitorState.h"
#include "tests/app/AppTestSupport.h"

namespace torvek::test {

struct PassRecord {
    std::uint32_t tick;
    std::string intervalText;
    std::string countdownText;
    std::int32_t nextPollTick;
    int clicks;
};

class LoopFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up from the main window on (the link is open), to the end of the process.
    std::optional<int> runFromMainWindow();
    // Passes (1 = the first pass of the loop) in which a scheduled poll ran.
    std::vector<int> pollPasses() const;
    // The number of seconds each pass showed in the countdown, from pass 1 on.
    std::vector<int> countdownSeconds() const;
    int boardCommands() const { return static_cast<int>(fp.transport.sent.size()); }

    fake::FakePlatform fp;
    MonitorState state;
    std::uint32_t startTick = 1'000'000;
    std::map<int, std::function<void()>> atWait;  // runs before wait n takes its event
    int closeAtWait = 30;
    // passes[0]: the window as start-up left it; passes[n]: after pass n (taken at wait n + 1).
    std::vector<PassRecord> passes;

private:
    void onWait();
    PassRecord record();
};

}  // namespace torvek::test
