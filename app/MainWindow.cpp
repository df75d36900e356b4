// Placeholder: being written.
#include "app/MainWindow.h"
namespace torvek {
WindowSpec mainWindowSpec() {
    return {};
}
std::vector<ControlSpec> mainWindowControls(const MonitorState&) {
    return {};
}
void buildMainWindow(MonitorState&, Platform&) {}
}  // namespace torvek
