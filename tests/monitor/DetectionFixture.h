#pragma once
// A polled state, the fake platform and the detection a scheduled poll runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/ChangeDetection.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/monitor/PolledState.h"

namespace torvek::test {

inline const std::string stampPrefix = "AVR-NET-IO (05.03.2012 / 14:07:09 - ";

class ChangeDetectionTest : public testing::Test {
protected:
    fake::FakePlatform fakes;
    MonitorState state = polledState();

    // What the event loop runs after a scheduled poll and its click.
    void detect() {
        detectDigitalChanges(state, fakes.platform);
        detectAnalogChanges(state, fakes.platform);
    }
    // The first line of every message presented so far.
    std::vector<std::string> subjects() const {
        std::vector<std::string> result;
        for (const fake::Message& m : fakes.ui.messages) {
            result.push_back(m.text.substr(0, m.text.find("\r\r")));
        }
        return result;
    }
    void setReading(int input, const std::string& raw, const std::string& display) {
        state.analogs[input - 1].raw = raw;
        state.analogs[input - 1].display = display;
    }
    void expectIdle() const {
        EXPECT_EQ(state.notification.subject, "");
        EXPECT_EQ(state.notification.body, "");
        EXPECT_EQ(state.notification.pending, 0);
    }
};

using Subjects = std::vector<std::string>;

}  // namespace torvek::test
