#pragma once
// Fakes of the platform services: scripted events, a settable clock, a recorded message box,
// a counted sound, a scripted board behind the transport and a process end that throws instead
// of exiting the test. The tests, the fuzzers and the benchmarks share them; nothing here needs
// a test framework.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "tests/fakes/FakeTransport.h"

namespace torvek::fake {

struct ProcessEnded {
    int status;
};

struct Message {
    std::string caption;
    std::string text;
};

struct FakeControl {
    WindowId window;
    ControlSpec layout;
    std::string text;
    std::optional<Colour> colour;
    int sliderPosition = 0;
    bool enabled = true;
    std::vector<std::string> lines;  // log areas
};

// Where the picture was drawn, and how many controls had been created by then.
struct PictureDraw {
    WindowId window;
    int x;
    int y;
    std::size_t controlsBefore;
};

// Whether the windowing fake keeps a history: the calls in order, every window and control ever
// made, every message and picture draw. Fuzzers and benchmarks make millions of calls, so they
// keep none and the fake's memory stays flat; the controls' current state is kept either way.
enum class History { Kept, None };

class FakeWindowing : public Windowing {
public:
    explicit FakeWindowing(History history = History::Kept) : history_(history) {}

    // Events handed out by waitForEvent in order; a timeout once they are used up.
    std::deque<Event> events;
    // Runs at each wait before an event is taken, so a test can act between passes.
    std::function<void()> onWait;
    // Runs while a message box is "open"; the box closes when it returns.
    std::function<void(const Message&)> onMessage;
    bool failOpenWindow = false;
    std::set<int> failingControls;  // addControl fails for these numbers

    std::vector<WindowSpec> openWindows;  // currently open
    std::map<int, FakeControl> controls;  // of the open windows
    std::optional<int> focus;
    int waits = 0;
    int keepPaintedCalls = 0;
    int pictureDraws = 0;
    bool pictureLoaded = false;
    bool tooltipsRemoved = false;
    bool outOfSightNow = false;  // what outOfSight answers
    int outOfSightQueries = 0;

    bool isOpen(WindowId id) const;
    std::string title(WindowId id) const;  // of an open window; empty otherwise
    FakeControl& control(int number);
    void click(int number) { events.push_back({EventKind::Control, number}); }
    void closeRequest() { events.push_back({EventKind::CloseRequest, 0}); }

    bool openWindow(const WindowSpec& layout) override;
    bool addControl(WindowId window, const ControlSpec& layout) override;
    void closeWindow(WindowId window) override;
    void closeAllWindows() override;
    void setWindowTitle(WindowId window, std::string_view title) override;
    Event waitForEvent(int timeoutMs) override;
    void keepPaintedUntil(const std::function<bool()>& ready) override;
    void setText(int control, std::string_view text) override;
    std::string text(int control) override;
    void setTextColour(int control, Colour colour) override;
    int sliderPosition(int control) override;
    void setSliderPosition(int control, int position) override;
    void setEnabled(int control, bool enabled) override;
    void setFocus(int control) override;
    void clearLines(int control) override;
    void appendLine(int control, std::string_view line) override;
    void removeTooltips() override;
    bool outOfSight() override {
        ++outOfSightQueries;
        return outOfSightNow;
    }
    void showMessage(std::string_view caption, std::string_view text) override;
    void showMessageLog(std::string_view title, std::string_view text) override;
    bool messageLogOpen() override { return logOpen; }
    bool loadPicture(std::span<const std::uint8_t> bitmapFile) override;
    void drawPicture(WindowId window, int x, int y) override;
    void releasePicture() override;

    int lastWaitTimeoutMs = -1;

    // The message window that leaves the loop running, as last shown; closeMessageLog closes it
    // as the operator's click would.
    bool logOpen = false;
    std::string logTitle;
    std::string logText;
    int logShows = 0;
    void closeMessageLog() { logOpen = false; }

    // The history, with History::Kept only.
    std::vector<WindowSpec> windowsEverOpened;   // in order
    std::vector<FakeControl> controlsEverAdded;  // in order, as created, kept after closing
    std::vector<Message> messages;
    std::vector<PictureDraw> pictureDrawsAt;
    std::vector<std::string> calls;  // "name control" per call, for order checks

private:
    bool keepsHistory() const { return history_ == History::Kept; }
    void record(const char* name, int control);
    void record(const char* name, std::string_view detail = {});

