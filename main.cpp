// The program: the entry reads the command line, owns the one MonitorState and the platform
// services.

#include <QApplication>
#include <iostream>

#include "app/Startup.h"
#include "media/Assets.h"
#include "platform/Platform.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/DisplayPlatform.h"
#include "platform/qt/QtWindowing.h"
#include "platform/sdl/SdlSound.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemProcess.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "state/MonitorState.h"

namespace {

constexpr const char* kProgramName = "torvek";

}  // namespace

int main(int argc, char** argv) {
    torvek::MonitorSettings settings = torvek::builtInSettings();
    // Read before QApplication exists: help, version and a bad command line need no display.
    const torvek::qt::CommandLine commandLine = torvek::qt::readCommandLine(
        torvek::qt::argumentList(argc, argv),
        {kProgramName, TORVEK_VERSION, settings.boardHost, settings.boardPort});
    if (commandLine.exitStatus) {
        std::cout << commandLine.standardOutput << std::flush;
        std::cerr << commandLine.standardError << std::flush;
        return *commandLine.exitStatus;
    }
    if (const auto failure = torvek::qt::prepareDisplayPlatform(
            {commandLine.platform, commandLine.x11Display}, kProgramName)) {
        std::cerr << *failure << std::endl;  // instead of Qt's abort
        return torvek::qt::kExitNoDisplay;
    }
    settings.boardHost = commandLine.host;
    settings.boardPort = commandLine.port;

    QApplication application(argc, argv);  // takes Qt's own options out of argv
    // The window's application id names the desktop entry, so desktops find its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TORVEK_DESKTOP_FILE_NAME));
    try {
        torvek::qt::QtWindowing ui(torvek::programIconFile());
        torvek::SystemClock clock;
        torvek::SdlSound sound;
        torvek::SystemProcess process;
        torvek::TcpTransport transport;
        torvek::ThreadWorker worker([&ui] { ui.wakeFromAnyThread(); });
        torvek::MonitorState state;
        torvek::Platform platform{ui, clock, sound, process, transport, worker};
        torvek::startUp(state, platform, settings);
    } catch (const torvek::ProcessExit& exit) {
        return exit.status;
    }
}
