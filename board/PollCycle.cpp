// Placeholder: being written.
#include "board/PollCycle.h"
namespace torvek {
void pollBoard(MonitorState&, Windowing&) {}
std::string boardInfoText(const BoardInfo&) {
    return {};
}
}  // namespace torvek
