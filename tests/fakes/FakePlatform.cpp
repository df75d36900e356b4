/*
 * Stands in for the windowing layer and the worker in tests: FakeWindowing keeps open windows,
 * controls by number, queued events and shown messages in public fields, and, while keepsHistory()
 * holds, a call log and every window, control and picture draw ever seen. A call on a control
 * number not present throws std::out_of_range. HeldWorker holds one work and runs it only when
 * endHeld is called, so a test picks when it finishes.
 */
#include "tests/fakes/FakePlatform.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace torvek::fake {

void FakeWindowing::record(const char* name, int control) {
    // Each call logs as its name and the number; nothing is kept while keepsHistory() is false.
    if (keepsHistory()) calls.push_back(std::string(name) + " " + std::to_string(control));
}

void FakeWindowing::record(const char* name, std::string_view detail) {
    if (!keepsHistory()) return;
    calls.emplace_back(name);
    // An empty detail leaves the bare name, with no trailing space.
    if (!detail.empty()) calls.back().append(" ").append(detail);
}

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
    record("openWindow", layout.title);
    // The call is logged even when the open is made to fail, and a failed window is neither open
    // nor remembered.
    if (failOpenWindow) return false;
    openWindows.push_back(layout);
    if (keepsHistory()) windowsEverOpened.push_back(layout);
    return true;
}

bool FakeWindowing::addControl(WindowId window, const ControlSpec& layout) {
    record("addControl", layout.number);
    // A number in failingControls is refused and stored neither as a control nor in history.
    if (failingControls.contains(layout.number)) return false;
    FakeControl c{window, layout, layout.text, std::nullopt, layout.sliderMin, true, {}};
    if (keepsHistory()) controlsEverAdded.push_back(c);
    controls.insert_or_assign(layout.number, std::move(c));
    return true;
}

void FakeWindowing::closeWindow(WindowId window) {
    record("closeWindow", static_cast<int>(window));
    std::erase_if(openWindows, [window](const WindowSpec& w) { return w.id == window; });
    // Closing a window drops its controls too, so their numbers throw until added again.
    std::erase_if(controls, [window](const auto& entry) { return entry.second.window == window; });
}

void FakeWindowing::closeAllWindows() {
    record("closeAllWindows");
    openWindows.clear();
    controls.clear();
}

void FakeWindowing::setWindowTitle(WindowId window, std::string_view title) {
    record("setWindowTitle", title);
    for (WindowSpec& open : openWindows) {
        if (open.id == window) open.title = title;
    }
}

std::string FakeWindowing::title(WindowId window) const {
    for (const WindowSpec& open : openWindows) {
        if (open.id == window) return open.title;
    }
    return {};
}

Event FakeWindowing::waitForEvent(int timeoutMs) {
    ++waits;
    lastWaitTimeoutMs = timeoutMs;
    // onWait runs before the queue is read, so it can push the event this call returns; an empty
    // queue gives a Timeout at once, with no wait.
    if (onWait) onWait();
    if (events.empty()) return {EventKind::Timeout, 0};
    Event e = events.front();
    events.pop_front();
    return e;
}

// Nothing to paint: waits on the calling thread, as the program's main thread would.
void FakeWindowing::keepPaintedUntil(const std::function<bool()>& ready) {
    ++keepPaintedCalls;
    // Returns only once ready() holds, checking each millisecond; a condition that never holds
    // never returns.
    while (!ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeWindowing::setText(int number, std::string_view text) {
    record("setText", number);
    control(number).text.assign(text);  // reuses the buffer: no allocation per poll
}

std::string FakeWindowing::text(int number) {
    return control(number).text;
}

void FakeWindowing::setTextColour(int number, Colour colour) {
    record("setTextColour", number);
    control(number).colour = colour;
}

int FakeWindowing::sliderPosition(int number) {
    return control(number).sliderPosition;
}

void FakeWindowing::setSliderPosition(int number, int position) {
    record("setSliderPosition", number);
    FakeControl& c = control(number);
    // Kept within the layout's range: with sliderMin 0 and sliderMax 100, 150 stores 100.
    c.sliderPosition = std::clamp(position, c.layout.sliderMin, c.layout.sliderMax);
}

void FakeWindowing::setEnabled(int number, bool enabled) {
    record(enabled ? "enable" : "disable", number);
    control(number).enabled = enabled;
}

void FakeWindowing::setFocus(int number) {
    record("setFocus", number);
    focus = number;
}

void FakeWindowing::clearLines(int number) {
    record("clearLines", number);
    control(number).lines.clear();
}

void FakeWindowing::appendLine(int number, std::string_view line) {
    record("appendLine", number);
    control(number).lines.emplace_back(line);
}

void FakeWindowing::removeTooltips() {
    record("removeTooltips");
    tooltipsRemoved = true;
}

void FakeWindowing::showMessage(std::string_view caption, std::string_view text) {
    record("showMessage", caption);
    // With history onMessage gets the stored copy; without, it gets a temporary one.
    if (keepsHistory()) {
        messages.push_back({std::string(caption), std::string(text)});
        if (onMessage) onMessage(messages.back());
    } else if (onMessage) {
        onMessage({std::string(caption), std::string(text)});
    }
}

void FakeWindowing::showMessageLog(std::string_view title, std::string_view text) {
    record("showMessageLog", title);
    logOpen = true;
    logTitle = title;
    logText = text;
    ++logShows;
}

bool FakeWindowing::loadPicture(std::span<const std::uint8_t> bitmapFile) {
    record("loadPicture");
    pictureLoaded = !bitmapFile.empty();
    return pictureLoaded;
}

void FakeWindowing::drawPicture(WindowId window, int x, int y) {
    record("drawPicture");
    ++pictureDraws;
    // Each draw records how many controls had been added by then, so a test can tell whether the
    // picture came before or after a control.
    if (keepsHistory()) pictureDrawsAt.push_back({window, x, y, controlsEverAdded.size()});
}

void FakeWindowing::releasePicture() {
    record("releasePicture");
    pictureLoaded = false;
}

bool HeldWorker::start(std::function<void()> work) {
    // Refuses an empty function, or a second work while one is held.
    if (holding() || !work) return false;
    held_ = std::move(work);
    ++started;
    return true;
}

// As the real worker does: the work and what it holds are gone before it counts as finished.
bool HeldWorker::endHeld() {
    if (!holding()) return false;
    // The work runs on the caller's thread; held_ is released after it returns, so holding() is
    // true during the run.
    held_();
    held_ = nullptr;
    return true;
}

}  // namespace torvek::fake
