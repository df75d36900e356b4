/*
 * Plays one program start with a scripted operator and stamps when each stage happens. startOnce
 * builds a Platform from the real Qt windows, system clock, TCP transport and thread worker, an
 * SDL sound wrapped to time its opening, and a fake desktop notifier and journal, then hands it to
 * startUp. OperatorPlayer stamps Moments as windows open and close and plays the operator at the
 * waits. At the login it enters the password and returns the login click. At the main window it
 * pumps Qt until control24 paints or two seconds pass, then returns a close request.
 */
#include "bench/StartupRun.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/Controls.h"
#include "app/Startup.h"
#include "media/Assets.h"
#include "platform/qt/QtWindowing.h"
#include "platform/sdl/SdlSound.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemProcess.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::bench {
namespace {

constexpr auto kPaintLimit = std::chrono::seconds(2);

// Notes the first paint of the board-information label, the last control the poll fills.
class PaintWatch : public QObject {
public:
    std::optional<Clock::time_point> paintedAt;

protected:
    // Returning false lets every event reach its target. Only the first paint of control24 is
    // stamped; later paints leave paintedAt unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!paintedAt && event->type() == QEvent::Paint &&
            watched->objectName() == QStringLiteral("control24")) {
            paintedAt = Clock::now();
        }
        return false;
    }
};

class TimedSound : public SdlSound {
public:
    explicit TimedSound(Moments& moments) : moments_(moments) {}
    bool open() override {
        const auto start = bench::Clock::now();
        const bool opened = SdlSound::open();
        moments_.soundOpen = bench::Clock::now() - start;
        return opened;
    }

private:
    Moments& moments_;
};

// The real windows; the operator's part is played at the waits.
class OperatorPlayer : public qt::QtWindowing {
public:
    explicit OperatorPlayer(Moments& moments) : QtWindowing(programIconFile()), moments_(moments) {}

    // open_ holds the latest opened window and is not cleared on close, so waitForEvent plays the
    // operator's part for that window.
    bool openWindow(const WindowSpec& layout) override {
        if (layout.id == WindowId::Connecting) moments_.connecting = Clock::now();
        open_ = layout.id;
        return QtWindowing::openWindow(layout);
    }

    void closeWindow(WindowId window) override {
        if (window == WindowId::Connecting) moments_.connected = Clock::now();
        QtWindowing::closeWindow(window);
    }

    Event waitForEvent(int timeoutMs) override {
        if (open_ == WindowId::Login) return typePasswordAndClick();
        if (open_ == WindowId::Main) return waitForPaintThenClose();
        return QtWindowing::waitForEvent(timeoutMs);
    }

private:
    // The login window is on screen and quiet before the operator clicks.
    Event typePasswordAndClick() {
        settle(std::chrono::milliseconds(200));
        setText(control::passwordField, "lumo");
        // Clearing open_ keeps later waits from clicking again until another login or main window
        // opens.
        open_.reset();
        moments_.anmelden = Clock::now();
        return {EventKind::Control, control::loginButton};
    }

    Event waitForPaintThenClose() {
        moments_.filled = Clock::now();
        PaintWatch watch;
        QCoreApplication::instance()->installEventFilter(&watch);
        // If no paint comes within kPaintLimit, painted stays empty, which startInThisProcess
        // treats as a failed start.
        const auto limit = Clock::now() + kPaintLimit;
        while (!watch.paintedAt && Clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The filter must be removed before the local watch is destroyed, or the application would
        // keep a dangling filter.
        QCoreApplication::instance()->removeEventFilter(&watch);
        moments_.painted = watch.paintedAt;
        open_.reset();
        return {EventKind::CloseRequest, 0};
    }

    static void settle(Clock::duration time) {
        const auto until = Clock::now() + time;
        while (Clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    Moments& moments_;
    std::optional<WindowId> open_;
};

}  // namespace

Moments startOnce() {
    Moments moments;
    OperatorPlayer ui(moments);
    SystemClock clock;
    TimedSound sound(moments);
    SystemProcess process;
    TcpTransport transport;
    // The worker's wake calls into the windowing, so a wait on the window thread returns when
    // board work ends.
    ThreadWorker worker([&ui] { ui.wakeFromAnyThread(); });
    fake::FakeDesktopNotifier desktop;
    fake::FakeJournal journal;
    Platform platform{ui, clock, sound, process, transport, worker, desktop, journal};
    MonitorState state;
    // If startUp throws ProcessExit, it is caught, so the moments gathered so far are still
    // returned.
    try {
        startUp(state, platform, builtInSettings());
    } catch (const ProcessExit&) {
    }
    return moments;
}

}  // namespace torvek::bench
