/*
 * Prepares a monitor state with exchange buffers, defaults, media and an open stream link to the
 * fake transport's answering board, then runs start-up and the loop through the fake windowing's
 * wait hook. Every wait snapshots the window into passes, moves the clock 500 ms, runs the atWait
 * action for that wait count and, at closeAtWait, asks the window to close. pollPasses and
 * countdownSeconds read those snapshots after the run.
 */
#include "tests/app/LoopFixture.h"

#include "app/Controls.h"
#include "app/EventLoop.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "board/LinkOperations.h"
#include "media/Media.h"

namespace torvek::test {

void LoopFixture::SetUp() {
    allocateExchangeBuffers(state);
    applyDefaults(state);
    loadMedia(state, fp.platform);  // the fake output opens, so the click is wanted and loaded
    ASSERT_TRUE(startSocketLayer());
    // Set only after the start succeeded, so TearDown shuts down only what was started.
    state.socketLayerStarted = true;
    fp.transport.script = boardAnswering();
    state.link = openBoardLink(fp.transport, "127.0.0.1", 50290, LinkKind::stream);
    fp.ui.onWait = [this] { onWait(); };
}

void LoopFixture::TearDown() {
    if (state.socketLayerStarted) exitStatusOf([&] { shutdown(state, fp.platform); });
}

std::optional<int> LoopFixture::runFromMainWindow() {
    fp.clock.tick = startTick;
    return exitStatusOf([&] { startMonitoring(state, fp.platform); });
}

void LoopFixture::onWait() {
    passes.push_back(record());
    fp.clock.advance(500);
    if (const auto action = atWait.find(fp.ui.waits); action != atWait.end()) action->second();
    if (fp.ui.waits == closeAtWait) fp.ui.closeRequest();
}

PassRecord LoopFixture::record() {
    return {fp.clock.tick, fp.ui.text(control::intervalValueLabel),
            fp.ui.text(control::countdownLabel), state.nextPollTick, fp.sound.plays};
}

std::vector<int> LoopFixture::pollPasses() const {
    std::vector<int> result;
    for (std::size_t n = 1; n < passes.size(); ++n) {
        // A changed nextPollTick marks a pass that polled: ticks A, A, B, B in passes 0 to 3 give
        // {2}.
        if (passes[n].nextPollTick != passes[n - 1].nextPollTick) {
            result.push_back(static_cast<int>(n));
        }
    }
    return result;
}

std::vector<int> LoopFixture::countdownSeconds() const {
    const std::string prefix =
        "N\xE4"
        "chste Datenabfrage in ";
    std::vector<int> result;
    for (std::size_t n = 1; n < passes.size(); ++n) {
        const std::string& text = passes[n].countdownText;
        const std::size_t end = text.find(" Sekunden");
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_NE(end, std::string::npos) << text;
        result.push_back(std::stoi(text.substr(prefix.size(), end - prefix.size())));
    }
    return result;
}

}  // namespace torvek::test
