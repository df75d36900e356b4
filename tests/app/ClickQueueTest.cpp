// The loop's queue of clicks with a worker that holds each job until the test ends it: clicks
// made while the board is busy wait and run in their order once it is free, the send button
// sends what the field held at its click, and QUIT drops what waits and starts nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Controls.h"
#include "app/EventLoop.h"
#include "app/PollSchedule.h"
#include "board/PollCycle.h"
#include "tests/app/AppTestSupport.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

constexpr std::string_view kSuffix = " \\r\\n";
const std::string kOverviewHead =
    "Befehle f\xFC"
    "r das AVR-NET-IO-Board";

enum class Act { pollDue, type, click, endJob, quit };

struct Step {
    Act act;
    int button = 0;
    std::string text = {};
};

Step pollDue() {
    return {Act::pollDue};
}
Step type(std::string text) {
    return {Act::type, 0, std::move(text)};
}
Step click(int button) {
    return {Act::click, button};
}
Step endJob() {
    return {Act::endJob};
}
Step quit() {
    return {Act::quit};
}

struct LoopCase {
    const char* name;
    std::vector<Step> steps;
    // What the board received and the operator was shown, in order: "poll" for a poll's nine
    // commands, a console command (none of the poll's) without its suffix, "message" for a
    // message window.
    std::vector<std::string> trace;
    int jobsStarted;      // after the initial poll
    std::string logHead;  // the console log's first line, empty when it has none
};

void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.name;
}

const LoopCase kCases[] = {
    {"ClicksDuringAPollWaitForItAndRunInTheirOrder",
     {pollDue(), type("SETPORT 3.1"), click(control::mailButton), click(control::sendButton),
      click(control::overviewButton), endJob(), endJob()},
     {"poll", "message", "SETPORT 3.1"},
     2,
     kOverviewHead},
    {"SendClickedTwiceSendsEachCommandAsClicked",
     {pollDue(), type("SETPORT 2.1"), click(control::sendButton), type("SETPORT 2.0"),
      click(control::sendButton), endJob(), endJob(), endJob()},
     {"poll", "SETPORT 2.1", "SETPORT 2.0"},
     3,
     ">SETPORT 2.0"},
    {"TextTypedAfterTheClickIsNotSent",
     {pollDue(), type("GETPORT 4"), click(control::sendButton), type("GETPORT 40"), endJob(),
      endJob()},
     {"poll", "GETPORT 4"},
     2,
     ">GETPORT 4"},
    {"ClickWithTheBoardFreeRunsAtOnce",
     {type("SETPORT 1.1"), click(control::sendButton), type("SETPORT 1.0"), endJob()},
     {"SETPORT 1.1"},
     1,
     ">SETPORT 1.1"},
    {"QuitDropsTheQueuedClicksAndSendsNothingMore",
     {pollDue(), type("SETPORT 1.1"), click(control::sendButton), click(control::mailButton),
      click(control::overviewButton), quit()},
     {},
     1,
     ""},
    {"PollDueAtQuitIsNotStarted", {pollDue(), quit()}, {}, 0, ""},
};

class ClickQueue : public testing::TestWithParam<LoopCase> {
protected:
    void SetUp() override {
        test::prepareForTheLoop(state, fp);
        fp.transport.script = [this, answer = test::boardAnswering()](const std::string& command) {
            note(command);
            return answer(command);
        };
        fp.ui.onMessage = [this](const fake::Message&) { trace.push_back("message"); };
        state.link = openBoardLink(fp.transport, "127.0.0.1", 50290, LinkKind::stream);
        // The initial poll sets the references, so the polls below find no change.
        ASSERT_TRUE(loop.traffic.startPoll(state, BoardJob::initialPoll));
        ASSERT_TRUE(held.endHeld());
        finishEndedJob(state, fp.platform, loop);
        state.nextPollTick = tickAfter(fp.clock.tick, 10'000);
        trace.clear();
        held.started = 0;
    }

    void note(const std::string& command) {
        if (command == kPollSteps[0].command) {
            trace.push_back("poll");
            return;
        }
        for (const PollStep& step : kPollSteps) {
            if (command == step.command) return;  // the rest of the poll
        }
        trace.push_back(command.ends_with(kSuffix)
                            ? command.substr(0, command.size() - kSuffix.size())
                            : command);
    }

    void pass(Event event) { runPassAfterWait(state, fp.platform, loop, event); }

    void run(const Step& step) {
        switch (step.act) {
            case Act::pollDue:
                dueTick = state.nextPollTick = tickAsStored(fp.clock.tick);
                break;
            case Act::type:
                fp.ui.control(control::commandField).text = step.text;
                pass({EventKind::Control, control::commandField});
                break;
            case Act::click:
                pass({EventKind::Control, step.button});
                break;
            case Act::endJob:
                ASSERT_TRUE(held.endHeld()) << "no job was under way";
                pass({EventKind::Other, 0});  // the worker's wake-up
                break;
            case Act::quit:
                fp.ui.click(control::quitButton);
                exitStatus = test::exitStatusOf([&] { runMonitorLoop(state, fp.platform, loop); });
                break;
        }
    }

    // As the window last showed it: the end closes the window.
    std::string logHead() {
        const auto log = fp.ui.controls.find(control::consoleLog);
        if (log == fp.ui.controls.end()) return shownLogHead;
        const std::vector<std::string>& lines = log->second.lines;
        return shownLogHead = lines.empty() ? "" : lines.front();
    }

    fake::FakePlatform fp;
    fake::HeldWorker held;
    MonitorState state;
    MonitorLoop loop{held};
    std::vector<std::string> trace;
    std::optional<int> exitStatus;
    std::string shownLogHead;
    std::int32_t dueTick = 0;
};

TEST_P(ClickQueue, RunsTheClicksAsTheTableSays) {
    const LoopCase& c = GetParam();
    for (const Step& step : c.steps) {
        logHead();
        run(step);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(held.started, c.jobsStarted);
    EXPECT_FALSE(held.holding()) << "a job was left under way";
    EXPECT_EQ(logHead(), c.logHead);
    if (c.steps.back().act == Act::quit) {
        EXPECT_EQ(exitStatus, 0);
        EXPECT_TRUE(loop.clicks.empty());
        EXPECT_EQ(fp.sound.plays, 1) << "only the end's click";
        EXPECT_EQ(state.nextPollTick, dueTick) << "no poll ended";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickQueue, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvek
