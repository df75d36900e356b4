/*
 * Test helpers that turn the fake process's end into an exit status, build a board script matched
 * on command prefixes, and repeat start-up's steps on the state and the fake window: buffers,
 * defaults, media, then the main window.
 */
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/Controls.h"
#include "app/MainWindow.h"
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

// Each reply to its command, whatever the poll's order.
fake::Script boardAnswering(BoardReadings readings) {
    std::vector<std::pair<std::string, std::string>> table = {
        {"Version \\r\\n", "AVR-NET-IO"},      {"Getip \\r\\n", "192.168.1.90"},
        {"Getgw \\r\\n", "192.168.1.1"},       {"Getmask \\r\\n", "255.255.255.0"},
        {"Getstatus \\r\\n", readings.status}, {"GETADC 1 \\r\\n", readings.adc1},
        {"GETADC 2 \\r\\n", readings.adc2},    {"GETPORT 1 \\r\\n", readings.port1},
        {"GETPORT 2 \\r\\n", readings.port2}};
    // Each reply gets CR LF appended here, so the readings a test gives stay bare.
    for (auto& [command, reply] : table)
        reply += "\r\n";
    // A command that matches no prefix gets ERROR with CR LF.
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
    // When no call has that name, start is the end and the result is empty.
    const auto start = std::find(ui.calls.begin(), ui.calls.end(), first);
    return {start, ui.calls.end()};
}

}  // namespace torvek::test
