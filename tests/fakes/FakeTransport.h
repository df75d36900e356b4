#pragma once
// A scripted board behind the transport interface, without any socket: it records every send
// and answers it from the test's script, one reply step per receive. The transport must outlive
// the connections it opens.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Transport.h"

namespace torvek::fake {

// What one receive finds, in the order the board produced it.
struct Reply {
    enum class Kind { bytes, waitEnded, closed, failure };
    Kind kind = Kind::bytes;
    std::string bytes;

    static Reply of(std::string bytes) { return {Kind::bytes, std::move(bytes)}; }
    static Reply waitEnded() { return {Kind::waitEnded, {}}; }
    static Reply closed() { return {Kind::closed, {}}; }
    static Reply failure() { return {Kind::failure, {}}; }
};

// The board's answer to one command: bytes that a receive takes as far as it has room, the rest
// staying for the next; several pieces take a receive each. An empty answer: a silent board.
using Answer = std::vector<Reply>;
using Script = std::function<Answer(const std::string& command)>;

// Answers each command from a table by its start, anything else with `otherwise`.
Script answerByPrefix(std::vector<std::pair<std::string, std::string>> replies,
                      Answer otherwise = {});

struct OpenAttempt {
    LinkKind kind;
    std::string host;
    int port;
};

// How the board takes one attempt to open a dropped connection again.
enum class Reconnect { accepted, refused, waitRanOut };

class FakeTransport : public Transport {
public:
    Script script;               // answers every send; without one the board stays silent
    std::set<LinkKind> refused;  // open gives nothing for these kinds
    std::deque<Sent::Outcome> sendOutcomes;  // what the next sends do; when empty they go out
    std::deque<Reconnect> reconnects;        // the next reopen attempts; when empty, accepted
    std::vector<int> reopenWaits;            // the wait of each reopen attempt
    std::vector<int> receiveWaits;           // the wait of each receive on an open connection
    std::vector<int> sendWaits;              // the wait of each send on an open connection
    std::vector<int> connectWaits;           // the connect wait of each open
    std::deque<Reply> pending;      // what the next receives find; tests may queue here directly
    std::vector<std::string> sent;  // one entry per send that reached the board
    std::vector<OpenAttempt> opens;
    int openConnections = 0;
    int closes = 0;                   // by close()
    int droppedOpen = 0;              // closed only by the connection's destructor, the safety net
    std::atomic<int> interrupts = 0;  // from any thread
    std::function<void()> onInterrupt;  // runs on the interrupting thread
    bool boardClosed = false;           // once a receive found the end, every later one does

    std::unique_ptr<Connection> open(LinkKind kind, std::string_view host, int port,
                                     int connectWaitMs) override;

    // Everything the board received, however the sends split it.
    std::string wire() const;
    void queue(Answer answer);

    // Used by the connections.
    Sent send(std::span<const std::uint8_t> bytes);
    Received receive(std::span<std::uint8_t> into);
    bool reopen(int waitMs);  // a new connection: the board's end and what it had queued go
};

}  // namespace torvek::fake
