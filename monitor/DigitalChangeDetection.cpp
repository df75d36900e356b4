// Digital inputs: each state change since the last notification gives one notification.

#include <string>

#include "monitor/ChangeDetection.h"
#include "monitor/Composition.h"

namespace torvek {

namespace {

void composeDigitalEvent(MonitorState& state, Clock& clock, std::size_t index,
                         const Text& stateText) {
    const DigitalChannel& input = state.digitals[index];
    beginNotification(state, clock, NotificationKind::digitalChange,
                      joinTexts({"'", input.name, "' ", stateText}));
    setEventBody(state, joinTexts({" hat das AVR-NET-IO-Board von Digital-Eingang Nr. ",
                                   std::to_string(index + 1), " = '", input.name, "' den Befehl '",
                                   stateText, "' empfangen!\r\n\r\n"}));
}

void reportDigitalChange(MonitorState& state, Platform& platform, std::size_t index) {
    DigitalChannel& input = state.digitals[index];
    if (!readyToCompare(input.latestReply, input.hasReference, input.previousStatus, input.status))
        return;
    if (input.status == input.previousStatus) return;
    bool composed = false;
    if (input.status == input.closedText) {
        composeDigitalEvent(state, platform.clock, index, input.closedText);
        composed = true;
    }
    if (input.status == input.openText) {
        composeDigitalEvent(state, platform.clock, index, input.openText);
        composed = true;
    }
    // A text that is neither state (only before the references exist) names no event: rather
    // than present a notification without a subject, leave the input until it reads a state.
    if (!composed) return;
    finishChangeNotification(state, platform, input.previousStatus, input.status);
}

}  // namespace

void detectDigitalChanges(MonitorState& state, Platform& platform) {
    for (std::size_t i = 0; i < state.digitals.size(); ++i)
        reportDigitalChange(state, platform, i);
}

}  // namespace torvek
