// Placeholder: being written.
#include "monitor/ChangeDetection.h"
namespace torvek {
void detectDigitalChanges(MonitorState&, Platform&) {}
void detectAnalogChanges(MonitorState&, Platform&) {}
}  // namespace torvek
