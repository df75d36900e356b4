// Run by message-workspace.sh on an X display under a window manager: opens the program's main
// window through the program's own windowing and says so ("main window open"), waits for a line
// on standard input, then shows a "TestFenster" message the way a notification does and says
// when it has been closed ("message closed"). The window manager's side is watched from outside.
// Ends with status 0 once the message is closed, 1 when the window cannot be opened, and 2 when
// standard input ends without a line.

#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>

#include "platform/qt/QtWindowing.h"

namespace {

// Runs Qt's events until a line (or the end) comes on standard input; true for a line.
bool awaitLine() {
    bool ended = false;
    bool line = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got <= 0) ended = true;
        if (got == 1 && c == '\n') line = true;
    });
    while (!ended && !line)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return line;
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
    if (!awaitLine()) return 2;
    ui.showMessage("TestFenster",
                   "AVR-NET-IO (05.03.2012 / 14:07:09 - Status)\r\rDigital-Eingang Nr. 1");
    std::printf("message closed\n");
    return 0;
}
