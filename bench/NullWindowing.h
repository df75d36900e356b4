/*
 * Every call succeeds or does nothing: windows and controls report opened, text reads back empty,
 * a wait returns a default event at once, and a picture always loads.
 */
#pragma once
// A toolkit that does nothing, to time the core's share of an operation apart from Qt's.

#include "platform/Windowing.h"

namespace torvek::bench {

class NullWindowing : public Windowing {
public:
    bool openWindow(const WindowSpec&) override { return true; }
    bool addControl(WindowId, const ControlSpec&) override { return true; }
    void closeWindow(WindowId) override {}
    void closeAllWindows() override {}
    Event waitForEvent(int) override { return {}; }
    // The work runs on the calling thread and has finished before the call returns.
    void keepPaintedWhile(const std::function<void()>& work) override { work(); }
    void setText(int, std::string_view) override {}
    std::string text(int) override { return {}; }
    void setTextColour(int, Colour) override {}
    // A fixed 10 makes any interval derived as position times 1000 come out at 10'000 ms.
    int sliderPosition(int) override { return 10; }
    void setSliderPosition(int, int) override {}
    void setEnabled(int, bool) override {}
    void setFocus(int) override {}
    void clearLines(int) override {}
    void appendLine(int, std::string_view) override {}
    void removeTooltips() override {}
    void showMessage(std::string_view, std::string_view) override {}
    bool loadPicture(std::span<const std::uint8_t>) override { return true; }
    void drawPicture(WindowId, int, int) override {}
    void releasePicture() override {}
};

}  // namespace torvek::bench
