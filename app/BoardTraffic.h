#pragma once
// The board's exchanges away from the window thread: one job at a time on the platform's
// worker. For a job's length its link and exchange buffers belong to the worker: the state
// hands them over when the job starts and takes them back once it has ended, so the state is
// written on the window thread only and nothing is copied or allocated per exchange.

#include <optional>
#include <string_view>

#include "board/LinkOperations.h"
#include "board/PollCycle.h"
#include "console/Console.h"
#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

enum class BoardJob { none, initialPoll, poll, console };

class BoardTraffic {
public:
    explicit BoardTraffic(Worker& worker) : worker_(worker) {}
    ~BoardTraffic();
    BoardTraffic(const BoardTraffic&) = delete;
    BoardTraffic& operator=(const BoardTraffic&) = delete;

    bool busy() const { return job_ != BoardJob::none; }
    bool pollUnderWay() const { return job_ == BoardJob::initialPoll || job_ == BoardJob::poll; }

    // False when the worker could not take the job: then nothing was handed over and nothing
    // runs. The console's command, as taken at the click, is begun (laid out) before its
    // exchange starts.
    bool startPoll(MonitorState& state, BoardJob kind);
    bool startConsole(MonitorState& state, Platform& platform, const ConsoleControls& controls,
                      std::string_view command);
    // A job that could not start ends at once as a failed exchange, as a dead link would.
    void endAsFailed(BoardJob kind);

    // The job that has ended, with its link and buffers back in the state; none while one runs.
    BoardJob takeEnded(MonitorState& state);
    const PollReplies& pollReplies() const { return replies_; }
    const ConsoleExchange& consoleExchange() const { return console_; }

    // For the end: the job under way stops waiting and sends nothing more; it is waited for
    // and what it held goes back to the state.
    void abandon(MonitorState& state);

private:
    bool start(MonitorState& state, BoardJob kind);
    // The job's wait ends at once and the job is waited for; true when one was handed over.
    bool stopJobUnderWay();
    void run();
    void failAll();

    Worker& worker_;
    BoardJob job_ = BoardJob::none;
    bool handedOver_ = false;
    std::optional<BoardLink> link_;
    ExchangeBuffers buffers_;
    ExchangeWaits waits_;
    PollReplies replies_;
    ConsoleExchange console_;
    Connection* connection_ = nullptr;  // the job's, for abandon
};

}  // namespace torvek
