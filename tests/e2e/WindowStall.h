#pragma once
// How long the window thread stops answering while the board misbehaves: a 10 ms timer on that
// thread fires late by as much as the thread was held. The test holds the longest stall to a
// bound, the benchmark reports it; both drive the real program through the same steps.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "tests/support/ProgramDriver.h"

namespace torvek::e2e {

class StallMeter {
public:
    static constexpr qint64 kPeriodMs = 10;

    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastNs_ - kPeriodMs * 1'000'000);
            lastNs_ = now;
        });
    }

    void start() {
        clock_.start();
        lastNs_ = 0;
        timer_.start(static_cast<int>(kPeriodMs));
    }
    // Counts the wait since the last firing too: a thread still held when the meter stops.
    void stop() {
        const qint64 now = clock_.nsecsElapsed();
        longestNs_ = std::max(longestNs_, now - lastNs_ - kPeriodMs * 1'000'000);
        timer_.stop();
    }
    bool started() const { return clock_.isValid(); }
    double longestMs() const { return static_cast<double>(longestNs_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

// One misbehaviour of the board: the control lines that start it and how many polls, begun
// after it, must have ended before QUIT; or, for a board that never answers, how many commands
// it must have taken (each but the last a whole reply wait) before QUIT, clicked in the middle
// of that poll.
struct StallCase {
    std::string name;
    std::vector<std::string> disturbance;
    int polls;
    int commands = 0;
};

// Each misbehaviour in a strength that would hold a blocking window thread well beyond a
// second with these waits; a reconnect that is ignored holds it for the whole reconnect wait.
inline std::vector<StallCase> stallCases(int replyWaitMs) {
    const std::string quarter = std::to_string(replyWaitMs / 4);
    const std::string late = std::to_string(replyWaitMs * 3 / 4);
    return {
        {"Silent", {"fault silent"}, 0, 3},
        {"Delay", {"fault delay " + quarter}, 1},
        {"Split", {"fault split " + quarter}, 1},
        {"CloseAfter", {"fault close-after 4"}, 2},
        {"ResetAfter", {"fault reset-after 1"}, 2},
        {"Late", {"once late " + late + " GETPORT 2"}, 1},
        {"Mute", {"once mute"}, 0, 3},
        {"Refuse", {"once refuse 3000", "once close-after 2"}, 3},
        {"Ignore", {"once ignore 3000", "once close-after 2"}, 3},
    };
}

// What one run saw: whether every control line was taken, the polls under the disturbance and
// the longest stall from the main window's first showing until QUIT was clicked.
struct StallRun {
    bool disturbed = false;
    int polls = 0;
    StallMeter meter;
};

// The steps of one run: the meter starts as the main window shows; once the board is free, polls
// a second apart and the disturbance; once the case's polls have ended, QUIT.
inline void addStallSteps(test::ProgramDriver& program, const StallCase& c, StallRun& run) {
    struct Start {
        int jobs = 0;
        std::uint64_t commands = 0;
    };
    auto start = std::make_shared<Start>();
    program.stepAnyMoment(
        "the main window shows", [&program] { return program.window(WindowId::Main) != nullptr; },
        [&run] { run.meter.start(); });
    program.step(
        "disturb the board", [] { return true; },
        [&program, &c, &run, start] {
            program.moveSlider(1);
            start->jobs = program.boardJobs();
            start->commands = program.board().status().commandsReceived;
            run.disturbed = true;
            for (const std::string& line : c.disturbance)
                run.disturbed = program.tellBoard(line) == "ok\n" && run.disturbed;
        });
    const auto quit = [&program, &run, start] {
        run.polls = program.boardJobs() - start->jobs;
        run.meter.stop();
        program.click(WindowId::Main, control::quitButton);
    };
    if (c.commands > 0) {
        program.stepAnyMoment(
            "commands the board left unanswered",
            [&program, &c, start] {
                return program.board().status().commandsReceived >=
                       start->commands + static_cast<std::uint64_t>(c.commands);
            },
            quit);
        return;
    }
    program.step(
        "polls under the disturbance",
        [&program, &c, start] { return program.boardJobs() >= start->jobs + c.polls; }, quit);
}

}  // namespace torvek::e2e
