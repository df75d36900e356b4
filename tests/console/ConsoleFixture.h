#pragma once
// The console's controls on a fake window, a real stream link to a scripted board on
// 127.0.0.1, and a state with its defaults and buffers as start-up leaves them.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "board/BoardLink.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/support/BoardPeer.h"

namespace torvek::test {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        applyDefaults(state);
        allocateExchangeBuffers(state);
        state.settings.soundLoaded = 1;  // as after loadMedia with a working sound output
        addConsoleControls();
    }

    void SetUp() override {
        state.link = openBoardLink("127.0.0.1", peer.port(), LinkKind::stream);
        ASSERT_TRUE(state.link) << "cannot connect to the scripted board";
    }

    void TearDown() override {
        if (state.link) closeBoardLink(*state.link);
        state.link.reset();
    }

    fake::FakeControl& log() { return fake.ui.control(control::consoleLog); }
    void type(const std::string& text) { fake.ui.setText(control::commandField, text); }

    // Everything the board received, however the receives split it.
    std::string wire() const {
        const std::vector<std::string> pieces = peer.received();
        return std::accumulate(pieces.begin(), pieces.end(), std::string());
    }

    // The calls the console made on its controls, in order.
    std::vector<std::string> consoleCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : fake.ui.calls) {
            if (call.rfind("addControl", 0) != 0 && call.rfind("setText ", 0) != 0) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    fake::FakePlatform fake;
    MonitorState state;
    BoardPeer peer;

private:
    void addConsoleControls() {
        fake.ui.addControl(WindowId::Main, {control::sendButton, ControlKind::PushButton, 0, 0, 100,
                                            24, "Befehl Senden"});
        fake.ui.addControl(WindowId::Main,
                           {control::commandField, ControlKind::TextField, 0, 0, 200, 20, ""});
        fake.ui.addControl(WindowId::Main,
                           {control::consoleLog, ControlKind::LogArea, 0, 0, 380, 120, ""});
    }
};

}  // namespace torvek::test
