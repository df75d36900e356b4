#pragma once
// A poll against a scripted board on 127.0.0.1, with the main window's labels in a fake.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "board/PollCycle.h"
#include "state/MonitorState.h"
#include "tests/board/LinkTestSupport.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/oracle/BoardRules.h"

namespace torvek::test {

// The commands of a poll in the order the program's table sends them.
inline const std::vector<std::string> kPollCommands = [] {
    std::vector<std::string> commands;
    for (const PollStep& step : kPollSteps)
        commands.emplace_back(step.command);
    return commands;
}();

class PollFixture : public LinkToPeer {
protected:
    void SetUp() override {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        for (int number : labelNumbers()) {
            ui.addControl(WindowId::Main,
                          ControlSpec{number, ControlKind::Label, 0, 0, 10, 10, ""});
        }
        ui.calls.clear();
    }

    static std::vector<int> labelNumbers() {
        std::vector<int> numbers;
        for (int output = 1; output <= 8; ++output)
            numbers.push_back(control::outputStatusLabel(output));
        for (int input = 1; input <= 4; ++input) {
            numbers.push_back(control::analogValueLabel(input));
            numbers.push_back(control::digitalStatusLabel(input));
        }
        numbers.push_back(control::boardInfoLabel);
        return numbers;
    }

    // A plausible board, one reply per command; a test replaces the replies it is about.
    static std::map<std::string, std::string> boardReplies() {
        return {{"Version \\r\\n", "AVR-NET-IO v1.03\r\nLCD\r\nETH\r\n"},
                {"Getip \\r\\n", "192.168.1.90\r\n"},
                {"Getgw \\r\\n", "192.168.1.1\r\n"},
                {"Getmask \\r\\n", "255.255.255.0\r\n"},
                {"Getstatus \\r\\n", "S00000000\r\n"},
                {"GETADC 1 \\r\\n", "512\r\n"},
                {"GETADC 2 \\r\\n", "0\r\n"},
                {"GETPORT 1 \\r\\n", "1\r\n"},
                {"GETPORT 2 \\r\\n", "0\r\n"}};
    }

    void pollWith(std::map<std::string, std::string> replies) {
        peer.setHandler([replies = std::move(replies)](const std::string& command) {
            const auto it = replies.find(command);
            return it == replies.end() ? PeerAnswer{"?"} : PeerAnswer{it->second};
        });
        poll();
    }

    void poll() {
        if (!state.link) {
            connect();
            state.link = std::move(link);  // the state owns the link from here on
        }
        pollBoard(state);
        refreshDisplay(state, ui);
    }

    MonitorState state;
    fake::FakeWindowing ui;
};

}  // namespace torvek::test
