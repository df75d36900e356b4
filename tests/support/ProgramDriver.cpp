/*
 * Drives the real program in-process for end-to-end tests. The constructor starts the simulated
 * board and points settings_ at it. run() wires the real Qt windowing, clock, process and TCP
 * transport with fake sound, desktop and journal into startUp. A QTimer calls tick() every 25 ms
 * from inside the program's own event waits. tick() runs the queued steps in order, each once its
 * condition holds, and the board is idle unless the step allows any moment. WatchedWorker tells
 * tick() whether a board job is still running or not yet shown.
 */
#include "tests/support/ProgramDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "app/Controls.h"
#include "app/Startup.h"
#include "media/Assets.h"
#include "platform/Platform.h"
#include "platform/qt/QtWindowing.h"
#include "platform/qt/TopLevelWindow.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemProcess.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "simulator/control/ControlChannel.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::test {

namespace {

constexpr int kTickMs = 25;

}  // namespace

// The program's worker, watched on the window thread: a job counts as shown once the program
// has found it finished, which it does in the pass that shows its end.
class ProgramDriver::WatchedWorker : public Worker {
public:
    // The worker calls this from its own thread when a job ends, so the window thread wakes and
    // checks finished().
    explicit WatchedWorker(qt::QtWindowing& ui) : worker_([&ui] { ui.wakeFromAnyThread(); }) {}
    bool start(std::function<void()> work) override {
        if (!worker_.start(std::move(work))) return false;
        ++started_;
        return true;
    }
    bool finished() override {
        const bool done = worker_.finished();
        // For example, after two starts started_ is 2 and busy() stays true until a finished()
        // call returns true and sets shown_ to 2.
        if (done) shown_ = started_;
        return done;
    }
    void waitUntilFinished() override {
        worker_.waitUntilFinished();
        shown_ = started_;
    }
    bool busy() const { return shown_ != started_; }
    int started() const { return started_; }

private:
    ThreadWorker worker_;
    int started_ = 0;
    int shown_ = 0;
};

// One application for the whole test program. It is never destroyed: Qt wants it to outlive
// every widget, and a static one would end after Qt's own statics.
void ensureApplication() {
    if (QApplication::instance()) return;
    // The offscreen platform is chosen only when the environment names no other platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "torvek-e2e";
    static char* argv[] = {name, nullptr};
    // argc and argv are static because QApplication keeps references to them for its whole life.
    static QApplication* const application = new QApplication(argc, argv);
    (void)application;
}

// The board listens on the loopback at a port the system picks; the program is pointed there.
ProgramDriver::ProgramDriver() {
    ensureApplication();
    const sim::SimulatorConfig config;
    board_ = std::make_unique<sim::BoardSimulator>(config);
    try {
        board_->start();
    } catch (const std::runtime_error& e) {
        // The constructor stops here, and settings_ keep their built-in board address, so a test
        // must check unavailable() before run().
        unavailable_ = e.what();
        return;
    }
    // The host comes from the simulator's configuration and the port from the one it actually
    // bound.
    settings_.boardHost = config.host;
    settings_.boardPort = board_->port();
}

ProgramDriver::~ProgramDriver() = default;

std::string ProgramDriver::tellBoard(std::string_view line) {
    return sim::executeControlLine(*board_, line);
}

void ProgramDriver::step(std::string name, Condition when, Action action, int timeoutMs) {
    // Steps are only queued here; tick() takes them in order through next_.
    steps_.push_back({std::move(name), std::move(when), std::move(action), timeoutMs});
}

void ProgramDriver::stepAnyMoment(std::string name, Condition when, Action action, int timeoutMs) {
    steps_.push_back({std::move(name), std::move(when), std::move(action), timeoutMs, true});
}

bool ProgramDriver::boardBusy() const {
    // worker_ is set only while run() runs, so outside it the board never counts as busy.
    return worker_ && worker_->busy();
}

int ProgramDriver::boardJobs() const {
    return worker_ ? worker_->started() : 0;
}

void ProgramDriver::stepWhenMainWindowIsUp(std::string name, Action action) {
    step(
        std::move(name), [this] { return window(WindowId::Main) != nullptr; }, std::move(action));
}

void ProgramDriver::logIn(const QString& password) {
    step(
        "log in", [this] { return control(WindowId::Login, control::loginButton) != nullptr; },
        [this, password] {
            QWidget* field = control(WindowId::Login, control::passwordField);
            QTest::keyClicks(field, password);
            click(WindowId::Login, control::loginButton);
        });
}

