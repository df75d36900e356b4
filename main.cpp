// The program: the entry reads the command line and the settings files, owns the one
// MonitorState and the platform services.

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/StartSettings.h"
#include "app/Startup.h"
#include "history/HistoryReader.h"
#include "media/Assets.h"
#include "platform/Platform.h"
#include "platform/qt/DbusNotifier.h"
#include "platform/qt/DisplayPlatform.h"
#include "platform/qt/HistoryWindowHost.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/QtWindowing.h"
#include "platform/sdl/SdlSound.h"
#include "platform/system/JournalWriter.h"
#include "platform/system/SystemClock.h"
#include "platform/system/SystemJournal.h"
#include "platform/system/SystemProcess.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "state/MonitorState.h"

namespace {

constexpr const char* kProgramName = "torvek";

}  // namespace

int main(int argc, char** argv) {
    // Read before QApplication exists: help, version, a bad command line and a bad settings
    // file need no display.
    const torvek::StartSettings start = torvek::readStartSettings(
        std::vector<std::string>(argv, argv + argc), torvek::currentSettingsEnvironment(),
        {kProgramName, TORVEK_VERSION}, torvek::builtInSettings());
    std::cout << start.standardOutput << std::flush;
    std::cerr << start.standardError << std::flush;
    if (start.exitStatus && !start.problemMessage) return *start.exitStatus;
    // A bad settings file is shown in a message box too, where a display answers.
    const auto noDisplay = torvek::qt::prepareDisplayPlatform(
        torvek::qt::displayOptionsOf(start.qtPlatform, start.qtDisplay), kProgramName);
    if (start.exitStatus) {
        if (!noDisplay) {
            QApplication application(argc, argv);
            torvek::qt::showUtf8Message("AVR-NET-IO: Problem", *start.problemMessage);
        }
        return *start.exitStatus;
    }
    if (noDisplay) {
        std::cerr << *noDisplay << std::endl;  // instead of Qt's abort
        return torvek::qt::kExitNoDisplay;
    }
    const torvek::MonitorSettings& settings = start.settings;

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
        // The icon has the desktop entry's name.
        const QString appId = QStringLiteral(TORVEK_DESKTOP_FILE_NAME);
        torvek::qt::DbusNotifier desktop({QString::fromLatin1(kProgramName), appId, appId});
        torvek::JournalWriter journal(torvek::systemJournalSink());
        torvek::MonitorState state;
        // The core keeps the readings in the state; the window draws what the reader gives it.
        torvek::HistoryReader historyReader(state);
        torvek::qt::HistoryWindowHost history(historyReader);
        ui.whenWindowOpens([&history](torvek::WindowId id, QWidget& window) {
            if (id == torvek::WindowId::Main) history.attachTo(window);
        });
        torvek::Platform platform{ui,     clock,   sound,   process, transport,
                                  worker, desktop, journal, history};
        torvek::startUp(state, platform, settings);
    } catch (const torvek::ProcessExit& exit) {
        return exit.status;
    }
}
