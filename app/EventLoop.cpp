#include "app/EventLoop.h"

#include <string>
#include <utility>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "app/PollSchedule.h"
#include "app/Shutdown.h"
#include "app/Startup.h"
#include "board/LinkOperations.h"
#include "board/PollCycle.h"
#include "console/Console.h"
#include "history/PollRecording.h"
#include "media/Media.h"
#include "monitor/ChangeDetection.h"
#include "monitor/Notification.h"

namespace torvek {

namespace {

constexpr int kEventWaitMs = 500;
constexpr int kClickPauseMs = 100;

// While a poll is under way the countdown stands at 0.
void refreshIntervalLabels(MonitorState& state, Platform& platform, const MonitorLoop& loop) {
    const std::int32_t intervalMs = state.settings.pollIntervalMs;
    platform.ui.setText(control::intervalValueLabel, std::to_string(intervalMs / 1000));
    const std::int32_t secondsLeft =
        loop.traffic.pollUnderWay() ? 0
                                    : secondsUntilDue(platform.clock.tickMs(), state.nextPollTick);
    platform.ui.setText(control::countdownLabel, countdownText(secondsLeft));
}

bool isButtonClick(const Event& event) {
    if (event.kind != EventKind::Control) return false;
    switch (event.control) {
        case control::sendButton:
        case control::overviewButton:
        case control::mailButton:
            return true;
        default:  // the slider and the text field only wake the loop
            return false;
    }
}

// Only the send button needs what the field holds, and it needs it as at the click.
Click clickOf(const Event& event, Windowing& ui) {
    if (event.control != control::sendButton) return {event.control, {}};
    return {event.control, ui.text(control::console.commandField)};
}

bool endsTheLoop(const Event& event) {
    return event.kind == EventKind::CloseRequest ||
           (event.kind == EventKind::Control && event.control == control::quitButton);
}

// The initial poll fills the window and sets the references; no click, no notification.
void finishInitialPoll(MonitorState& state, Platform& platform, const MonitorLoop& loop) {
    decodePollReplies(state, loop.traffic.pollReplies());
    refreshDisplay(state, platform.ui);
    takeReferenceSnapshot(state);
    recordPoll(state, platform);
}

// The next due time counts from the end of this poll, notifications included.
void finishPoll(MonitorState& state, Platform& platform, const MonitorLoop& loop) {
    decodePollReplies(state, loop.traffic.pollReplies());
    refreshDisplay(state, platform.ui);
    // Stored with the time its replies were in, not after the message windows it opens.
    recordPoll(state, platform);
    playClickSound(state, platform.sound);
    judgeDesktopDelivery(state, platform);
    detectBoardLinkChanges(state, platform);
    detectDigitalChanges(state, platform);
    detectAnalogChanges(state, platform);
    state.notification.toDesktop = 0;  // the judgement holds for this poll's notifications only
    state.nextPollTick = tickAfter(platform.clock.tickMs(), state.settings.pollIntervalMs);
}

void startPoll(MonitorState& state, MonitorLoop& loop) {
    if (!loop.traffic.startPoll(state, BoardJob::poll)) loop.traffic.endAsFailed(BoardJob::poll);
}

void startConsoleCommand(MonitorState& state, Platform& platform, MonitorLoop& loop,
                         const std::string& command) {
    if (!loop.traffic.startConsole(state, platform, control::console, command)) {
        loop.traffic.endAsFailed(BoardJob::console);
    }
}

// Clicks that need no board run at once; the send button starts the console's exchange.
void carryOutClick(MonitorState& state, Platform& platform, MonitorLoop& loop, const Click& click) {
    switch (click.button) {
        case control::sendButton:
            startConsoleCommand(state, platform, loop, click.command);
            break;
        case control::overviewButton:
            showCommandOverview(state, platform, control::console);
            break;
        case control::mailButton:
            composeStatusNotification(state, platform);
            break;
        default:
            break;
    }
}

// With the board free: a due poll first, else the clicks in their order until one of them
// keeps the board busy. False when nothing was started on the board.
bool startNextJob(MonitorState& state, Platform& platform, MonitorLoop& loop) {
    if (pollIsDue(platform.clock.tickMs(), state.nextPollTick)) {
        startPoll(state, loop);
        return true;
    }
    while (!loop.clicks.empty() && !loop.traffic.busy()) {
        const Click click = std::move(loop.clicks.front());
        loop.clicks.pop_front();
        carryOutClick(state, platform, loop, click);
    }
    return loop.traffic.busy();
}

// Jobs that end at once (a worker that runs them on this thread) are shown in the same pass.
void advanceBoardWork(MonitorState& state, Platform& platform, MonitorLoop& loop) {
    do {
        finishEndedJob(state, platform, loop);
        if (loop.traffic.busy()) return;
    } while (startNextJob(state, platform, loop));
}

void runPass(MonitorState& state, Platform& platform, MonitorLoop& loop) {
    runPassAfterWait(state, platform, loop, platform.ui.waitForEvent(kEventWaitMs));
}

}  // namespace

void finishEndedJob(MonitorState& state, Platform& platform, MonitorLoop& loop) {
    switch (loop.traffic.takeEnded(state)) {
        case BoardJob::none:
            break;
        case BoardJob::initialPoll:
            finishInitialPoll(state, platform, loop);
            break;
        case BoardJob::poll:
            finishPoll(state, platform, loop);
            break;
        case BoardJob::console:
            finishConsoleCommand(state, platform, control::console, loop.traffic.consoleExchange());
            break;
    }
}

// QUIT or the close box ends the loop before anything else happens in the pass: no poll starts
// and no queued click is carried out.
void runPassAfterWait(MonitorState& state, Platform& platform, MonitorLoop& loop,
                      const Event& event) {
    state.lastEvent = endsTheLoop(event) ? EventKind::CloseRequest : event.kind;
    state.settings.pollIntervalMs = platform.ui.sliderPosition(control::intervalSlider) * 1000;
    refreshIntervalLabels(state, platform, loop);
    if (state.lastEvent != EventKind::CloseRequest) {
        if (isButtonClick(event)) loop.clicks.push_back(clickOf(event, platform.ui));
        advanceBoardWork(state, platform, loop);
    }
    drawBoardPicture(state, platform.ui);
}

// The job under way is left where it is: its wait ends, nothing more goes out, nothing of it
// is shown, and the clicks queued behind it are dropped.
void runMonitorLoop(MonitorState& state, Platform& platform, MonitorLoop& loop) {
    do {
        runPass(state, platform, loop);
    } while (state.lastEvent != EventKind::CloseRequest);

    loop.clicks.clear();
    loop.traffic.abandon(state);
    // A notice of a degraded board must not outlive the program that could report its end.
    platform.desktop.closeKept();
    playClickSound(state, platform.sound);
    platform.clock.pauseMs(kClickPauseMs);  // so that the click can be heard
    if (state.link) closeBoardLink(*state.link);
    state.link.reset();
    shutdown(state, platform);
}

}  // namespace torvek
