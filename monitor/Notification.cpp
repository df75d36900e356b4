/*
 * Builds a notification in state.notification and delivers it. beginNotification stamps date and
 * time and sets kind and subject, and setEventBody then uses that stamp for the body.
 * completeNotification appends the status report and marks the notification pending.
 * dispatchNotification journals it, hands it to the desktop or closes the kept notice, shows it in
 * the window or message log and clears it. The calls must run in this order, since each reads what
 * the earlier ones wrote; input checks wrap this sequence with readyToCompare and
 * finishChangeNotification.
 */
#include "monitor/Notification.h"

#include <string>

#include "media/Media.h"
#include "monitor/ChangeDetection.h"
#include "monitor/Composition.h"
#include "monitor/MessageLog.h"
#include "state/Cp1252Literal.h"
#include "state/Utf8Text.h"

namespace torvek {

namespace {

// The status on demand says what the latest poll could not read.
std::string_view statusSubjectTail(PollAnswer latestPoll) {
    switch (latestPoll) {
        case PollAnswer::silent:
            return "Status, keine Verbindung zum Board";
        case PollAnswer::partial:
            return u8"Status, Board antwortet unvollständig"_cp1252;
        case PollAnswer::complete:
            break;
    }
    // Both the complete case and any unlisted value end here with plain "Status".
    return "Status";
}

std::string twoDigits(int value) {
    const std::string digits = std::to_string(value);
    // 7 gives "07", 12 stays "12", and a negative value is not padded.
    return value >= 0 && value < 10 ? "0" + digits : digits;
}

}  // namespace

void stampDateTime(MonitorState& state, Clock& clock) {
    // Two readings, date first: a stamp taken across midnight keeps the earlier day.
    const LocalDateTime dateReading = clock.localDateTime();
    state.notification.dateText =
        joinTexts({twoDigits(dateReading.day), ".", twoDigits(dateReading.month), ".",
                   std::to_string(dateReading.year)});
    const LocalDateTime timeReading = clock.localDateTime();
    state.notification.timeText =
        joinTexts({twoDigits(timeReading.hour), ":", twoDigits(timeReading.minute), ":",
                   twoDigits(timeReading.second)});
}

void beginNotification(MonitorState& state, Clock& clock, NotificationKind kind,
                       std::string_view subjectTail) {
    stampDateTime(state, clock);
    PendingNotification& n = state.notification;
    n.kind = kind;
    // Date and time come from the stamp just taken, so the subject and the later body share one
    // moment.
    n.subject = joinTexts({"AVR-NET-IO (", n.dateText, " / ", n.timeText, " - ", subjectTail, ")"});
}

void setEventBody(MonitorState& state, std::string_view eventTail) {
    PendingNotification& n = state.notification;
    n.body = joinTexts({"Am ", n.dateText, " um ", n.timeText, eventTail});
}

void completeNotification(MonitorState& state) {
    appendStatusReport(state);
    state.notification.pending = 1;
}

void finishChangeNotification(MonitorState& state, Platform& platform, Text& reference,
                              const Text& current) {
    completeNotification(state);
    reference = current;
    dispatchNotification(state, platform);
}

bool readyToCompare(LatestReply latestReply, std::int32_t& hasReference, Text& reference,
                    const Text& current) {
    if (latestReply != LatestReply::received) return false;
    if (hasReference == 1) return true;
    reference = current;
    hasReference = 1;
    return false;
}

void takeFirstReference(LatestReply latestReply, std::int32_t& hasReference, Text& reference,
                        const Text& current) {
    reference = current;
    // The value is always copied but counts as a reference only when its reply came; otherwise
    // readyToCompare replaces it with the first reply that does come.
    hasReference = latestReply == LatestReply::received ? 1 : 0;
}

void judgeDesktopDelivery(MonitorState& state, Platform& platform) {
    state.notification.toDesktop =
        state.settings.desktopNotifications == 1 && platform.ui.outOfSight() ? 1 : 0;
}

namespace {

// The body's first line: what happened, without the status report.
std::string_view eventSentence(const PendingNotification& notification) {
    const std::string_view body = notification.body;
    // Without a line break the whole body is the sentence. The event tails built in monitor/ end
    // in a line break, so this cuts before the status report.
    return body.substr(0, body.find_first_of("\r\n"));
}

std::string_view journalEvent(NotificationKind kind) {
    switch (kind) {
        case NotificationKind::digitalChange:
            return "digital";
        case NotificationKind::analogChange:
            return "analog";
        case NotificationKind::boardLost:
            return "lost";
        case NotificationKind::boardPartial:
            return "partial";
        case NotificationKind::boardBack:
        case NotificationKind::boardComplete:
            return "back";
        case NotificationKind::statusRequest:
            break;
    }
    // Both return kinds share one event name; statusRequest and any value outside the listed kinds
    // give "status".
    return "status";
}

constexpr int kPriorityWarning = 4;
constexpr int kPriorityNotice = 5;

}  // namespace

JournalEntry journalEntry(const PendingNotification& notification,
                          const MonitorSettings& settings) {
    JournalEntry entry;
    const bool withEvent = notification.kind != NotificationKind::statusRequest;
    // A status request's body is only the status report, so its subject alone is logged. The text
    // is converted from CP1252 to UTF-8 for the journal.
    entry.message = utf8FromCp1252(
        withEvent ? joinTexts({notification.subject, " ", eventSentence(notification)})
                  : notification.subject);
    const bool trouble = notification.kind == NotificationKind::boardLost ||
                         notification.kind == NotificationKind::boardPartial;
    // Lost and partial links log at warning priority; every other kind logs at notice.
    entry.priority = trouble ? kPriorityWarning : kPriorityNotice;
    entry.event = journalEvent(notification.kind);
    entry.board = joinTexts({settings.boardHost, ":", std::to_string(settings.boardPort)});
    return entry;
}

DesktopNotice desktopNotice(const PendingNotification& notification) {
    DesktopNotice notice;
    notice.summary = notification.subject;
    notice.body = eventSentence(notification);
    // Trouble kinds set urgency 2 and ask for the notice to be kept, and the return kinds ask to
    // replace the kept one. All other kinds leave the defaults.
    switch (notification.kind) {
        case NotificationKind::boardLost:
        case NotificationKind::boardPartial:
            notice.urgency = 2;
            notice.replacement = NoticeReplacement::keep;
            break;
        case NotificationKind::boardBack:
        case NotificationKind::boardComplete:
            notice.replacement = NoticeReplacement::replaceKept;
            break;
        default:
            break;
    }
    return notice;
}

namespace {

bool endsDegradedStretch(NotificationKind kind) {
    return kind == NotificationKind::boardBack || kind == NotificationKind::boardComplete;
}

// The status the operator asked for is not handed on: the window answers the click. A return
// that does not go to the desktop (the operator looks at the window) still ends the kept notice
// of the board's trouble there.
void handToDesktop(const PendingNotification& n, bool presented, Platform& platform) {
    if (presented && n.toDesktop == 1 && n.kind != NotificationKind::statusRequest) {
        platform.desktop.notify(desktopNotice(n));
    } else if (endsDegradedStretch(n.kind)) {
        platform.desktop.closeKept();
    }
}

// With keepWatching the loop goes on while the message is open: later ones join it.
void present(MonitorState& state, Windowing& ui, std::string_view message) {
    if (state.settings.keepWatching == 1) {
        addToMessageLog(state, ui, message);
    } else {
        ui.showMessage("TestFenster", message);
    }
}

}  // namespace

void dispatchNotification(MonitorState& state, Platform& platform) {
    PendingNotification& n = state.notification;
    if (n.pending == 1) {
        // The journal gets every pending notification, whether or not it is presented.
        platform.journal.record(journalEntry(n, state.settings));
        // Showing the message and handing it to the desktop both depend on settings.mailEnabled
        // being 1.
        const bool presented = state.settings.mailEnabled == 1;
        handToDesktop(n, presented, platform);
        // Subject and body are joined by two carriage returns.
        if (presented) present(state, platform.ui, joinTexts({n.subject, "\r\r", n.body}));
    }
    // Back to idle whether or not anything was shown: nothing is ever queued.
    n.pending = 0;
    n.subject.clear();
    n.body.clear();
}

void composeStatusNotification(MonitorState& state, Platform& platform) {
    beginNotification(state, platform.clock, NotificationKind::statusRequest,
                      statusSubjectTail(state.reach.latestPoll));
    // The body is empty after every dispatch, so it becomes the status report alone.
    completeNotification(state);
    // The click starts before dispatch, as the window answers; it sounds only when it is loaded
    // and enabled.
    playClickSound(state, platform.sound);
    dispatchNotification(state, platform);
}

}  // namespace torvek
