// Placeholder: being written.
#include "monitor/Notification.h"
namespace torvek {
void stampDateTime(MonitorState&, Clock&) {}
void appendStatusReport(MonitorState&) {}
void dispatchNotification(MonitorState&, Windowing&) {}
void composeStatusNotification(MonitorState&, Platform&) {}
}  // namespace torvek
