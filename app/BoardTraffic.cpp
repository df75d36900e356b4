/*
 * Runs one board job at a time on the worker. start moves the state's link and buffers into this
 * object, run exchanges them on the worker, and takeEnded moves them back once the worker has
 * finished. handedOver_ records that the worker holds them. job_ stays set until takeEnded
 * collects the result, so busy() stays true between a job's end and its collection.
 */
#include "app/BoardTraffic.h"

#include <utility>

namespace torvek {

// The job uses this object's members, so it must have ended first.
BoardTraffic::~BoardTraffic() {
    stopJobUnderWay();
}

bool BoardTraffic::stopJobUnderWay() {
    // With nothing handed over there is no job to wait for, so nothing is interrupted.
    if (!handedOver_) return false;
    if (connection_) connection_->interrupt();
    worker_.waitUntilFinished();
    return true;
}

bool BoardTraffic::startPoll(MonitorState& state, BoardJob kind) {
    return start(state, kind);
}

bool BoardTraffic::startConsole(MonitorState& state, Platform& platform,
                                const ConsoleControls& controls, std::string_view command) {
    beginConsoleCommand(state, platform, controls, command, console_);
    return start(state, BoardJob::console);
}

bool BoardTraffic::start(MonitorState& state, BoardJob kind) {
    if (busy()) return false;
    link_ = std::move(state.link);
    // A moved-from optional is still engaged, so the reset is what makes the state hold no link.
    state.link.reset();
    buffers_ = std::move(state.buffers);
    waits_ = exchangeWaitsOf(state.settings);
    connection_ = link_ ? link_->connection.get() : nullptr;
    job_ = kind;
    // Set before the worker starts, since the worker may run the job at once and takeEnded must
    // then find the link here.
    handedOver_ = true;
    if (worker_.start([this] { run(); })) return true;
    handedOver_ = false;  // it never ran: everything goes back untouched
    job_ = BoardJob::none;
    state.link = std::move(link_);
    link_.reset();
    state.buffers = std::move(buffers_);
    return false;
}

// On the worker. Nothing may escape it: a failure of the board's side counts as a failed
// exchange, as a dead link would.
void BoardTraffic::run() {
    try {
        if (job_ == BoardJob::console) {
            exchangeConsoleCommand(link_, buffers_.consoleBuffer, waits_, console_);
        } else {
            exchangePollCommands(link_, buffers_, waits_, replies_);
        }
    } catch (...) {
        failAll();
    }
}

void BoardTraffic::failAll() {
    replies_.failAll();
    console_.received = -1;
}

void BoardTraffic::endAsFailed(BoardJob kind) {
    failAll();
    // With handedOver_ still false, takeEnded returns this kind at once and leaves the state as it
    // is.
    job_ = kind;
}

BoardJob BoardTraffic::takeEnded(MonitorState& state) {
    if (job_ == BoardJob::none) return BoardJob::none;
    if (handedOver_) {
        // job_ stays set while the worker runs, so busy() keeps further jobs from starting.
        if (!worker_.finished()) return BoardJob::none;
        state.link = std::move(link_);
        link_.reset();
        state.buffers = std::move(buffers_);
        handedOver_ = false;
        connection_ = nullptr;
    }
    return std::exchange(job_, BoardJob::none);
}

void BoardTraffic::abandon(MonitorState& state) {
    if (stopJobUnderWay()) takeEnded(state);
    // Clears a job that ended as failed without ever being handed over.
    job_ = BoardJob::none;
}

}  // namespace torvek
