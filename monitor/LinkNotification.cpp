// The board's link: one notification when it stops answering, one when it answers again,
// instead of one per value that a reply which never came would seem to change.

#include <limits>

#include "monitor/ChangeDetection.h"
#include "monitor/Composition.h"
#include "monitor/Notification.h"

namespace torvek {

namespace {

// A single poll without replies is no outage yet: the title and the grey values show it.
constexpr std::int32_t kSilentPollsForLoss = 2;

void composeLinkNotification(MonitorState& state, Platform& platform, NotificationKind kind,
                             std::string_view subjectTail, std::string_view eventTail) {
    beginNotification(state, platform.clock, kind, subjectTail);
    setEventBody(state, eventTail);
    completeNotification(state);
    dispatchNotification(state, platform);
}

}  // namespace

void composeBoardLostNotification(MonitorState& state, Platform& platform) {
    composeLinkNotification(
        state, platform, NotificationKind::boardLost, "keine Verbindung zum Board",
        " hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht geantwortet!\r\n\r\n");
}

void composeBoardBackNotification(MonitorState& state, Platform& platform) {
    composeLinkNotification(state, platform, NotificationKind::boardBack,
                            "Verbindung zum Board wiederhergestellt",
                            " hat das AVR-NET-IO-Board wieder geantwortet!\r\n\r\n");
}

void detectBoardLinkChanges(MonitorState& state, Platform& platform) {
    BoardReach& reach = state.reach;
    if (reach.silent != 1) {
        reach.silentLoopPolls = 0;
        if (reach.lossNotified != 1) return;
        reach.lossNotified = 0;
        composeBoardBackNotification(state, platform);
        return;
    }
    if (reach.silentLoopPolls < std::numeric_limits<std::int32_t>::max()) ++reach.silentLoopPolls;
    if (reach.silentLoopPolls < kSilentPollsForLoss || reach.lossNotified == 1) return;
    reach.lossNotified = 1;
    composeBoardLostNotification(state, platform);
}

}  // namespace torvek
