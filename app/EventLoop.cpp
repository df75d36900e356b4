// Placeholder: being written.
#include "app/EventLoop.h"
namespace torvek {
void runMonitorLoop(MonitorState&, Platform& p) {
    p.process.endProcess(0);
}
void shutdown(MonitorState&, Platform& p) {
    p.process.endProcess(0);
}
}  // namespace torvek
