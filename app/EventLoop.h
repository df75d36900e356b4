#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "app/BoardTraffic.h"
#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// A button click waiting its turn. The send button's carries the command as the field held it
// at the click: what is typed while the click waits is not sent.
struct Click {
    int button;
    std::string command;
};

// What the loop keeps between passes: the board's job under way, and the button clicks made
// while it runs, to be carried out in their order once it has ended.
struct MonitorLoop {
    explicit MonitorLoop(Worker& worker) : traffic(worker) {}
    BoardTraffic traffic;
    std::deque<Click> clicks;
};

// One pass of the loop after its wait returned event: labels, the end of a board job (its
// display, click and notifications), then, with the board free, a due poll or the next click;
// the picture. Every wake-up runs it, so it is kept cheap; benchmarks time it on its own.
void runPassAfterWait(MonitorState& state, Platform& platform, MonitorLoop& loop,
                      const Event& event);
// A job that has ended is shown; nothing new starts.
void finishEndedJob(MonitorState& state, Platform& platform, MonitorLoop& loop);
[[noreturn]] void runMonitorLoop(MonitorState& state, Platform& platform, MonitorLoop& loop);

}  // namespace torvek
