// Run by wayland-session.sh on Qt's native Wayland platform: the program's login window and a
// message over it are each asked to maximise, as the button of Qt's own title bar asks. Each
// must come back to its size with the program still running; a compositor that sees a frame of
// the wrong size for a maximised window ends the client with a protocol error (status 1).
// Prints one line per window and ends with status 0.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QRasterWindow>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <vector>

#include "platform/qt/QtWindowing.h"
#include "platform/qt/TopLevelWindow.h"

namespace {

constexpr qint64 kStepMs = 30'000;  // only catches a hang

// The states the window system reported for one window, in order.
class ReportedStates : public QObject {
public:
    explicit ReportedStates(QWindow& window) : window_(window) { window.installEventFilter(this); }
    std::vector<Qt::WindowStates> states;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) states.push_back(window_.windowStates());
        return false;
    }

private:
    QWindow& window_;
};

template <typename Condition>
bool waitFor(const char* what, Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kStepMs) {
            std::fprintf(stderr, "FAIL: %s\n", what);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A new window that is shown only once the compositor answered: everything asked before it has
// been handled, and any protocol error for it has reached this client.
bool roundTrip() {
    QRasterWindow probe;
    probe.resize(10, 10);
    probe.show();
    return waitFor("the compositor did not answer", [&] { return probe.isExposed(); });
}

bool maximiseAndBack(QWidget& widget, const char* name) {
    QWindow* window = widget.windowHandle();
    if (!window || !waitFor("the window was not shown", [&] { return window->isExposed(); })) {
        return false;
    }
    const QSize size = widget.size();
    ReportedStates reported(*window);
    window->setWindowStates(window->windowStates() ^
                            Qt::WindowMaximized);  // the title bar's button
    const auto reportedMaximised = [&] {
        for (const Qt::WindowStates s : reported.states)
            if (s & Qt::WindowMaximized) return true;
        return false;
    };
    const auto back = [&] {
        return !(reported.states.back() & Qt::WindowMaximized) && widget.size() == size &&
               window->maximumSize() == widget.maximumSize();
    };
    // Each wait ends with a frame, as a blinking cursor or a hovered button would paint one: a
    // frame whose size does not match the reported state is what the compositor does not take.
    if (!waitFor("the window system did not report the window maximised", reportedMaximised)) {
        return false;
    }
    widget.repaint();
    if (!waitFor("the window did not come back to its normal state and size", back)) return false;
    widget.repaint();
    if (!roundTrip()) return false;
    std::printf("%s: maximised and back to %dx%d\n", name, size.width(), size.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // a probe ended from outside still shows its steps
    std::printf("connecting to the compositor\n");
    QApplication application(argc, argv);
    std::printf("connected\n");
    bool ok = false;
    torvek::qt::QtWindowing ui({}, [&ok](QMessageBox& box) {
        box.show();
        ok = ok && maximiseAndBack(box, "message");
        box.close();
    });
    if (!ui.openWindow({torvek::WindowId::Login, "AVR-NET-IO: Passwortabfrage", 250, 70,
                        torvek::Frame::SystemMenu})) {
        return 1;
    }
    QWidget* login = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == torvek::qt::windowObjectName(torvek::WindowId::Login)) {
            login = widget;
        }
    }
    ok = login && maximiseAndBack(*login, "login window");
    ui.showMessage("AVR-NET-IO: Problem", "Das AVR-NET-IO-Board kann nicht gefunden werden!");
    return ok && roundTrip() ? 0 : 1;
}
