// Recovery: how long after the board takes connections again the window shows it as it is.
// The client polls every second as its loop does when idle: a poll as soon as it is due, the
// next one an interval after the poll ended. Each trial makes the simulator refuse (or leave
// unanswered) new connections for 3 s and close the open one after one more reply; the time runs
// from the end of that pause, seen from a thread of its own (a poll may sit in its connect
// meanwhile), to the end of the first poll on a new connection that shows every value the board
// holds. The disturbance comes at a different point of the interval in each trial.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "bench/ClientRig.h"
#include "bench/Figures.h"
#include "simulator/board/BoardModel.h"
#include "simulator/control/ControlChannel.h"

namespace torvek::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kTrials = 10;
constexpr auto kInterval = 1000ms;
constexpr int kLoopWaitMs = 500;  // the loop's longest wait for an event
constexpr auto kWatchStep = 1ms;
constexpr auto kGiveUpAfter = 30s;

// Every value the window takes from the board.
std::vector<std::string> shownValues(const MonitorState& state) {
    const BoardInfo& board = state.board;
    std::vector<std::string> values{board.versionText, board.ipText, board.gatewayText,
                                    board.maskText};
    for (const OutputChannel& output : state.outputs)
        values.push_back(output.status);
    for (const AnalogChannel& analog : state.analogs)
        values.push_back(analog.display);
    for (const DigitalChannel& digital : state.digitals)
        values.push_back(digital.status);
    return values;
}

void tell(ClientRig& rig, std::string_view line) {
    const std::string answer = sim::executeControlLine(rig.simulator, line);
    if (!answer.ends_with(std::string(sim::kControlOk) + "\n")) {
        throw std::runtime_error("the simulator refused \"" + std::string(line) + "\": " + answer);
    }
}

bool listeningPaused(const sim::SimulatorStatus& status) {
    return std::ranges::any_of(status.oneShots, [](const sim::OneShot& once) {
        return once.kind == sim::OneShotKind::refuse || once.kind == sim::OneShotKind::ignore;
    });
}

// Notes when the simulator takes connections again: the pause leaves its pending one-shots.
class PauseEndWatch {
public:
    explicit PauseEndWatch(const sim::BoardSimulator& simulator)
        : thread_([this, &simulator](std::stop_token stop) {
              while (!stop.stop_requested() && listeningPaused(simulator.status()))
                  std::this_thread::sleep_for(kWatchStep);
              end_ = Clock::now();
          }) {}

    Clock::time_point end() {
        thread_.join();
        return end_;
    }

private:
    Clock::time_point end_;
    std::jthread thread_;
};

// The loop's schedule on a steady clock: Qt gets its events while waiting, as in the loop.
class SteadyPolls {
public:
    explicit SteadyPolls(ClientRig& rig) : rig_(rig) { poll(); }

    void waitUntil(Clock::time_point moment) {
        for (auto left = moment - Clock::now(); left > 0s; left = moment - Clock::now()) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
            rig_.ui.waitForEvent(static_cast<int>(std::min<decltype(ms)>(ms, kLoopWaitMs)));
        }
    }

    // The next poll when it is due; it returns when the poll has ended.
    Clock::time_point poll() {
        waitUntil(lastEnd_ + kInterval);
        pollBoard(rig_.state);
        refreshDisplay(rig_.state, rig_.ui);
        ClientRig::processPendingEvents();
        lastEnd_ = Clock::now();
        return lastEnd_;
    }

    Clock::time_point lastEnd() const { return lastEnd_; }

private:
    ClientRig& rig_;
    Clock::time_point lastEnd_ = Clock::now() - kInterval;
};

// Values unlike what a failed exchange shows, so that only a poll that heard all nine replies
// shows them.
void giveTheBoardValues(ClientRig& rig) {
    rig.simulator.setRelay(2, true);
    rig.simulator.setRelay(7, true);
    rig.simulator.setInput(1, false);
    rig.simulator.setInput(3, true);
    rig.simulator.setAdc(1, 612);
    rig.simulator.setAdc(2, 205);
}

struct Trial {
    std::string_view pause;  // the control line of the pause
    Clock::duration phase;   // after the end of a poll
};

// Milliseconds from the end of the pause to the end of the first true poll.
double recoveryMs(ClientRig& rig, SteadyPolls& polls, const std::vector<std::string>& truth,
                  const Trial& trial) {
    polls.waitUntil(polls.lastEnd() + trial.phase);
    const std::uint64_t connections = rig.simulator.status().connectionsAccepted;
    const Clock::time_point start = Clock::now();
    tell(rig, trial.pause);
    PauseEndWatch watch(rig.simulator);
    tell(rig, "once close-after 1");
    while (true) {
        const Clock::time_point end = polls.poll();
        if (rig.simulator.status().connectionsAccepted > connections &&
            shownValues(rig.state) == truth) {
            return milliseconds(end - watch.end());
        }
        if (end - start > kGiveUpAfter) throw std::runtime_error("no recovery within 30 s");
    }
}

// The phases spread evenly over the interval, one per trial.
std::vector<double> recoveriesMs(ClientRig& rig, SteadyPolls& polls,
                                 const std::vector<std::string>& truth, std::string_view pause) {
    std::vector<double> samples;
    for (int i = 0; i < kTrials; ++i) {
        const auto phase =
            (2 * i + 1) * std::chrono::duration_cast<Clock::duration>(kInterval) / (2 * kTrials);
        samples.push_back(recoveryMs(rig, polls, truth, {pause, phase}));
    }
    return samples;
}

std::string listed(const std::vector<double>& samples) {
    std::string text;
    for (double sample : samples) {
        if (!text.empty()) text += ' ';
        text += fixed(sample, 0);
    }
    return text;
}

void reportRecovery(std::string_view what, std::vector<double> samples) {
    const std::string name = "recovery at a 1 s interval, " + std::string(what);
    const std::string inOrder = listed(samples);
    printFigure(name + ": median (max) of " + std::to_string(kTrials) + " trials",
                fixed(median(samples), 0) + " ms (" + fixed(quantile(samples, 1.0), 0) + " ms)");
    printFigure(name + ": every trial, ms", inOrder);
}

}  // namespace
}  // namespace torvek::bench

int main(int, char** argv) {
    using namespace torvek::bench;
    BenchApplication application(argv);
    ClientRig rig;
    rig.ui.setSliderPosition(torvek::control::intervalSlider, 1);
    rig.state.settings.pollIntervalMs = 1000;
    giveTheBoardValues(rig);
    SteadyPolls polls(rig);
    if (rig.state.board.versionText != torvek::sim::kVersionReply) {
        std::cerr << "bench_recovery: the first poll did not reach the simulator\n";
        return 1;
    }
    const std::vector<std::string> truth = shownValues(rig.state);
    try {
        reportRecovery("refuse 3000 ms", recoveriesMs(rig, polls, truth, "once refuse 3000"));
        reportRecovery("ignore 3000 ms", recoveriesMs(rig, polls, truth, "once ignore 3000"));
    } catch (const std::runtime_error& e) {
        std::cerr << "bench_recovery: " << e.what() << '\n';
        return 1;
    }
}
