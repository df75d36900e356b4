// Poll cost as the loop pays it: the nine exchanges on the board worker while the window thread
// waits for its wake, then the replies taken back, decoded and shown, against the nine bare
// round trips on the same socket, and against the same poll run on the window thread
// (pollBoard and refreshDisplay, as bench_poll times them). The three alternate in blocks,
// repetition by repetition, so that a busy neighbour weighs on them alike.

#include <sys/socket.h>

#include <array>
#include <functional>
#include <iostream>
#include <vector>

#include "app/BoardTraffic.h"
#include "app/DisplayRefresh.h"
#include "bench/ClientRig.h"
#include "bench/Figures.h"
#include "board/PollCycle.h"
#include "simulator/board/BoardModel.h"

namespace torvek::bench {
namespace {

constexpr int kRepetitions = 15;
constexpr int kPollsPerBlock = 200;
constexpr int kLoopWaitMs = 500;  // the loop's longest wait for an event
constexpr double kPollCostGoal = 1.25;

// True when the poll heard the board. The window thread learns of the end as the loop does,
// woken through Qt, or, to tell that wake's share apart, straight from the worker's condition.
bool pollThroughWorker(ClientRig& rig, bool wokenThroughQt = true) {
    if (!rig.loop.traffic.startPoll(rig.state, BoardJob::poll)) return false;
    if (!wokenThroughQt) rig.worker.waitUntilFinished();
    while (rig.loop.traffic.takeEnded(rig.state) == BoardJob::none)
        rig.ui.waitForEvent(kLoopWaitMs);
    decodePollReplies(rig.state, rig.loop.traffic.pollReplies());
    refreshDisplay(rig.state, rig.ui);
    return rig.state.board.versionText == sim::kVersionReply;
}

void nineBareRoundTrips(int socket) {
    char reply[201];
    for (const PollStep& e : kPollSteps) {
        ::send(socket, e.command.data(), e.command.size(), MSG_NOSIGNAL);
        if (::recv(socket, reply, static_cast<std::size_t>(e.maxBytes), 0) <= 0) return;
    }
}

// Microseconds per call over one block.
double perCallUs(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kPollsPerBlock; ++i)
        work();
    return microseconds(Clock::now() - start) / kPollsPerBlock;
}

}  // namespace
}  // namespace torvek::bench

int main(int, char** argv) {
    using namespace torvek::bench;
    BenchApplication application(argv);
    ClientRig rig;
    bool inStep = true;
    const std::array<std::function<void()>, 4> kinds = {
        [&] { inStep = pollThroughWorker(rig) && inStep; },
        [&] { nineBareRoundTrips(rig.socket()); },
        [&] {
            torvek::pollBoard(rig.state);
            torvek::refreshDisplay(rig.state, rig.ui);
        },
        [&] { inStep = pollThroughWorker(rig, false) && inStep; },
    };
    std::array<std::vector<double>, 4> samples;
    for (int r = 0; r < kRepetitions; ++r) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const std::size_t kind = (k + static_cast<std::size_t>(r)) % kinds.size();
            samples[kind].push_back(perCallUs(kinds[kind]));
        }
    }
    if (!inStep || !pollThroughWorker(rig)) {
        std::cerr << "bench_worker_poll: a poll did not hear the board; the figures are void\n";
        return 1;
    }
    const double worker = median(samples[0]);
    const double bare = median(samples[1]);
    const double onWindowThread = median(samples[2]);
    const double ratio = worker / bare;
    printFigure("poll cost through the worker (the loop's path) / nine bare round trips",
                fixed(ratio, 3) + "x", "<= " + fixed(kPollCostGoal, 2) + "x",
                verdict(ratio <= kPollCostGoal));
    printFigure("poll through the worker: median of " + std::to_string(kRepetitions) + " blocks",
                fixed(worker, 1) + " us");
    printFigure(
        "poll on the window thread (pollBoard, refreshDisplay) in the same runs / nine bare",
        fixed(onWindowThread / bare, 3) + "x");
    printFigure("poll through the worker, its end seen without Qt's wake / nine bare",
                fixed(median(samples[3]) / bare, 3) + "x");
    printFigure("poll through the worker: nine bare round trips median", fixed(bare, 1) + " us");
}
