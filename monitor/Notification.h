#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

void stampDateTime(MonitorState& state, Clock& clock);
void appendStatusReport(MonitorState& state);
// Once per poll, before its first message window: whether its notifications also go to the
// desktop (switched on, and the operator looks elsewhere).
void judgeDesktopDelivery(MonitorState& state, Platform& platform);
// What the desktop is handed for the pending notification: the subject, and the body's first
// line, the event sentence, without the status report.
DesktopNotice desktopNotice(const PendingNotification& notification);
// What the journal is told of the pending notification: its subject and, but for the status,
// the event sentence, in UTF-8; a warning for the board's loss and partial answers.
JournalEntry journalEntry(const PendingNotification& notification, const MonitorSettings& settings);
// Writes the pending notification to the journal, hands it to the desktop as judged, and shows
// it: in a modal box, or with keepWatching on top of the message window that leaves the loop
// running. Then nothing is pending.
void dispatchNotification(MonitorState& state, Platform& platform);
// Handler of "Mail senden"; its subject says so while the board is not answering, or answering
// only in part.
void composeStatusNotification(MonitorState& state, Platform& platform);
// The board has not answered two polls in a row, has answered them only in part, has answered
// again after it was lost, and answers every command again after answering in part.
void composeBoardLostNotification(MonitorState& state, Platform& platform);
void composeBoardPartialNotification(MonitorState& state, Platform& platform);
void composeBoardBackNotification(MonitorState& state, Platform& platform);
void composeBoardCompleteNotification(MonitorState& state, Platform& platform);

}  // namespace torvek
