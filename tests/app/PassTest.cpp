// One pass of the loop on its own: it handles the event it is given and waits for nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/EventLoop.h"
#include "app/MainWindow.h"
#include "app/PollSchedule.h"
#include "media/Media.h"
#include "tests/app/AppTestSupport.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

class OnePass : public testing::Test {
protected:
    void SetUp() override {
        test::prepareForTheLoop(state, fp);
        fp.ui.calls.clear();
    }

    void pass(Event event) { runPassAfterWait(state, fp.platform, loop, event); }

    fake::FakePlatform fp;
    MonitorState state;
    MonitorLoop loop{fp.worker};
};

TEST_F(OnePass, NotDueSetsBothLabelsDrawsThePictureAndWaitsForNothing) {
    state.nextPollTick = tickAfter(fp.clock.tick, 3'400);
    pass({EventKind::Other, 0});
    EXPECT_EQ(fp.ui.waits, 0);
    EXPECT_EQ(state.lastEvent, EventKind::Other);
    EXPECT_EQ(state.settings.pollIntervalMs, 10'000);
    EXPECT_EQ(fp.ui.text(control::intervalValueLabel), "10");
    EXPECT_EQ(fp.ui.text(control::countdownLabel), countdownText(3));
    EXPECT_EQ(fp.ui.calls, (std::vector<std::string>{"setText 32", "setText 35", "drawPicture"}));
    EXPECT_EQ(fp.sound.plays, 0);
    EXPECT_EQ(state.nextPollTick, tickAfter(fp.clock.tick, 3'400));
}

// Without a link every exchange fails and the poll keeps the start texts, in grey; what matters
// here is that it ran, then the handler, then the picture.
TEST_F(OnePass, DuePollRunsBeforeTheClickThatWokeThePass) {
    state.nextPollTick = tickAsStored(fp.clock.tick);
    pass({EventKind::Control, control::overviewButton});
    EXPECT_EQ(fp.sound.plays, 2);  // the poll's click, then the overview's
    EXPECT_EQ(state.nextPollTick, tickAfter(fp.clock.tick, 10'000));
    EXPECT_EQ(fp.ui.text(control::outputStatusLabel(1)), "---");
    EXPECT_EQ(fp.ui.control(control::outputStatusLabel(1)).colour, state.settings.colorGrey);
    const std::vector<std::string> calls = fp.ui.calls;
    const auto refresh = std::find(calls.begin(), calls.end(), "setText 15");
    const auto overview = std::find(calls.begin(), calls.end(), "clearLines 62");
    EXPECT_LT(refresh, overview);
    EXPECT_EQ(calls.back(), "drawPicture");
}

}  // namespace
}  // namespace torvek
