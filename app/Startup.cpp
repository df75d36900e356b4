#include "app/Startup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/EventLoop.h"
#include "app/MainWindow.h"
#include "app/PollSchedule.h"
#include "app/Shutdown.h"
#include "board/LinkOperations.h"
#include "media/Media.h"
#include "monitor/ChangeDetection.h"

namespace torvek {

namespace {

constexpr const char* kProgramPassword = "lumo";
constexpr const char* kProblemCaption = "AVR-NET-IO: Problem";
constexpr const char* kWrongPasswordText =
    "Es wurde ein falsches Passwort eingegeben!   \r\r Ein Neustart des Programms ist "
    "erforderlich!";
constexpr const char* kNoNetworkText = "Das Netzwerk kann nicht initialisiert werden!";
constexpr const char* kBoardNotFoundText = "Das AVR-NET-IO-Board kann nicht gefunden werden!";
constexpr int kLoginWaitMs = 500;

[[noreturn]] void endWithProblem(MonitorState& state, Platform& platform, const char* text) {
    platform.ui.showMessage(kProblemCaption, text);
    shutdown(state, platform);
}

// No start-up window has a message of its own for failing to open; the program ends quietly.
void openOrEnd(MonitorState& state, Platform& platform, const WindowSpec& layout) {
    if (!platform.ui.openWindow(layout)) shutdown(state, platform);
}

void openLoginWindow(MonitorState& state, Platform& platform) {
    openOrEnd(state, platform,
              {WindowId::Login, "AVR-NET-IO: Passwortabfrage", 250, 70, Frame::SystemMenu});
    ControlSpec field{control::passwordField, ControlKind::PasswordField, 10, 10, 230, 20, ""};
    field.bordered = true;
    platform.ui.addControl(WindowId::Login, field);
    platform.ui.addControl(WindowId::Login, {control::loginButton, ControlKind::DefaultPushButton,
                                             50, 40, 60, 20, "Anmelden"});
    platform.ui.addControl(WindowId::Login, {control::cancelButton, ControlKind::PushButton, 140,
                                             40, 60, 20, "Abbrechen"});
    platform.ui.setFocus(control::passwordField);
}

// Waits until "Anmelden" finds a non-empty field or the window is asked to close.
void waitForPassword(MonitorState& state, Platform& platform) {
    do {
        const Event event = platform.ui.waitForEvent(kLoginWaitMs);
        state.lastEvent = event.kind;
        if (event.kind != EventKind::Control) continue;
        if (event.control == control::loginButton) {
            state.passwordText = platform.ui.text(control::passwordField);
        } else if (event.control == control::cancelButton) {
            shutdown(state, platform);
        }
    } while (state.passwordText.empty() && state.lastEvent != EventKind::CloseRequest);
}

std::string connectingText(const MonitorSettings& settings) {
    return "Verbindungsaufbau zum AVR-NET-IO-Board...\r\rIP/DNS: " + settings.boardHost +
           "\r\rPort: " + std::to_string(settings.boardPort);
}

void openConnectingWindow(MonitorState& state, Platform& platform) {
    openOrEnd(state, platform,
              {WindowId::Connecting, "AVR-NET-IO: Meldung", 250, 90, Frame::TitleOnly});
    platform.ui.addControl(WindowId::Connecting, {control::connectingLabel, ControlKind::Label, 10,
                                                  10, 230, 70, connectingText(state.settings)});
}

struct OpenedLinks {
    std::optional<BoardLink> probe;
    std::optional<BoardLink> stream;
};

// The stream is tried only after the probe found the address usable, within what is left of
// the one wait: a name lookup that answers late leaves the connect less time, never more.
// The transport holds no state of its own, so the worker may use it while the main thread waits.
OpenedLinks openProbeAndStream(Transport& transport, Clock& clock, const std::string& host,
                               int port, int connectWaitMs) {
    OpenedLinks opened;
    const std::uint32_t start = clock.tickMs();
    opened.probe = openBoardLink(transport, host, port, LinkKind::datagram, connectWaitMs);
    const std::int64_t leftMs = static_cast<std::int64_t>(connectWaitMs) -
                                static_cast<std::int64_t>(clock.tickMs() - start);
    if (opened.probe && leftMs > 0) {
        opened.stream =
            openBoardLink(transport, host, port, LinkKind::stream, static_cast<int>(leftMs));
    }
    return opened;
}

// A job on the board's worker, with the connecting window painted until the worker's end wakes
// this thread. The job writes only `opened`, which this thread reads once the worker has
// finished. A worker that cannot start the job, or a job that fails, leaves the board not found.
void probeAndConnect(MonitorState& state, Platform& platform) {
    OpenedLinks opened;
    const MonitorSettings& settings = state.settings;
    const bool started = platform.worker.start([&opened, &platform, &settings] {
        try {
            opened = openProbeAndStream(platform.transport, platform.clock, settings.boardHost,
                                        settings.boardPort, settings.connectWaitMs);
        } catch (...) {
            opened = {};
        }
    });
    if (!started) return;
    platform.ui.keepPaintedUntil([&worker = platform.worker] { return worker.finished(); });
    state.probeLink = std::move(opened.probe);
    state.link = std::move(opened.stream);
}

}  // namespace

void runLogin(MonitorState& state, Platform& platform) {
    openLoginWindow(state, platform);
    waitForPassword(state, platform);
    if (state.lastEvent == EventKind::CloseRequest) shutdown(state, platform);
    if (state.passwordText != kProgramPassword) {
        endWithProblem(state, platform, kWrongPasswordText);  // over the still open login window
    }
    platform.ui.closeWindow(WindowId::Login);
}

void connectToBoard(MonitorState& state, Platform& platform) {
    openConnectingWindow(state, platform);
    probeAndConnect(state, platform);
    platform.ui.closeWindow(WindowId::Connecting);
    if (!state.probeLink || !state.link) endWithProblem(state, platform, kBoardNotFoundText);
}

void takeReferenceSnapshot(MonitorState& state) {
    for (DigitalChannel& d : state.digitals)
        takeFirstReference(d.latestReply, d.hasReference, d.previousStatus, d.status);
    for (AnalogChannel& a : state.analogs)
        takeFirstReference(a.latestReply, a.hasReference, a.previousRaw, a.raw);
}

void startMonitoring(MonitorState& state, Platform& platform) {
    buildMainWindow(state, platform);
    const std::int32_t firstIntervalMs =
        platform.ui.sliderPosition(control::intervalSlider) * 1000;  // the slider stands at 1
    state.nextPollTick = tickAfter(platform.clock.tickMs(), firstIntervalMs);
    platform.ui.setSliderPosition(control::intervalSlider,
                                  state.settings.maxPollIntervalMs / 1000 / 6);
    state.settings.pollIntervalMs = platform.ui.sliderPosition(control::intervalSlider) * 1000;
    // The initial poll runs on the worker like every other, with the main window taking input;
    // its values and the references are set when it has ended.
    MonitorLoop loop(platform.worker);
    if (!loop.traffic.startPoll(state, BoardJob::initialPoll)) {
        endWithProblem(state, platform, kBoardNotFoundText);
    }
    finishEndedJob(state, platform, loop);
    runMonitorLoop(state, platform, loop);
}

void startUp(MonitorState& state, Platform& platform, const MonitorSettings& settings) {
    runLogin(state, platform);
    allocateExchangeBuffers(state);
    state.history.allocate(kHistoryPolls);
    applyDefaults(state, settings);
    loadMedia(state, platform);
    if (!startSocketLayer()) endWithProblem(state, platform, kNoNetworkText);
    state.socketLayerStarted = true;
    connectToBoard(state, platform);
    startMonitoring(state, platform);
}

}  // namespace torvek
