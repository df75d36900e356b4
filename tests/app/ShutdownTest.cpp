// The end sequence after the loop, and shutdown's order of release.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/Shutdown.h"
#include "tests/app/LoopFixture.h"

namespace torvek {
namespace {

// The loop fixture with one parameter: the event that ends the loop, either the quit button or the
// window's close request.
class EndSequence : public test::LoopFixture, public testing::WithParamInterface<Event> {};

// "QUIT" and the close box run the same end: click, pause, link closed, then shutdown.
TEST_P(EndSequence, ClicksPausesClosesTheLinkThenReleasesInOrder) {
    // The ending event is queued at the fourth wait, so the loop ends there, as the wait count
    // below checks.
    atWait[4] = [this] { fp.ui.events.push_back(GetParam()); };
    // The sound's play goes into the same call list as the window calls, so its place in the tail
    // can be checked.
    fp.sound.onPlay = [this] { fp.ui.calls.push_back("play"); };
    bool linkOpenAtRelease = true;
    int linkClosesAtRelease = 0;
    bool socketLayerUpAtRelease = false;
    std::vector<int> pausesAtRelease;
    // Runs when the sound is released, which is the first shutdown step in the expected tail, so
    // the values copied here show what the end sequence had done before shutdown started.
    fp.sound.onClose = [&] {
        fp.ui.calls.push_back("releaseSound");
        linkOpenAtRelease = state.link.has_value();
        linkClosesAtRelease = fp.transport.closes;
        socketLayerUpAtRelease = state.socketLayerStarted;
        pausesAtRelease = fp.clock.pauses;
    };
    const std::size_t callsBefore = fp.ui.calls.size();
    EXPECT_EQ(runFromMainWindow(), 0);

    EXPECT_EQ(fp.ui.waits, 4);
    // A single pause of 100 comes between the click and the release.
    EXPECT_EQ(pausesAtRelease, std::vector<int>{100});
    EXPECT_FALSE(linkOpenAtRelease);    // the end sequence closed the link ...
    EXPECT_EQ(linkClosesAtRelease, 1);  // ... itself, not by dropping it ...
    EXPECT_EQ(fp.transport.droppedOpen, 0);
    EXPECT_TRUE(socketLayerUpAtRelease);  // ... before shutdown began
    // Only the last six calls are compared; calls made earlier in the run are left out.
    const std::vector<std::string> tail(fp.ui.calls.end() - 6, fp.ui.calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"drawPicture", "play", "releaseSound", "removeTooltips",
                                        "closeAllWindows", "releasePicture"}));
    EXPECT_GT(fp.ui.calls.size(), callsBefore);
    EXPECT_FALSE(state.socketLayerStarted);
    EXPECT_FALSE(state.probeLink.has_value());
    EXPECT_TRUE(fp.ui.openWindows.empty());
    EXPECT_FALSE(fp.ui.pictureLoaded);
    EXPECT_EQ(fp.sound.closes, 1);
}

// The name generator turns each parameter into "Quit" or "CloseBox" for the test names.
INSTANTIATE_TEST_SUITE_P(MonitorLoop, EndSequence,
                         testing::Values(Event{EventKind::Control, control::quitButton},
                                         Event{EventKind::CloseRequest, 0}),
                         [](const auto& info) {
                             return info.param.kind == EventKind::CloseRequest ? "CloseBox"
                                                                               : "Quit";
                         });

// Shutdown is called directly on a state whose socket layer was never started.
TEST(Shutdown, WithoutTheSocketLayerReleasesTheRestAndEndsWithZero) {
    fake::FakePlatform fp;
    MonitorState state;
    // One open window, so the later check that no windows remain shows that shutdown closed it.
    fp.ui.openWindow({WindowId::Login, "AVR-NET-IO: Passwortabfrage", 250, 70, Frame::SystemMenu});
    std::optional<int> status;
    // The fake platform ends the process by throwing ProcessEnded, which carries the exit status
    // and is caught here.
    try {
        shutdown(state, fp.platform);
    } catch (const fake::ProcessEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fp.sound.closes, 1);
    EXPECT_TRUE(fp.ui.tooltipsRemoved);
    EXPECT_TRUE(fp.ui.openWindows.empty());
    EXPECT_EQ(fp.ui.calls.back(), "releasePicture");
    EXPECT_TRUE(fp.ui.messages.empty());
}

}  // namespace
}  // namespace torvek
