#pragma once
// Runs the real program in-process: startUp with the Qt windows (offscreen), the system clock,
// a silent counting sound and a process end that comes back as the exit status, against an
// in-process simulated board on 127.0.0.1 at a port the system picked: the program runs with
// its built-in settings but for the board's address.
//
// The test drives the program from a timer that fires inside the program's own event waits:
// a list of steps, each waiting (bounded) for its condition and then acting on the widgets.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Windowing.h"
#include "simulator/servers/BoardSimulator.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

class QLabel;
class QMessageBox;
class QWidget;

namespace torvek::test {

// A message box as the program presented it; the presenter closes it at once.
struct ShownMessage {
    QString title;
    QString text;
    Qt::TextFormat format;
};

// The test program's one QApplication on the offscreen platform (unless another was chosen).
void ensureApplication();

class ProgramDriver {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    static constexpr int kStepTimeoutMs = 60'000;

    // Starts the simulated board.
    ProgramDriver();
    ~ProgramDriver();
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // Why the program cannot run here (the simulated board did not start); the test skips.
    const std::optional<std::string>& unavailable() const { return unavailable_; }
    sim::BoardSimulator& board() { return *board_; }
    // What the program starts with; a test may shorten the waits before run().
    MonitorSettings& settings() { return settings_; }
    // A control line of the simulator ("fault reply 1e400\r\n"); its answer.
    std::string tellBoard(std::string_view line);

    // Steps run in order: each waits until its condition holds, then acts. One that waits longer
    // than timeoutMs fails the test and ends the program through QUIT where it can. A step runs
    // only while the board is free (no poll or console exchange under way, and the last one
    // shown), so that it sees whole polls; anyMoment lets it run while the board is busy too.
    void step(std::string name, Condition when, Action action, int timeoutMs = kStepTimeoutMs);
    void stepAnyMoment(std::string name, Condition when, Action action,
                       int timeoutMs = kStepTimeoutMs);
    // Whether a board job is under way or its end not yet shown; false before the loop.
    bool boardBusy() const;
    // Board jobs the program has started so far (the initial poll included).
    int boardJobs() const;
    void stepWhenMainWindowIsUp(std::string name, Action action);
    // The login: types the password and clicks "Anmelden".
    void logIn(const QString& password = QStringLiteral("lumo"));
    void quit();

    // Runs the program to its end: its exit status, or nothing when startUp came back.
    std::optional<int> run();
    // Called with every message box before it is recorded and closed.
    std::function<void(QMessageBox&)> onMessage;

    // For steps, while the program runs.
    QWidget* window(WindowId id) const;
    QWidget* control(WindowId id, int number) const;
    QLabel* label(int number) const;  // of the main window
    QString labelText(int number) const;
    void click(WindowId id, int number);
    void moveSlider(int position);
    // Clicks of the sound so far: one after every scheduled poll, one for QUIT.
    int clicks() const { return sound_.plays; }
    const std::vector<ShownMessage>& messages() const { return messages_; }
    // The desktop's notices and the journal's entries so far, kept by stand-ins.
    const fake::FakeDesktopNotifier& desktop() const { return desktop_; }
    const fake::FakeJournal& journal() const { return journal_; }
    bool stepsDone() const { return next_ >= steps_.size(); }

private:
    struct Step {
        std::string name;
        Condition when;
        Action action;
        int timeoutMs;
        bool anyMoment = false;
    };

    void tick();
    void giveUp(const Step& step);
    void present(QMessageBox& box);

    std::optional<std::string> unavailable_;
    std::unique_ptr<sim::BoardSimulator> board_;
    MonitorSettings settings_ = builtInSettings();
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::optional<std::chrono::steady_clock::time_point> stepDeadline_;
    bool ticking_ = false;
    fake::FakeSound sound_;
    fake::FakeDesktopNotifier desktop_;
    fake::FakeJournal journal_;
    std::vector<ShownMessage> messages_;
    class WatchedWorker;
    WatchedWorker* worker_ = nullptr;  // while run() runs
};

}  // namespace torvek::test
