// The board's link: instead of one notification per value that a reply which never came would
// seem to change, at most three for a degraded stretch (a run of polls of the loop that were not
// complete): at its second poll that the board answers only in part, or that it is lost when
// both polls went unanswered; later, once, that it is lost after two silent polls in a row; and
// at the first complete poll that it answers again.

#include <limits>

#include "monitor/ChangeDetection.h"
#include "monitor/Composition.h"
#include "monitor/Notification.h"
#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

// A single degraded poll is no outage yet: the title and the grey values show it.
constexpr std::int32_t kPollsBeforeNotice = 2;

void countUp(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

void composeLinkNotification(MonitorState& state, Platform& platform, NotificationKind kind,
                             std::string_view subjectTail, std::string_view eventTail) {
    beginNotification(state, platform.clock, kind, subjectTail);
    setEventBody(state, eventTail);
    completeNotification(state);
    dispatchNotification(state, platform);
}

// The first complete poll ends the stretch: its return is told the way its worst was.
void endDegradedStretch(MonitorState& state, Platform& platform) {
    BoardReach& reach = state.reach;
    const bool lost = reach.lossNotified == 1;
    const bool partial = reach.partialNotified == 1;
    reach = BoardReach{reach.latestPoll};
    if (lost) {
        composeBoardBackNotification(state, platform);
    } else if (partial) {
        composeBoardCompleteNotification(state, platform);
    }
}

}  // namespace

void composeBoardLostNotification(MonitorState& state, Platform& platform) {
    composeLinkNotification(
        state, platform, NotificationKind::boardLost, "keine Verbindung zum Board",
        " hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht geantwortet!\r\n\r\n");
}

void composeBoardPartialNotification(MonitorState& state, Platform& platform) {
    composeLinkNotification(state, platform, NotificationKind::boardPartial,
                            u8"Board antwortet unvollständig"_cp1252,
                            " hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht auf "
                            "jeden Befehl geantwortet!\r\n\r\n");
}

void composeBoardBackNotification(MonitorState& state, Platform& platform) {
    composeLinkNotification(state, platform, NotificationKind::boardBack,
                            "Verbindung zum Board wiederhergestellt",
                            " hat das AVR-NET-IO-Board wieder geantwortet!\r\n\r\n");
}

void composeBoardCompleteNotification(MonitorState& state, Platform& platform) {
    composeLinkNotification(
        state, platform, NotificationKind::boardComplete,
        u8"Board antwortet wieder vollständig"_cp1252,
        " hat das AVR-NET-IO-Board wieder auf jeden Befehl geantwortet!\r\n\r\n");
}

void detectBoardLinkChanges(MonitorState& state, Platform& platform) {
    BoardReach& reach = state.reach;
    if (reach.latestPoll == PollAnswer::complete) {
        endDegradedStretch(state, platform);
        return;
    }
    countUp(reach.degradedLoopPolls);
    if (reach.latestPoll == PollAnswer::silent) {
        countUp(reach.silentLoopPolls);
    } else {
        reach.silentLoopPolls = 0;
    }
    // Once lost, a board that swings between partial and silent answers raises nothing more.
    if (reach.lossNotified == 1) return;
    if (reach.silentLoopPolls >= kPollsBeforeNotice) {
        reach.lossNotified = 1;
        composeBoardLostNotification(state, platform);
    } else if (reach.degradedLoopPolls == kPollsBeforeNotice) {
        reach.partialNotified = 1;
        composeBoardPartialNotification(state, platform);
    }
}

}  // namespace torvek
