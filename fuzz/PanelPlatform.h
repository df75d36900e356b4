#pragma once
// A window system that keeps only what the operations leave on the controls: texts, colours,
// log lines, enabled flags and the messages shown. Much cheaper per call than the test fake,
// which records every call for order checks the fuzzers do not need. The other services are
// the tests' fakes.

#include <array>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/Platform.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::fuzz {

struct PanelControl {
    std::string text;
    Colour colour = 0;
    bool enabled = true;
    std::vector<std::string> lines;
};

class PanelWindowing : public Windowing {
public:
    std::array<PanelControl, 65> controls;  // every control number the main window uses
    int messages = 0;
    std::string lastMessage;

    PanelControl& control(int number) {
        FUZZ_CHECK(number >= 0 && number < static_cast<int>(controls.size()));
        return controls[static_cast<std::size_t>(number)];
    }

    bool openWindow(const WindowSpec&) override { return true; }
    bool addControl(WindowId, const ControlSpec&) override { return true; }
    void closeWindow(WindowId) override {}
    void closeAllWindows() override {}
    Event waitForEvent(int) override { return {}; }
    void keepPaintedWhile(const std::function<void()>& work) override { work(); }
    void setText(int number, std::string_view text) override { control(number).text = text; }
    std::string text(int number) override { return control(number).text; }
    void setTextColour(int number, Colour colour) override { control(number).colour = colour; }
    int sliderPosition(int) override { return 1; }
    void setSliderPosition(int, int) override {}
    void setEnabled(int number, bool enabled) override { control(number).enabled = enabled; }
    void setFocus(int number) override { control(number); }
    void clearLines(int number) override { control(number).lines.clear(); }
    void appendLine(int number, std::string_view line) override {
        control(number).lines.emplace_back(line);
    }
    void removeTooltips() override {}
    void showMessage(std::string_view, std::string_view text) override {
        ++messages;
        lastMessage = text;
    }
    bool loadPicture(std::span<const std::uint8_t>) override { return true; }
    void drawPicture(WindowId, int, int) override {}
    void releasePicture() override {}
};

struct PanelPlatform {
    PanelWindowing ui;
    fake::FakeClock clock;
    fake::FakeSound sound;
    fake::FakeProcess process;
    Platform platform{ui, clock, sound, process};
};

}  // namespace torvek::fuzz
