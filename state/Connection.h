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
    // The bytes sent, or -1.
    virtual int send(std::span<const std::uint8_t> bytes) = 0;
    // One wait of at most waitMs for something to arrive, then one receive into `into`.
    virtual Received receive(std::span<std::uint8_t> into, int waitMs) = 0;
};

}  // namespace torvek
