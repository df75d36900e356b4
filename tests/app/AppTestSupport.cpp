#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace torvek::test {

std::optional<int> exitStatusOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const fake::ProcessEnded& ended) {
        return ended.status;
    }
    return std::nullopt;
}

fake::Script boardAnswering(BoardReadings readings) {
    return fake::answerByPrefix(
        {
            {"Version ", "AVR-NET-IO\r\n"},
            {"Getip ", "192.168.1.90\r\n"},
            {"Getgw ", "192.168.1.1\r\n"},
            {"Getmask ", "255.255.255.0\r\n"},
            {"Getstatus ", readings.status + "\r\n"},
            {"GETADC 1 ", readings.adc1 + "\r\n"},
            {"GETADC 2 ", readings.adc2 + "\r\n"},
            {"GETPORT 1 ", readings.port1 + "\r\n"},
            {"GETPORT 2 ", readings.port2 + "\r\n"},
        },
        {fake::Reply::of("ERROR\r\n")});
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
