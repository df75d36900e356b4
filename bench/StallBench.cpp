// The window thread's longest stall while the board misbehaves: the real program with its
// built-in waits against the simulator in this process, a 10 ms timer on the window thread from
// the main window's first showing until QUIT (tests/e2e/WindowStall.h), one run per misbehaviour.
// The desktop asks a window every few seconds whether it still answers; a stall is how late the
// answer would be.

#include <iostream>
#include <string>

#include "bench/Figures.h"
#include "tests/e2e/WindowStall.h"

namespace torvek::bench {
namespace {

constexpr double kStallGoalMs = 50;

// The longest stall of one run, or a negative number when the run did not go as planned.
double longestStallMs(const e2e::StallCase& c) {
    test::ProgramDriver program;
    if (program.unavailable()) {
        std::cerr << "bench_stall: " << *program.unavailable() << '\n';
        return -1;
    }
    e2e::StallRun run;
    program.logIn();
    e2e::addStallSteps(program, c, run);
    const std::optional<int> status = program.run();
    if (status != 0 || !program.stepsDone() || !run.disturbed || !run.meter.started()) {
        std::cerr << "bench_stall: the run \"" << c.name << "\" did not go as planned\n";
        return -1;
    }
    return run.meter.longestMs();
}

}  // namespace
}  // namespace torvek::bench

int main() {
    using namespace torvek;
    test::ensureApplication();
    const MonitorSettings builtIn = builtInSettings();
    int failed = 0;
    for (const e2e::StallCase& c : e2e::stallCases(builtIn.replyWaitMs)) {
        const double stall = bench::longestStallMs(c);
        if (stall < 0) {
            ++failed;
            continue;
        }
        std::string disturbance;
        for (const std::string& line : c.disturbance)
            disturbance += (disturbance.empty() ? "" : ", ") + line;
        bench::printFigure("longest window stall, " + disturbance + " (" +
                               (c.commands > 0 ? std::to_string(c.commands) + " commands unanswered"
                                               : std::to_string(c.polls) + " polls") +
                               ")",
                           bench::fixed(stall, 1) + " ms", "<= 50 ms",
                           bench::verdict(stall <= bench::kStallGoalMs));
    }
    return failed == 0 ? 0 : 1;
}
