// The monitor loop on the fake clock: countdown, schedule, slider, button dispatch, wake-ups.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/PollSchedule.h"
#include "board/PollCycle.h"
#include "tests/app/LoopFixture.h"

// A namespace of its own: the tests' fixture is called MonitorLoop, as app/'s loop is.
namespace torvek::event_loop_test {
namespace {

constexpr int kCommandsPerPoll = static_cast<int>(kPollSteps.size());

// Between two polls the countdown shows each second twice, a pass every 500 ms.
const std::vector<int> kCountdownAfterAPoll = {9, 9, 8, 8, 7, 7, 6, 6, 5, 5,
                                               4, 4, 3, 3, 2, 2, 1, 1, 0, 0};

// The same schedule from any tick: across the wrap to 0 and across 2^31 nothing changes.
class LoopSchedule : public test::LoopFixture, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(LoopSchedule, CountsDownFromNineToZeroAndPollsInThePassThatShowsZero) {
    startTick = GetParam();
    closeAtWait = 50;
    EXPECT_EQ(runFromMainWindow(), 0);

    // The first poll of the loop comes one second after the initial one, then every 10 s.
    EXPECT_EQ(pollPasses(), (std::vector<int>{2, 22, 42}));
    std::vector<int> expected = {0, 0};
    for (int round = 0; round < 3; ++round)
        expected.insert(expected.end(), kCountdownAfterAPoll.begin(), kCountdownAfterAPoll.end());
    expected.resize(passes.size() - 1);
    EXPECT_EQ(countdownSeconds(), expected);
    EXPECT_EQ(passes[2].nextPollTick, tickAfter(startTick + 1'000u, 10'000));

