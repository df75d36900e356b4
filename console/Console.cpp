// Placeholder: being written.
#include "console/Console.h"
namespace torvek {
void sendConsoleCommand(MonitorState&, Platform&) {}
void showCommandOverview(MonitorState&, Platform&) {}
}  // namespace torvek
