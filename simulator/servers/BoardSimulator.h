#pragma once
// The simulated board as a TCP server: one client at a time (the next one waits in the
// listen queue), commands framed as the client sends them, replies shaped by the current
// fault and the pending one-shots. It runs on its own thread; every public function may be called
// from any thread while it runs, which is how the control channel and in-process tests drive it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/system/Socket.h"
#include "simulator/board/BoardModel.h"
#include "simulator/modes/Fault.h"
#include "simulator/modes/OneShot.h"
#include "simulator/servers/CommandFramer.h"
#include "simulator/servers/ListeningThread.h"
#include "simulator/servers/Outbox.h"

namespace torvek::sim {

struct SimulatorConfig {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: the system picks one; port() tells which
    bool allowNonLoopback = false;
    bool demo = false;
    std::uint32_t demoSeed = 1;
    bool verbose = false;  // one line per received command on stderr
};

struct SimulatorStatus {
    BoardState board;
    Fault fault;
    bool clientConnected = false;
    std::uint64_t commandsReceived = 0;  // over the whole run
    std::uint64_t connectionsAccepted = 0;
    // Read from clients over the whole run, counted once the commands they end are counted.
    std::uint64_t bytesReceived = 0;
    // Pending one-shots, oldest first; a refuse or ignore in effect shows the ms it has left.
    std::vector<OneShot> oneShots;
};

class BoardSimulator {
public:
    explicit BoardSimulator(SimulatorConfig config);
    ~BoardSimulator();
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    // Opens the port and starts serving; throws std::runtime_error when the port cannot be had.
    void start();
    // Closes every socket and ends the thread; safe to call twice.
    void stop();
    std::uint16_t port() const { return server_.port(); }

    // Channel numbers from 1; false for a number or value out of range.
    bool setRelay(int output, bool on);
    bool setInput(int input, bool open);
    bool setAdc(int input, int value);
    // The mode holds for this and later connections; counts start again from here.
    void setFault(Fault fault);
    // Pushed at the client now (behind any reply still waiting), or at the next one to connect.
    void sendUnsolicited(std::string bytes);
    // A one-shot (see OneShot.h) on top of the fault. close-after, reset-after and mute act on
    // the connection open now, or on the next one when none is; a new one replaces a pending
    // one of these three. When this returns the server has taken the one-shot in, so a refuse
    // or ignore is in effect, and so is a mute on an open connection.
    void addOneShot(OneShot once);
    SimulatorStatus status() const;

private:
    using Clock = Outbox::Clock;

    struct Session {
        net::FileDescriptor fd;
        CommandFramer framer;
        std::deque<std::string> commands;  // framed, waiting for room in the outbox
        Outbox outbox;
        bool endPlanned = false;    // a close or reset is queued: later commands are ignored
        bool peerFinished = false;  // the client sends no more; close once all is answered
        bool muted = false;         // commands are read and dropped, nothing goes out
    };

    // close-after, reset-after or mute; `bound` once it belongs to an open connection, whose
    // end takes it away.
    struct ConnectionOnce {
        OneShot once;
        bool bound = false;
    };

    struct ListenPause {
        OneShotKind kind;
        Clock::time_point until;
    };

    enum class Listening { normal, refusing, ignoring };

    void serveOnce();
    void acceptConnection();
    void readFromClient();
    void closeSession();
    void handleQueuedCommands(Clock::time_point now);
    void handleCommand(const std::string& command, Clock::time_point now);
    std::vector<PlannedChunk> planWithOneShots(const std::string& command);
    std::vector<OneShot> takeReplyOneShots(const std::string& command);
    AfterSend countConnectionOnce();
    void applyConnectionOnce(Clock::time_point now);
    void muteSession();
    void resetIfSwitchedOff();
    void updateListening(Clock::time_point now);
    bool switchListening(Listening wanted);
    void takeInChanges(Clock::time_point now);
    std::vector<OneShot> pendingOneShots() const;
    void queueUnsolicitedAndEarlyEnd(Clock::time_point now);
    void flushClient(Clock::time_point now);
    void runDemo(Clock::time_point now);
    bool clientBlocked(Clock::time_point now) const;
    int pollTimeoutMs(Clock::time_point now) const;

    const SimulatorConfig config_;

    // Shared with the control side, under mutex_.
    mutable std::mutex mutex_;
    BoardModel model_;
    Fault fault_;
    std::uint32_t commandsSinceFault_ = 0;
    bool faultChanged_ = false;
    std::vector<std::string> unsolicited_;
    std::uint64_t commandsReceived_ = 0;
    std::uint64_t connectionsAccepted_ = 0;
    std::uint64_t bytesReceived_ = 0;
    bool clientConnected_ = false;
    std::vector<OneShot> replyOnce_;  // late, split and extra, oldest first
    std::optional<ConnectionOnce> connectionOnce_;
    std::optional<ListenPause> listenPause_;
    // addOneShot waits until the server thread has gone through its changes once more.
    std::uint64_t changesAsked_ = 0;
    std::uint64_t changesTakenIn_ = 0;
    std::condition_variable changesTaken_;

    // The server thread's own.
    std::optional<Session> session_;
    std::mt19937 random_;
    std::optional<Clock::time_point> nextDemo_;
    Listening listening_ = Listening::normal;
    std::optional<Clock::time_point> listenWakeAt_;  // a pause ends, or a reopen is tried again

    // Last, so that its thread ends before anything it uses goes away.
    ListeningThread server_;
};

}  // namespace torvek::sim
