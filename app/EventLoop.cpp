#include "app/EventLoop.h"

#include <string>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "app/PollSchedule.h"
#include "board/LinkOperations.h"
#include "console/Console.h"
#include "media/Media.h"
#include "monitor/ChangeDetection.h"
#include "monitor/Notification.h"

namespace torvek {

namespace {

constexpr int kEventWaitMs = 500;
constexpr int kClickPauseMs = 100;

void refreshIntervalLabels(MonitorState& state, Platform& platform) {
    const std::int32_t intervalMs = state.settings.pollIntervalMs;
    platform.ui.setText(control::intervalValueLabel, std::to_string(intervalMs / 1000));
    const std::int32_t secondsLeft = secondsUntilDue(platform.clock.tickMs(), state.nextPollTick);
    platform.ui.setText(control::countdownLabel, countdownText(secondsLeft));
}

// The next due time counts from the end of this poll, notifications included.
void runDuePoll(MonitorState& state, Platform& platform) {
    if (!pollIsDue(platform.clock.tickMs(), state.nextPollTick)) return;
    pollAndRefresh(state, platform.ui);
    playClickSound(state, platform.sound);
    detectDigitalChanges(state, platform);
    detectAnalogChanges(state, platform);
    state.nextPollTick = tickAfter(platform.clock.tickMs(), state.settings.pollIntervalMs);
}

void dispatchControlEvent(MonitorState& state, Platform& platform, const Event& event) {
    if (event.kind != EventKind::Control) return;
    switch (event.control) {
        case control::sendButton:
            sendConsoleCommand(state, platform, control::console);
            break;
        case control::overviewButton:
            showCommandOverview(state, platform, control::console);
            break;
        case control::mailButton:
            composeStatusNotification(state, platform);
            break;
        case control::quitButton:
            state.lastEvent = EventKind::CloseRequest;  // ends the loop after this pass
            break;
        default:  // the slider and the text field only wake the loop
            break;
    }
}

void runPass(MonitorState& state, Platform& platform) {
    runPassAfterWait(state, platform, platform.ui.waitForEvent(kEventWaitMs));
}

// The probe, and the link when the end sequence has not closed it already.
void closeOpenLinks(MonitorState& state) {
    for (std::optional<BoardLink>* link : {&state.probeLink, &state.link}) {
        if (*link) closeBoardLink(**link);
        link->reset();
    }
}

}  // namespace

void runPassAfterWait(MonitorState& state, Platform& platform, const Event& event) {
    state.lastEvent = event.kind;
    state.settings.pollIntervalMs = platform.ui.sliderPosition(control::intervalSlider) * 1000;
    refreshIntervalLabels(state, platform);
    runDuePoll(state, platform);
    dispatchControlEvent(state, platform, event);
    drawBoardPicture(state, platform.ui);
}

void runMonitorLoop(MonitorState& state, Platform& platform) {
    do {
        runPass(state, platform);
    } while (state.lastEvent != EventKind::CloseRequest);

    playClickSound(state, platform.sound);
    platform.clock.pauseMs(kClickPauseMs);  // so that the click can be heard
    if (state.link) closeBoardLink(*state.link);
    state.link.reset();
    shutdown(state, platform);
}

void shutdown(MonitorState& state, Platform& platform) {
    releaseSound(state, platform.sound);
    if (state.socketLayerStarted) {
        closeOpenLinks(state);
        stopSocketLayer();
        state.socketLayerStarted = false;
    }
    platform.ui.removeTooltips();
    platform.ui.closeAllWindows();
    releasePicture(state, platform.ui);
    platform.process.endProcess(0);
}

}  // namespace torvek