    History history_;
};

class FakeClock : public Clock {
public:
    std::uint32_t tick = 1'000'000;
    LocalDateTime now{2012, 3, 5, 14, 7, 9};
    WallTime wall{1'330'952'829'000, 3600};  // the same moment, in Central European Time
    std::vector<int> pauses;
    int dateTimeReads = 0;

    void advance(std::uint32_t ms) {  // the tick wraps like the real counter
        tick += ms;
        wall.epochMs += ms;
    }
    std::uint32_t tickMs() override { return tick; }
    LocalDateTime localDateTime() override {
        ++dateTimeReads;
        return now;
    }
    WallTime wallTime() override { return wall; }
    void pauseMs(int milliseconds) override {
        pauses.push_back(milliseconds);
        tick += static_cast<std::uint32_t>(milliseconds);
        wall.epochMs += milliseconds;
    }
};

class FakeSound : public SoundOutput {
public:
    bool openSucceeds = true;
    bool isOpen = false;
    bool loaded = false;
    int plays = 0;
    int closes = 0;
    std::vector<std::uint8_t> samples;
    std::optional<PcmFormat> format;
    std::function<void()> onPlay;
    std::function<void()> onClose;

    bool open() override { return isOpen = openSucceeds; }
    bool load(const PcmFormat& f, std::span<const std::uint8_t> s) override {
        format = f;
        samples.assign(s.begin(), s.end());
        return loaded = true;
    }
    void play() override {
        ++plays;
        if (onPlay) onPlay();
    }
    void close() override {
        ++closes;
        if (onClose) onClose();
        isOpen = false;
        loaded = false;
    }
};

class FakeProcess : public ProcessControl {
protected:
    void end(int status) override { throw ProcessEnded{status}; }
};

// Runs each piece of work at once, on the calling thread: a test sees the board's exchanges
// done by the time the program has started them, as if the board answered instantly.
class InlineWorker : public Worker {
public:
    bool failStart = false;  // as when no thread can be had
    int started = 0;

    bool start(std::function<void()> work) override {
        if (failStart) return false;
        ++started;
        work();
        return true;
    }
    bool finished() override { return true; }
    void waitUntilFinished() override {}
};

// Keeps every notice handed to the desktop.
class FakeDesktopNotifier : public DesktopNotifier {
public:
    std::vector<DesktopNotice> sent;
    std::function<void(const DesktopNotice&)> onNotify;  // runs as each notice is handed on
    int closeKeptCalls = 0;

    void notify(const DesktopNotice& notice) override {
        sent.push_back(notice);
        if (onNotify) onNotify(notice);
    }
    void closeKept() override { ++closeKeptCalls; }
};

// Counts the polls the history window was told of.
class FakeHistoryDisplay : public HistoryDisplay {
public:
    int pollsRecorded = 0;
    void pollRecorded() override { ++pollsRecorded; }
};

// Keeps every journal entry (with History::Kept), and counts them either way.
class FakeJournal : public Journal {
public:
    explicit FakeJournal(History history = History::Kept) : history_(history) {}

    std::vector<JournalEntry> entries;
    int recorded = 0;

    void record(const JournalEntry& entry) override {
        ++recorded;
        if (history_ == History::Kept) entries.push_back(entry);
    }

private:
    History history_;
};

// Keeps each piece of work until the test ends it, on the test's thread: the program sees a
// job under way for as long as the test wants. Waiting for the work (the program's end) runs it.
class HeldWorker : public Worker {
public:
    int started = 0;

    bool holding() const { return static_cast<bool>(held_); }
    // Runs the held work to its end and lets it go; false when none was held.
    bool endHeld();

    bool start(std::function<void()> work) override;
    bool finished() override { return !holding(); }
    void waitUntilFinished() override { endHeld(); }

private:
    std::function<void()> held_;
};

// All fakes together with the Platform that hands them out.
struct FakePlatform {
    explicit FakePlatform(History history = History::Kept) : ui(history), journal(history) {}

    FakeWindowing ui;
    FakeClock clock;
    FakeSound sound;
    FakeProcess process;
    FakeTransport transport;
    InlineWorker worker;
    FakeDesktopNotifier desktop;
    FakeJournal journal;
    FakeHistoryDisplay historyWindow;
    Platform platform{ui,     clock,   sound,   process,      transport,
                      worker, desktop, journal, historyWindow};
};

}  // namespace torvek::fake
