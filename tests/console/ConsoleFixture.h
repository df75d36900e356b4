#pragma once
// The console's controls on a fake window, a stream link to the fake transport's scripted board,
// and a state with its defaults and buffers as start-up leaves them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Controls.h"
#include "board/LinkOperations.h"
#include "console/Console.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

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
        state.link = openBoardLink(board(), "127.0.0.1", 50290, LinkKind::stream);
        ASSERT_TRUE(state.link) << "cannot connect to the scripted board";
    }

    void TearDown() override {
        if (state.link) closeBoardLink(*state.link);
        state.link.reset();
    }

    fake::FakeControl& log() { return fake.ui.control(control::consoleLog); }
    void type(const std::string& text) { fake.ui.setText(control::commandField, text); }

    // Types and sends the command: the log shows it with an empty reply, the button usable again.
    void sendExpectingEmptyReply(const std::string& command) {
        type(command);
        sendConsoleCommand(state, fake.platform, control::console);
        EXPECT_EQ(state.replyText, "");
        EXPECT_EQ(log().lines, (std::vector<std::string>{">" + command, ""}));
        EXPECT_TRUE(fake.ui.control(control::sendButton).enabled);
    }

    fake::FakeTransport& board() { return fake.transport; }
    // Everything the board received, however the sends split it.
    std::string wire() const { return fake.transport.wire(); }
    // Every command gets the same answer.
    void answerAlways(fake::Answer answer) {
        board().script = [answer = std::move(answer)](const std::string&) { return answer; };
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