void ProgramDriver::quit() {
    stepWhenMainWindowIsUp("quit", [this] { click(WindowId::Main, control::quitButton); });
}

std::optional<int> ProgramDriver::run() {
    QTimer ticker;
    // The timer exists before startUp, so its ticks fire inside whatever event loop the program
    // runs.
    QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
    ticker.start(kTickMs);

    qt::QtWindowing ui(programIconFile(), [this](QMessageBox& box) { present(box); });
    SystemClock clock;
    SystemProcess process;
    TcpTransport transport;
    WatchedWorker worker(ui);
    // worker_ points at a local of this call and is cleared below before the local goes away.
    worker_ = &worker;
    MonitorState state;
    Platform platform{ui, clock, sound_, process, transport, worker, desktop_, journal_};
    std::optional<int> status;
    try {
        startUp(state, platform, settings_);
    } catch (const ProcessExit& exit) {
        // The program's exit arrives as a ProcessExit exception; if startUp returns normally,
        // status stays empty.
        status = exit.status;
    }
    worker_ = nullptr;
    return status;
}

void ProgramDriver::tick() {
    // ticking_ stops a tick that fires while an action runs Qt's event loop from starting another
    // step.
    if (ticking_ || stepsDone()) return;
    ticking_ = true;  // clicks and key presses may run Qt's event loop; no step re-enters
    const Step& current = steps_[next_];
    const auto now = std::chrono::steady_clock::now();
    // The deadline is set on the first tick that sees this step, so timeoutMs counts from the end
    // of the previous step rather than from the call to step().
    if (!stepDeadline_) stepDeadline_ = now + std::chrono::milliseconds(current.timeoutMs);
    // A normal step whose condition already holds still waits while the board is busy; only an
    // anyMoment step runs at once.
    if ((current.anyMoment || !boardBusy()) && current.when()) {
        // The step is advanced and its deadline cleared before the action, so the next tick starts
        // the following step with a fresh deadline.
        ++next_;
        stepDeadline_.reset();
        current.action();
    } else if (now > *stepDeadline_) {
        // Marking every step done stops any later step from running after a failure.
        next_ = steps_.size();
        giveUp(current);
    }
    ticking_ = false;
}

// The program must still end: through QUIT, or "Abbrechen" while the login window is open.
void ProgramDriver::giveUp(const Step& step) {
    ADD_FAILURE() << "step \"" << step.name << "\" did not come within " << step.timeoutMs << " ms";
    // The Main window's quit button is tried first, then the Login window's cancel button; if
    // neither exists, nothing is clicked.
    if (control(WindowId::Main, control::quitButton)) {
        click(WindowId::Main, control::quitButton);
    } else if (control(WindowId::Login, control::cancelButton)) {
        click(WindowId::Login, control::cancelButton);
    }
}

void ProgramDriver::present(QMessageBox& box) {
    // The test's callback sees the box before it is recorded.
    if (onMessage) onMessage(box);
    messages_.push_back({box.windowTitle(), box.text(), box.textFormat()});
}

QWidget* ProgramDriver::window(WindowId id) const {
    const QString name = qt::windowObjectName(id);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The first top-level widget whose object name matches is returned.
        if (top->objectName() == name) return top;
    }
    return nullptr;
}

QWidget* ProgramDriver::control(WindowId id, int number) const {
    QWidget* owner = window(id);
    // Controls are found by object name among all descendants; for example, number 7 looks for
    // "control7".
    return owner ? owner->findChild<QWidget*>(QStringLiteral("control%1").arg(number)) : nullptr;
}

QLabel* ProgramDriver::label(int number) const {
    return qobject_cast<QLabel*>(control(WindowId::Main, number));
}

QString ProgramDriver::labelText(int number) const {
    const QLabel* shown = label(number);
    return shown ? shown->text() : QString();
}

void ProgramDriver::click(WindowId id, int number) {
    // A missing control means no click and no test failure.
    if (QWidget* button = control(id, number)) QTest::mouseClick(button, Qt::LeftButton);
}

void ProgramDriver::moveSlider(int position) {
    if (auto* slider = qobject_cast<QSlider*>(control(WindowId::Main, control::intervalSlider))) {
        // setValue moves the slider as if the user had dragged it, and emits valueChanged.
        slider->setValue(position);
    }
}

}  // namespace torvek::test
