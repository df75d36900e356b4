#pragma once
// The poll of the real program as its loop runs it, on a board at 127.0.0.1: start-up's
// preparation, the main window on the fake windows (recording labels and notifications), the
// initial poll and the references, then one scheduled poll at a time: the pass that finds it due
// hands it to BoardTraffic on the real worker thread, the pass after the worker's end shows it,
// clicks, detects the changes and schedules the next.

#include <cstdint>
#include <stdexcept>

#include "app/EventLoop.h"
#include "app/MainWindow.h"
#include "board/LinkOperations.h"
#include "platform/system/TcpTransport.h"
#include "platform/system/ThreadWorker.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek::e2e {

class PollRig {
public:
    explicit PollRig(int port) {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        state.link = openBoardLink(transport, "127.0.0.1", port, LinkKind::stream);
        if (!state.link) throw std::runtime_error("no connection to the board");
        buildMainWindow(state, platform);
        if (!loop.traffic.startPoll(state, BoardJob::initialPoll)) {
            throw std::runtime_error("no worker for the initial poll");
        }
        worker.waitUntilFinished();
        finishEndedJob(state, platform, loop);  // the values shown, the references taken
    }
    ~PollRig() {
        loop.traffic.abandon(state);
        if (state.link) closeBoardLink(*state.link);
    }
    PollRig(const PollRig&) = delete;
    PollRig& operator=(const PollRig&) = delete;

    void scheduledPoll() {
        state.nextPollTick = static_cast<std::int32_t>(fakes.clock.tickMs());  // due now
        runPassAfterWait(state, platform, loop, kNothingHappened);
        // A poll the worker ended before the pass looked is shown in that same pass.
        while (loop.traffic.busy()) {
            worker.waitUntilFinished();
            runPassAfterWait(state, platform, loop, kNothingHappened);
        }
    }

    fake::FakePlatform fakes;
    TcpTransport transport;
    ThreadWorker worker;
    Platform platform{fakes.ui,  fakes.clock, fakes.sound,   fakes.process,
                      transport, worker,      fakes.desktop, fakes.journal};
    MonitorState state;
    MonitorLoop loop{worker};  // after the state: its job's link goes back there

private:
    static constexpr Event kNothingHappened{EventKind::Timeout, 0};
};

}  // namespace torvek::e2e
