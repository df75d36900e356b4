#pragma once
// A connection to the board as the layers see it: the platform makes the real one, the tests
// a scripted one. Bytes only; what they mean is board/'s business.

#include <cstddef>
#include <cstdint>
#include <span>

namespace torvek {

enum class LinkKind { stream, datagram };

// What one receive brought. A wait that ended and a failure must stay apart: the first is a
// silent board, the second a broken connection.
struct Received {
    enum class Outcome { bytes, waitEnded, closedByBoard, failed };
    Outcome outcome = Outcome::failed;
    std::size_t count = 0;  // bytes: at least 1

    static Received bytes(std::size_t n) { return {Outcome::bytes, n}; }
    static Received waitEnded() { return {Outcome::waitEnded, 0}; }
    static Received closedByBoard() { return {Outcome::closedByBoard, 0}; }
    static Received failed() { return {Outcome::failed, 0}; }
};

// What one send did. A connection that is gone (the board closed or reset it) is told apart
// from any other failure: only the first calls for a new connection.
struct Sent {
    enum class Outcome { sent, connectionGone, failed };
    Outcome outcome = Outcome::failed;
    std::size_t count = 0;  // sent: the bytes the system took

    static Sent bytes(std::size_t n) { return {Outcome::sent, n}; }
    static Sent connectionGone() { return {Outcome::connectionGone, 0}; }
    static Sent failed() { return {Outcome::failed, 0}; }
};

// Every implementation closes itself in its destructor when still open: a safety net, the
// program's end sequence closes the link explicitly where it belongs.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual ~Connection() = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // All the bytes, waiting at most waitMs in all for the board to take them: a board whose
    // receive window stays closed must not hold the program. A send that cannot finish in time
    // counts as a connection gone.
    virtual Sent send(std::span<const std::uint8_t> bytes, int waitMs) = 0;
    // One wait of at most waitMs for something to arrive, then one receive into `into`.
    // A wait of 0 only takes what is already there.
    virtual Received receive(std::span<std::uint8_t> into, int waitMs) = 0;
    // A closed stream connection opens again to the address it had, without a new name lookup,
    // waiting at most waitMs for the board to take it. False when it did not.
    virtual bool reopen(int waitMs) = 0;
    // The one call that may come from another thread: the wait under way ends at once, and from
    // then on every send, receive and reopen fails at once without touching the wire. For
    // leaving an exchange the program no longer waits for.
    virtual void interrupt() = 0;
};

}  // namespace torvek
