#pragma once
// The steps every notification shares, automatic or manual: stamp and subject, the event text,
// then the status report and the pending mark. Used only inside monitor/.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

inline void appendTexts(std::string& target, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces)
        target.append(piece);
}

inline std::string joinTexts(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    appendTexts(joined, pieces);
    return joined;
}

// Stamps date and time, then subject := "AVR-NET-IO (<date> / <time> - <subjectTail>)"; the
// notification is of the kind given.
void beginNotification(MonitorState& state, Clock& clock, NotificationKind kind,
                       std::string_view subjectTail);
// body := "Am <date> um <time>" followed by eventTail; replaces whatever body held.
void setEventBody(MonitorState& state, std::string_view eventTail);
// Appends the status report and marks the notification pending.
void completeNotification(MonitorState& state);
// True when the input's current value is to be compared with its reference: its reply came in
// this poll and it had a reference. The first reply that comes becomes the reference instead,
// without a notification; a value the poll kept is not compared at all.
bool readyToCompare(LatestReply latestReply, std::int32_t& hasReference, Text& reference,
                    const Text& current);
// Completes an input's notification, takes its current value as the new reference (before the
// window opens) and dispatches it.
void finishChangeNotification(MonitorState& state, Platform& platform, Text& reference,
                              const Text& current);

}  // namespace torvek
