#include "tests/fakes/FakePlatform.h"

#include <algorithm>
#include <stdexcept>

namespace torvek::fake {

namespace {
std::string describe(const char* name, int control) {
    return std::string(name) + " " + std::to_string(control);
}
}  // namespace

bool FakeWindowing::isOpen(WindowId id) const {
    return std::any_of(openWindows.begin(), openWindows.end(),
                       [id](const WindowSpec& w) { return w.id == id; });
}

FakeControl& FakeWindowing::control(int number) {
    auto it = controls.find(number);
    if (it == controls.end()) throw std::out_of_range("no control " + std::to_string(number));
    return it->second;
}

bool FakeWindowing::openWindow(const WindowSpec& layout) {
    calls.push_back("openWindow " + layout.title);
    if (failOpenWindow) return false;
    openWindows.push_back(layout);
    windowsEverOpened.push_back(layout);
    return true;
}

bool FakeWindowing::addControl(WindowId window, const ControlSpec& layout) {
    calls.push_back(describe("addControl", layout.number));
    FakeControl c{window, layout, layout.text, std::nullopt, layout.sliderMin, true, {}};
    controlsEverAdded.push_back(c);
    controls.insert_or_assign(layout.number, std::move(c));
    return true;
}

void FakeWindowing::closeWindow(WindowId window) {
    calls.push_back("closeWindow " + std::to_string(static_cast<int>(window)));
    std::erase_if(openWindows, [window](const WindowSpec& w) { return w.id == window; });
    std::erase_if(controls, [window](const auto& entry) { return entry.second.window == window; });
}

void FakeWindowing::closeAllWindows() {
    calls.push_back("closeAllWindows");
    openWindows.clear();
    controls.clear();
}

Event FakeWindowing::waitForEvent(int timeoutMs) {
    ++waits;
    lastWaitTimeoutMs = timeoutMs;
    if (onWait) onWait();
    if (events.empty()) return {EventKind::Timeout, 0};
    Event e = events.front();
    events.pop_front();
    return e;
}

void FakeWindowing::keepPaintedWhile(const std::function<void()>& work) {
    ++keepPaintedCalls;
    work();
}

void FakeWindowing::setText(int number, std::string_view text) {
    calls.push_back(describe("setText", number));
    control(number).text = std::string(text);
}

std::string FakeWindowing::text(int number) {
    return control(number).text;
}

void FakeWindowing::setTextColour(int number, Colour colour) {
    calls.push_back(describe("setTextColour", number));
    control(number).colour = colour;
}

int FakeWindowing::sliderPosition(int number) {
    return control(number).sliderPosition;
}

void FakeWindowing::setSliderPosition(int number, int position) {
    calls.push_back(describe("setSliderPosition", number));
    FakeControl& c = control(number);
    c.sliderPosition = std::clamp(position, c.layout.sliderMin, c.layout.sliderMax);
}

void FakeWindowing::setEnabled(int number, bool enabled) {
    calls.push_back(describe(enabled ? "enable" : "disable", number));
    control(number).enabled = enabled;
}

void FakeWindowing::setFocus(int number) {
    calls.push_back(describe("setFocus", number));
    focus = number;
}

void FakeWindowing::clearLines(int number) {
    calls.push_back(describe("clearLines", number));
    control(number).lines.clear();
}

void FakeWindowing::appendLine(int number, std::string_view line) {
    calls.push_back(describe("appendLine", number));
    control(number).lines.emplace_back(line);
}

void FakeWindowing::removeTooltips() {
    calls.push_back("removeTooltips");
    tooltipsRemoved = true;
}

void FakeWindowing::showMessage(std::string_view caption, std::string_view text) {
    calls.push_back("showMessage " + std::string(caption));
    messages.push_back({std::string(caption), std::string(text)});
    if (onMessage) onMessage(messages.back());
}

bool FakeWindowing::loadPicture(std::span<const std::uint8_t> bitmapFile) {
    calls.push_back("loadPicture");
    pictureLoaded = !bitmapFile.empty();
    return pictureLoaded;
}

void FakeWindowing::drawPicture(WindowId, int, int) {
    calls.push_back("drawPicture");
    ++pictureDraws;
}

void FakeWindowing::releasePicture() {
    calls.push_back("releasePicture");
    pictureLoaded = false;
}

}  // namespace torvek::fake
