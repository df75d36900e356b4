// Poll cost: pollBoard and the label refresh after it, on the open link to the simulator,
// against the nine bare send/receive round trips the poll is made of, on the same socket to the
// same simulator. The link's share runs the link's steps of the poll alone; the same exchanges
// without draining stale bytes first show what the drain adds. All run interleaved in random
// order, repetition by repetition, so that a busy neighbour weighs on them alike.

#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "bench/AllocationCount.h"
#include "bench/ClientRig.h"
#include "bench/Figures.h"
#include "board/LinkOperations.h"
#include "board/PollCycle.h"
#include "simulator/board/BoardModel.h"
#include "state/ExchangeBuffer.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::bench {
namespace {

constexpr double kPollCostGoal = 1.3;
constexpr int kAllocationPolls = 200;
// One before each of the nine commands, and one at the start of the poll for a dropped link.
constexpr int kDrainsPerPoll = 10;

ClientRig* rig = nullptr;
// The main window on the fake toolkit, to time the core's share of a poll apart from Qt's. It
// keeps no history, so its memory stays flat however long the benchmark runs.
fake::FakePlatform* fakeToolkit = nullptr;

void nineBareRoundTrips(int socket) {
    char reply[201];
    for (const PollStep& e : kPollSteps) {
        ::send(socket, e.command.data(), e.command.size(), MSG_NOSIGNAL);
        benchmark::DoNotOptimize(::recv(socket, reply, static_cast<std::size_t>(e.maxBytes), 0));
    }
}

// The link's share: the link's steps of a poll as pollBoard takes them (the check for a dropped
// link, then nine exchanges that each drain stale bytes first), without decoding or labels.
void linkShareOfPoll(MonitorState& state) {
    ExchangeBuffer& buffer = state.buffers.versionBuffer;
    reconnectIfDropped(*state.link, state.settings.reconnectWaitMs);
    for (const PollStep& e : kPollSteps) {
        const int n = exchangeWithBoard(*state.link, e.command, buffer, e.maxBytes,
                                        exchangeWaitsOf(state.settings));
        benchmark::DoNotOptimize(receivedText(buffer, n));
    }
}

// The same nine exchanges without the drain: one send and one receive each, so that the
// difference to the link's share is what keeping the link true costs.
void nineSendReceivePairs(MonitorState& state) {
    ExchangeBuffer& buffer = state.buffers.versionBuffer;
    for (const PollStep& e : kPollSteps) {
        sendCommand(*state.link, e.command);
        benchmark::DoNotOptimize(
            receivedText(buffer, replyCount(readReply(*state.link, buffer, e.maxBytes))));
    }
}

void PollBoard(benchmark::State& s) {
    for (auto _ : s)
        pollBoard(rig->state);
    refreshDisplay(rig->state, rig->ui);
}

void NineBareRoundTrips(benchmark::State& s) {
    for (auto _ : s)
        nineBareRoundTrips(rig->socket());
}

void LinkShareOfPoll(benchmark::State& s) {
    for (auto _ : s)
        linkShareOfPoll(rig->state);
}

void NineSendReceivePairs(benchmark::State& s) {
    for (auto _ : s)
        nineSendReceivePairs(rig->state);
}

void PollBoardWithoutQt(benchmark::State& s) {
    for (auto _ : s)
        pollBoard(rig->state);
    refreshDisplay(rig->state, fakeToolkit->ui);
}

BENCHMARK(PollBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(NineBareRoundTrips)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinkShareOfPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(NineSendReceivePairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(PollBoardWithoutQt)->Unit(benchmark::kMicrosecond);

// The console's table as usual, and the median of every benchmark for the figures.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: run.sh reads the lines
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> medians;
};

template <typename Work>
double allocationsPer(int times, Work work) {
    const std::uint64_t before = allocationsOnThisThread();
    for (int i = 0; i < times; ++i)
        work();
    return static_cast<double>(allocationsOnThisThread() - before) / times;
}

void reportAllocations() {
    const double perPoll = allocationsPer(kAllocationPolls, [] {
        pollBoard(rig->state);
        refreshDisplay(rig->state, rig->ui);
    });
    const double perBare =
        allocationsPer(kAllocationPolls, [] { nineBareRoundTrips(rig->socket()); });
    printFigure("poll: heap allocations per pollBoard (per nine bare round trips)",
                fixed(perPoll, 1) + " (" + fixed(perBare, 1) + ")");
    const double perFakePoll = allocationsPer(kAllocationPolls, [] {
        pollBoard(rig->state);
        refreshDisplay(rig->state, fakeToolkit->ui);
    });
    printFigure("poll: heap allocations per pollBoard on the fake toolkit", fixed(perFakePoll, 1));
}

void reportPollCost(const std::map<std::string, double>& medians) {
    const double poll = medians.at("PollBoard");
    const double bare = medians.at("NineBareRoundTrips");
    const double ratio = poll / bare;
    printFigure("poll cost: pollBoard / nine bare round trips", fixed(ratio, 3) + "x",
                "<= " + fixed(kPollCostGoal, 1) + "x", verdict(ratio <= kPollCostGoal));
    printFigure("poll: pollBoard median", fixed(poll, 1) + " us");
    printFigure("poll: nine bare round trips median", fixed(bare, 1) + " us");
    const double link = medians.at("LinkShareOfPoll");
    const double withoutDrain = medians.at("NineSendReceivePairs");
    printFigure("poll: the link's share (reconnectIfDropped, nine exchangeWithBoard)",
                fixed(link / bare, 3) + "x");
    printFigure("poll: nine exchanges without the drain (sendCommand, readReply)",
                fixed(withoutDrain / bare, 3) + "x");
    printFigure("poll: the drain, per drain (link's share less the same without, over ten)",
                fixed((link - withoutDrain) / kDrainsPerPoll, 2) + " us");
    printFigure("poll: pollBoard on the fake toolkit (keeps the texts, draws nothing)",
                fixed(medians.at("PollBoardWithoutQt") / bare, 3) + "x");
}

// The figures assume the link stays in step with the board: every reply read whole.
bool linkInStep() {
    pollBoard(rig->state);
    refreshDisplay(rig->state, rig->ui);
    return rig->state.board.versionText == sim::kVersionReply;
}

}  // namespace
}  // namespace torvek::bench

int main(int argc, char** argv) {
    using namespace torvek::bench;
    BenchApplication application(argv);
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=15";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1,
                {repetitions.data(), interleave.data(), aggregates.data(), minTime.data()});
    int benchArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchArgc, args.data());

    ClientRig client;
    rig = &client;
    torvek::fake::FakePlatform fakes(torvek::fake::History::None);
    torvek::buildMainWindow(client.state, fakes.platform);
    fakeToolkit = &fakes;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!linkInStep()) {
        std::cerr << "bench_poll: the link fell out of step; the figures are void\n";
        return 1;
    }
    reportPollCost(reporter.medians);
    reportAllocations();
    benchmark::Shutdown();
}
