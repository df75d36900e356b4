// Loop pass: the steps every wake-up of the monitor loop runs (slider, two labels, two tick
// reads, the due check, the picture) on the real Qt main window, each pass timed on its own.
// Two kinds of pass: the common one, woken by a mouse move, in which no text changes; and the
// one each second in which the countdown shows a new number, whose label Qt then repaints
// inside the next wait (timed apart, as "its repaint").

#include <time.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/Controls.h"
#include "app/EventLoop.h"
#include "app/MainWindow.h"
#include "app/PollSchedule.h"
#include "bench/AllocationCount.h"
#include "bench/ClientRig.h"
#include "bench/Figures.h"

namespace torvek::bench {
namespace {

constexpr double kPassGoalUs = 50.0;
constexpr int kQuietPasses = 20'000;
constexpr int kChangingPasses = 2'000;
constexpr Event kMouseMove{EventKind::Other, 0};

struct Samples {
    std::vector<double> passUs;
    std::vector<double> repaintUs;
    std::uint64_t allocations = 0;
};

// A due time an hour away: no poll falls due while the passes are timed.
void postponePoll(ClientRig& rig, std::int32_t extraMs = 0) {
    rig.state.nextPollTick = tickAfter(rig.clock.tickMs(), 3'600'000 + extraMs);
}

Samples timeQuietPasses(ClientRig& rig) {
    Samples samples;
    postponePoll(rig);
    runPassAfterWait(rig.state, rig.platform, rig.loop, kMouseMove);
    ClientRig::processPendingEvents();
    const std::uint64_t allocationsBefore = allocationsOnThisThread();
    for (int i = 0; i < kQuietPasses; ++i) {
        const auto start = Clock::now();
        runPassAfterWait(rig.state, rig.platform, rig.loop, kMouseMove);
        samples.passUs.push_back(microseconds(Clock::now() - start));
    }
    samples.allocations = allocationsOnThisThread() - allocationsBefore;
    return samples;
}

// The due time moves by a second between passes, so every pass sets a new countdown text.
Samples timeChangingPasses(ClientRig& rig) {
    Samples samples;
    for (int i = 0; i < kChangingPasses; ++i) {
        postponePoll(rig, (i % 2) * 1'000);
        const auto start = Clock::now();
        runPassAfterWait(rig.state, rig.platform, rig.loop, kMouseMove);
        const auto passed = Clock::now();
        ClientRig::processPendingEvents();
        samples.passUs.push_back(microseconds(passed - start));
        samples.repaintUs.push_back(microseconds(Clock::now() - passed));
    }
    return samples;
}

// The wake-up that a repaint causes: the wait runs the repaint of a label whose text changed,
// sees it and returns.
std::vector<double> timeWaitsWokenByRepaint(ClientRig& rig) {
    std::vector<double> waitUs;
    for (int i = 0; i < kChangingPasses; ++i) {
        ClientRig::processPendingEvents();
        rig.ui.waitForEvent(0);  // takes the activity that is already there
        rig.ui.setText(control::countdownLabel, countdownText(i % 2));
        const auto start = Clock::now();
        rig.ui.waitForEvent(500);
        waitUs.push_back(microseconds(Clock::now() - start));
    }
    return waitUs;
}

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// What an idle wake-up costs the processor: a wait that times out and the pass after it.
double cpuPerIdleWakeUp(ClientRig& rig) {
    constexpr int kWakeUps = 300;
    postponePoll(rig);
    ClientRig::processPendingEvents();
    rig.ui.waitForEvent(0);
    const double start = threadCpuMicroseconds();
    for (int i = 0; i < kWakeUps; ++i)
        runPassAfterWait(rig.state, rig.platform, rig.loop, rig.ui.waitForEvent(1));
    return (threadCpuMicroseconds() - start) / kWakeUps;
}

// An idle second on the window thread, as the loop spends it: each wait of the loop's half
// second, then its pass; the countdown changes once a second, no poll falls due. Counted: the
// waits that returned (wake-ups) and the heap allocations of this thread.
struct IdleSecond {
    double wakeUps = 0;
    double allocations = 0;
};

IdleSecond idleSecond(ClientRig& rig) {
    constexpr int kIdleSeconds = 5;
    constexpr int kLoopWaitMs = 500;
    postponePoll(rig);
    ClientRig::processPendingEvents();
    rig.ui.waitForEvent(0);
    const std::uint64_t allocationsBefore = allocationsOnThisThread();
    const auto end = Clock::now() + std::chrono::seconds(kIdleSeconds);
    int wakeUps = 0;
    while (Clock::now() < end) {
        runPassAfterWait(rig.state, rig.platform, rig.loop, rig.ui.waitForEvent(kLoopWaitMs));
        ++wakeUps;
    }
    const auto allocations = static_cast<double>(allocationsOnThisThread() - allocationsBefore);
    return {static_cast<double>(wakeUps) / kIdleSeconds, allocations / kIdleSeconds};
}

void report(Samples quiet, Samples changing, std::vector<double> waits) {
    const double quietMedian = median(quiet.passUs);
    printFigure("loop pass: median, no text changes (the common wake-up)",
                fixed(quietMedian, 2) + " us", "<= 50 us", verdict(quietMedian <= kPassGoalUs));
    printFigure(
        "loop pass: mean and 99th percentile, no text changes",
        fixed(mean(quiet.passUs), 2) + " us, " + fixed(quantile(quiet.passUs, 0.99), 2) + " us");
    const double changingMedian = median(changing.passUs);
    printFigure("loop pass: median, new countdown text (once a second)",
                fixed(changingMedian, 2) + " us", "<= 50 us",
                verdict(changingMedian <= kPassGoalUs));
    printFigure("loop pass: the repaint a new countdown causes, median",
                fixed(median(changing.repaintUs), 1) + " us");
    printFigure("loop pass: heap allocations per pass, no text changes",
                fixed(static_cast<double>(quiet.allocations) / kQuietPasses, 1));
    printFigure("loop pass: a wait woken by that repaint, repaint included, median",
                fixed(median(waits), 1) + " us");
}

}  // namespace
}  // namespace torvek::bench

int main(int, char** argv) {
    using namespace torvek::bench;
    BenchApplication application(argv);
    ClientRig rig;
    Samples quiet = timeQuietPasses(rig);
    Samples changing = timeChangingPasses(rig);
    std::vector<double> waits = timeWaitsWokenByRepaint(rig);
    const double idleWakeUp = cpuPerIdleWakeUp(rig);
    const IdleSecond idle = idleSecond(rig);
    report(std::move(quiet), std::move(changing), std::move(waits));
    printFigure("loop pass: processor time of an idle wake-up (a wait that times out, its pass)",
                fixed(idleWakeUp, 1) + " us");
    printFigure("loop: wake-ups per idle second on the window thread", fixed(idle.wakeUps, 1));
    printFigure("loop: heap allocations per idle second on the window thread",
                fixed(idle.allocations, 1));
}
