// Placeholder: being written.
#include "app/Startup.h"
namespace torvek {
void startUp(MonitorState&, Platform& p) {
    p.process.endProcess(0);
}
void runLogin(MonitorState&, Platform&) {}
void connectToBoard(MonitorState&, Platform&) {}
void takeReferenceSnapshot(MonitorState&) {}
}  // namespace torvek
