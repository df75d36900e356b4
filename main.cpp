// The program: the entry owns the one MonitorState and the platform services.

#include <QApplication>
#include <QByteArray>

#include "app/Startup.h"
#include "media/Assets.h"
#include "platform/Platform.h"
#include "platform/qt/QtWindowing.h"
#include "platform/sdl/SdlSound.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemProcess.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "state/MonitorState.h"

namespace {

// Wayland lets no client place its windows or choose their frame, so a Wayland session runs
// the windows through XWayland unless the user chose a platform; plain Wayland stays the
// fallback where XWayland is missing.
void preferXcbUnderWayland() {
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    preferXcbUnderWayland();
    // The program reads no command line: Qt sees only the program's name.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    try {
        torvek::qt::QtWindowing ui(torvek::programIconFile());
        torvek::SystemClock clock;
        torvek::SdlSound sound;
        torvek::SystemProcess process;
        torvek::TcpTransport transport;
        torvek::ThreadWorker worker([&ui] { ui.wakeFromAnyThread(); });
        torvek::MonitorState state;
        torvek::Platform platform{ui, clock, sound, process, transport, worker};
        torvek::startUp(state, platform, torvek::builtInSettings());
    } catch (const torvek::ProcessExit& exit) {
        return exit.status;
    }
}