    // Each scheduled poll clicks; the initial one does not.
    EXPECT_EQ(passes[1].clicks, 0);
    EXPECT_EQ(passes[2].clicks, 1);
    EXPECT_EQ(passes[42].clicks, 3);
    EXPECT_EQ(boardCommands(), 4 * kCommandsPerPoll);
}

INSTANTIATE_TEST_SUITE_P(Ticks, LoopSchedule,
                         testing::Values(1'000'000u, 0u, 0xFFFFFFFFu - 2'499u,
                                         0xFFFFFFFFu - 12'000u, 0xFFFFFFFFu, 0x7FFFFFFFu - 2'499u,
                                         0x7FFFFFFFu - 12'000u, 0x7FFFFFFFu, 0x80000000u));

using MonitorLoop = test::LoopFixture;

TEST_F(MonitorLoop, LabelsShowTheBuiltValuesUntilTheFirstPassThenTheSlider) {
    closeAtWait = 3;
    int sliderAtFirstWait = 0;
    atWait[1] = [&] { sliderAtFirstWait = fp.ui.sliderPosition(control::intervalSlider); };
    EXPECT_EQ(runFromMainWindow(), 0);
    EXPECT_EQ(sliderAtFirstWait, 10);
    EXPECT_EQ(passes[0].intervalText, "60");
    EXPECT_EQ(passes[0].countdownText, countdownText(60));
    EXPECT_EQ(passes[1].intervalText, "10");
    EXPECT_EQ(state.settings.pollIntervalMs, 10'000);
}

TEST_F(MonitorLoop, InitialPollBecomesTheReference) {
    closeAtWait = 1;
    atWait[1] = [this] {
        EXPECT_EQ(boardCommands(), kCommandsPerPoll);
        EXPECT_NE(state.digitals[0].status, "---");
        for (const DigitalChannel& d : state.digitals)
            EXPECT_EQ(d.previousStatus, d.status);
        for (const AnalogChannel& a : state.analogs)
            EXPECT_EQ(a.previousRaw, a.raw);
        EXPECT_EQ(state.digitals[3].previousStatus, "---");
        EXPECT_EQ(state.analogs[3].previousRaw, "");
        // Only the inputs whose reply came count it as a reference.
        EXPECT_EQ(state.digitals[0].hasReference, 1);
        EXPECT_EQ(state.analogs[1].hasReference, 1);
        EXPECT_EQ(state.digitals[3].hasReference, 0);
        EXPECT_EQ(state.analogs[3].hasReference, 0);
    };
    EXPECT_EQ(runFromMainWindow(), 0);
    EXPECT_EQ(fp.ui.waits, 1);
}

TEST_F(MonitorLoop, SliderMoveShowsAtOnceButKeepsTheDueTime) {
    closeAtWait = 145;
    atWait[5] = [this] {
        fp.ui.control(control::intervalSlider).sliderPosition = 60;
        fp.ui.click(control::intervalSlider);
    };
    EXPECT_EQ(runFromMainWindow(), 0);
    EXPECT_EQ(passes[4].intervalText, "10");
    EXPECT_EQ(passes[5].intervalText, "60");
    EXPECT_EQ(passes[5].nextPollTick, passes[4].nextPollTick);
    // The countdown still reaches 0 at the old due time; the poll after that comes 60 s later.
    EXPECT_EQ(pollPasses(), (std::vector<int>{2, 22, 142}));
    EXPECT_EQ(countdownSeconds().at(21 - 1), 0);
    EXPECT_EQ(countdownSeconds().at(23 - 1), 59);
}

// QUIT ends the loop before anything else in its pass: the poll due then is not started.
TEST_F(MonitorLoop, PollDueInTheQuitPassIsNotStarted) {
    atWait[2] = [this] { fp.ui.click(control::quitButton); };  // pass 2 is when the poll is due
    std::vector<std::size_t> pausesAtClick;
    fp.sound.onPlay = [&] { pausesAtClick.push_back(fp.clock.pauses.size()); };
    EXPECT_EQ(runFromMainWindow(), 0);

    EXPECT_EQ(fp.ui.waits, 2);
    EXPECT_EQ(boardCommands(), kCommandsPerPoll);  // the initial poll's only
    EXPECT_EQ(state.nextPollTick, tickAfter(startTick, 1'000));
    // Only the end's click, then its pause.
    EXPECT_EQ(pausesAtClick, (std::vector<std::size_t>{0}));
    EXPECT_EQ(fp.clock.pauses, std::vector<int>{100});
}

TEST_F(MonitorLoop, TypingAndSliderMovesWakeTheLoopWithoutHandlers) {
    closeAtWait = 8;
    atWait[3] = [this] { fp.ui.click(control::commandField); };
    atWait[4] = [this] { fp.ui.click(control::commandField); };
    atWait[5] = [this] {
        fp.ui.control(control::intervalSlider).sliderPosition = 20;
        fp.ui.click(control::intervalSlider);
    };
    atWait[6] = [this] { fp.ui.events.push_back({EventKind::Other, 0}); };
    EXPECT_EQ(runFromMainWindow(), 0);

    int countdownSets = 0;
    int intervalSets = 0;
    for (const std::string& call : fp.ui.calls) {
        countdownSets += call == "setText 35";
        intervalSets += call == "setText 32";
    }
    EXPECT_EQ(countdownSets, 8);  // every pass, whatever woke it
    EXPECT_EQ(intervalSets, 8);
    EXPECT_EQ(fp.ui.pictureDraws, 1 + 8);  // once while building, then every pass
    EXPECT_EQ(passes[5].intervalText, "20");
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_TRUE(state.commandText.empty());
    EXPECT_EQ(boardCommands(), 2 * kCommandsPerPoll);  // the initial poll and the one at 1 s
    for (const std::string& call : fp.ui.calls) {
        EXPECT_NE(call, "appendLine 62");
        EXPECT_NE(call, "clearLines 62");
    }
}

TEST_F(MonitorLoop, ConsoleButtonsReachTheirHandlers) {
    closeAtWait = 6;
    atWait[4] = [this] {
        fp.ui.control(control::commandField).text = "GETADC 3";
        fp.ui.click(control::sendButton);
    };
    atWait[5] = [this] { fp.ui.click(control::overviewButton); };
    EXPECT_EQ(runFromMainWindow(), 0);
    const std::vector<std::string>& received = fp.transport.sent;
    ASSERT_EQ(received.size(), 2u * kCommandsPerPoll + 1u);
    EXPECT_EQ(received.back().rfind("GETADC 3", 0), 0u);
    EXPECT_EQ(fp.sound.plays, 1 + 2 + 1);  // a poll, the two buttons, the end
}

TEST_F(MonitorLoop, PollNotificationsComeBeforeTheStatusNotification) {
    closeAtWait = 3;
    atWait[1] = [this] { fp.transport.script = test::boardAnswering({.port1 = "1"}); };
    atWait[2] = [this] { fp.ui.click(control::mailButton); };  // in the pass of the due poll
    EXPECT_EQ(runFromMainWindow(), 0);
    ASSERT_EQ(fp.ui.messages.size(), 2u);
    EXPECT_NE(fp.ui.messages[0].text.find("'Digital 1'"), std::string::npos);
    EXPECT_NE(fp.ui.messages[1].text.find("Status)"), std::string::npos);
}

// The next due time counts from the moment the last notification of the poll was closed.
TEST_F(MonitorLoop, NotificationsHoldTheScheduleUntilClosed) {
    closeAtWait = 3;
    atWait[1] = [this] { fp.transport.script = test::boardAnswering({.port1 = "1"}); };
    fp.ui.onMessage = [this](const fake::Message&) { fp.clock.advance(30'000); };
    EXPECT_EQ(runFromMainWindow(), 0);
    ASSERT_EQ(fp.ui.messages.size(), 1u);
    EXPECT_EQ(state.nextPollTick, tickAfter(startTick + 1'000u + 30'000u, 10'000));
}

// Whether a poll's notifications also go to the desktop is judged once, before its first
// window opens (which takes the focus): both of two changes are handed on, each before its
// window; a main window in sight sends none; the status asked for afterwards is never sent.
class DesktopLoop : public test::LoopFixture, public testing::WithParamInterface<bool> {};

TEST_P(DesktopLoop, NotificationsAreJudgedOncePerPollBeforeItsWindows) {
    const bool outOfSight = GetParam();
    fp.ui.outOfSightNow = outOfSight;
    std::vector<std::size_t> windowsBefore;
    fp.desktop.onNotify = [&](const DesktopNotice&) {
        windowsBefore.push_back(fp.ui.messages.size());
    };
    closeAtWait = 4;
    atWait[1] = [this] {
        fp.transport.script = test::boardAnswering({.port1 = "1", .port2 = "0"});
    };
    atWait[3] = [this] { fp.ui.click(control::mailButton); };
    EXPECT_EQ(runFromMainWindow(), 0);
    ASSERT_EQ(fp.ui.messages.size(), 3u);
    EXPECT_EQ(fp.ui.outOfSightQueries, 1);
    EXPECT_EQ(state.notification.toDesktop, 0);
    if (!outOfSight) {
        EXPECT_TRUE(fp.desktop.sent.empty());
        return;
    }
    ASSERT_EQ(fp.desktop.sent.size(), 2u);
    EXPECT_EQ(windowsBefore, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(fp.ui.messages[0].text.substr(0, fp.desktop.sent[0].summary.size()),
              fp.desktop.sent[0].summary);
    EXPECT_NE(fp.desktop.sent[1].body.find("Digital-Eingang Nr. 2"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sight, DesktopLoop, testing::Bool());

}  // namespace
}  // namespace torvek::event_loop_test
