#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/Controls.h"
#include "app/MainWindow.h"
#include "board/PollCycle.h"
#include "media/Media.h"

namespace torvek::test {

std::optional<int> exitStatusOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const fake::ProcessEnded& ended) {
        return ended.status;
    }
    return std::nullopt;
}

// The replies in the poll's order, each to its command as the program's table writes it.
fake::Script boardAnswering(BoardReadings readings) {
    const std::array<std::string, kPollSteps.size()> replies = {
        "AVR-NET-IO",  "192.168.1.90", "192.168.1.1",  "255.255.255.0", readings.status,
        readings.adc1, readings.adc2,  readings.port1, readings.port2};
    std::vector<std::pair<std::string, std::string>> table;
    for (std::size_t i = 0; i < kPollSteps.size(); ++i)
        table.emplace_back(std::string(kPollSteps[i].command), replies[i] + "\r\n");
    return fake::answerByPrefix(std::move(table), {fake::Reply::of("ERROR\r\n")});
}

void prepareForTheLoop(MonitorState& state, fake::FakePlatform& fp) {
    allocateExchangeBuffers(state);
    applyDefaults(state);
    loadMedia(state, fp.platform);
    buildMainWindow(state, fp.platform);
    fp.ui.setSliderPosition(control::intervalSlider, 10);
}

void expectWindow(const WindowSpec& got, const WindowSpec& want) {
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.clientWidth, want.clientWidth);
    EXPECT_EQ(got.clientHeight, want.clientHeight);
    EXPECT_EQ(got.frame, want.frame);
}

std::vector<std::string> callsFrom(const fake::FakeWindowing& ui, const std::string& first) {
    const auto start = std::find(ui.calls.begin(), ui.calls.end(), first);
    return {start, ui.calls.end()};
}

}  // namespace torvek::test
