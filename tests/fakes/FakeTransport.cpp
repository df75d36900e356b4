/*
 * Implements the scripted board: open records each attempt and hands out a FakeConnection, which
 * passes sends and receives to the transport once its own open and interrupted flags allow it. A
 * send that goes out is stored in sent, and the script's answer is queued on pending; each receive
 * takes one step from the front of pending. The connections keep the transport's counters through
 * a reference. boardClosed and pending belong to the transport, so a closed reply or a reopen
 * affects every connection.
 */
#include "tests/fakes/FakeTransport.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <utility>

namespace torvek::fake {

namespace {

// Counts itself open when constructed. end() takes it back out once, either by close or by the
// destructor, because both check open_ first.
class FakeConnection : public Connection {
public:
    explicit FakeConnection(FakeTransport& transport) : transport_(transport) {
        ++transport_.openConnections;
    }
    // A connection destroyed while open counts in droppedOpen rather than closes, so tests can
    // tell the two endings apart.
    ~FakeConnection() override {
        if (!open_) return;
        ++transport_.droppedOpen;
        end();
    }

    bool isOpen() const override { return open_; }
    void close() override {
        if (!open_) return;
        ++transport_.closes;
        end();
    }
    // The wait is recorded before the transport decides the outcome, so sendWaits also counts
    // sends that sendOutcomes makes fail.
    Sent send(std::span<const std::uint8_t> bytes, int waitMs) override {
        if (!open_ || interrupted_) return Sent::failed();
        transport_.sendWaits.push_back(waitMs);
        return transport_.send(bytes);
    }
    // An empty buffer fails before any wait is recorded, so a zero-length receive never consumes a
    // reply.
    Received receive(std::span<std::uint8_t> into, int waitMs) override {
        if (!open_ || into.empty() || interrupted_) return Received::failed();
        transport_.receiveWaits.push_back(waitMs);
        return transport_.receive(into);
    }
    // An accepted reopen counts the connection in openConnections again. An interrupted connection
    // never asks the transport.
    bool reopen(int waitMs) override {
        if (open_) return true;
        if (interrupted_ || !transport_.reopen(waitMs)) return false;
        open_ = true;
        ++transport_.openConnections;
        return true;
    }

    // Once set, interrupted_ is never cleared, so every later send, receive and reopen on this
    // connection fails.
    void interrupt() override {
        interrupted_ = true;
        ++transport_.interrupts;
        if (transport_.onInterrupt) transport_.onInterrupt();
    }

private:
    void end() {
        open_ = false;
        --transport_.openConnections;
    }

    FakeTransport& transport_;
    bool open_ = true;
    std::atomic<bool> interrupted_ = false;
};

// Expects pending to start with a bytes piece. A 10-byte piece read with a 4-byte buffer gives 4,
// then 4, then 2, and only the last read pops it.
Received takeBytes(std::deque<Reply>& pending, std::span<std::uint8_t> into) {
    std::string& bytes = pending.front().bytes;
    const std::size_t n = std::min(into.size(), bytes.size());
    std::copy_n(bytes.begin(), n, into.begin());
    bytes.erase(0, n);
    if (bytes.empty()) pending.pop_front();
    return Received::bytes(n);
}

}  // namespace

// The first matching prefix wins, so an entry listed after a shorter prefix of itself never
// answers.
Script answerByPrefix(std::vector<std::pair<std::string, std::string>> replies, Answer otherwise) {
    return [replies = std::move(replies),
            otherwise = std::move(otherwise)](const std::string& command) {
        for (const auto& [prefix, reply] : replies) {
            if (command.starts_with(prefix)) return Answer{Reply::of(reply)};
        }
        return otherwise;
    };
}

// Refused kinds are recorded too, and get nullptr.
std::unique_ptr<Connection> FakeTransport::open(LinkKind kind, std::string_view host, int port,
                                                int connectWaitMs) {
    opens.push_back({kind, std::string(host), port});
    connectWaits.push_back(connectWaitMs);
    if (refused.contains(kind)) return nullptr;
    return std::make_unique<FakeConnection>(*this);
}

// Sends stopped by boardClosed or by sendOutcomes never reach sent, so they are absent here.
std::string FakeTransport::wire() const {
    return std::accumulate(sent.begin(), sent.end(), std::string());
}

// Dropping empty bytes keeps a receive from returning zero bytes as if data had come. The other
// kinds are kept although they carry no bytes.
void FakeTransport::queue(Answer answer) {
    for (Reply& reply : answer) {
        // An empty piece puts nothing on the wire.
        if (reply.kind != Reply::Kind::bytes || !reply.bytes.empty()) {
            pending.push_back(std::move(reply));
        }
    }
}

// A closed board fails a send before any scripted outcome is used up. The script answers the
// stored copy.
Sent FakeTransport::send(std::span<const std::uint8_t> bytes) {
    if (boardClosed) return Sent::connectionGone();
    if (!sendOutcomes.empty()) {
        const Sent::Outcome outcome = sendOutcomes.front();
        sendOutcomes.pop_front();
        if (outcome == Sent::Outcome::connectionGone) return Sent::connectionGone();
        if (outcome == Sent::Outcome::failed) return Sent::failed();
    }
    sent.emplace_back(bytes.begin(), bytes.end());
    if (script) queue(script(sent.back()));
    return Sent::bytes(bytes.size());
}

// Each attempt uses up one scripted Reconnect, or is accepted when none remain. An acceptance
// discards the old pending replies so they are not read on the new connection.
bool FakeTransport::reopen(int waitMs) {
    reopenWaits.push_back(waitMs);
    const Reconnect attempt = reconnects.empty() ? Reconnect::accepted : reconnects.front();
    if (!reconnects.empty()) reconnects.pop_front();
    if (attempt != Reconnect::accepted) return false;
    boardClosed = false;
    pending.clear();
    return true;
}

// A closed reply sets boardClosed and clears pending, so every later receive and send reports the
// end until a reopen.
Received FakeTransport::receive(std::span<std::uint8_t> into) {
    if (boardClosed) return Received::closedByBoard();
    if (pending.empty()) return Received::waitEnded();
    switch (pending.front().kind) {
        case Reply::Kind::bytes:
            return takeBytes(pending, into);
        case Reply::Kind::closed:
            boardClosed = true;
            pending.clear();
            return Received::closedByBoard();
        case Reply::Kind::waitEnded:
            pending.pop_front();
            return Received::waitEnded();
        case Reply::Kind::failure:
            pending.pop_front();
            return Received::failed();
    }
    return Received::failed();
}

}  // namespace torvek::fake
