// Run by message-workspace.sh on an X display under a window manager: opens the program's main
// window through the program's own windowing and says so ("main window open"), waits for a line
// on standard input that names the case, then shows a "TestFenster" message the way a
// notification does and says when it has been closed ("message closed"). For a case other than
// "shown" it first waits until Qt, too, has heard that the main window is out of sight. The
// window manager's side is watched from outside. Ends with status 0 once the message is closed,
// 1 when the main window cannot be opened or is never seen out of sight, and 2 when standard
// input ends without a line.

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/qt/QtWindowing.h"
#include "platform/qt/TopLevelWindow.h"

namespace {

constexpr qint64 kAwayWithinMs = 30'000;  // only catches a hang

// Runs Qt's events until a line (or the end) comes on standard input; the line without its end.
std::optional<std::string> awaitLine() {
    bool ended = false;
    bool complete = false;
    std::string line;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got <= 0) {
            ended = true;
        } else if (c == '\n') {
            complete = true;
        } else {
            line += c;
        }
    });
    while (!ended && !complete)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!complete) return std::nullopt;
    return line;
}

// The main window as Qt sees it once the window manager has hidden it (minimised) or shown
// another workspace: no longer active, and minimised for "minimised". Qt learns it some moments
// after the window manager has done it; a notification comes long after.
bool seenAway(const std::string& how) {
    QWidget* main = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == torvek::qt::windowObjectName(torvek::WindowId::Main)) {
            main = widget;
        }
    }
    if (!main) return false;
    const auto away = [main, &how] {
        return !main->isActiveWindow() && (how != "minimised" || main->isMinimized());
    };
    QElapsedTimer timer;
    timer.start();
    while (!away() && timer.elapsed() < kAwayWithinMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return away();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication application(argc, argv);
    torvek::qt::QtWindowing ui;
    if (!ui.openWindow({torvek::WindowId::Main, "AVR-NET-IO-Torvek V1.1", 420, 560,
                        torvek::Frame::SystemMenuMinimize})) {
        return 1;
    }
    std::printf("main window open\n");
    const std::optional<std::string> line = awaitLine();
    if (!line) return 2;
    if (*line != "shown" && !seenAway(*line)) {
        std::fprintf(stderr, "FAIL: Qt never saw the main window out of sight\n");
        return 1;
    }
    ui.showMessage("TestFenster",
                   "AVR-NET-IO (05.03.2012 / 14:07:09 - Status)\r\rDigital-Eingang Nr. 1");
    std::printf("message closed\n");
    return 0;
}
