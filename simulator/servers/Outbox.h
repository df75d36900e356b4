#pragma once
// The bytes waiting to go to the board client, each piece with the time it is due. Pieces
// leave in order, so a delayed reply also holds back the replies behind it, as on a real link.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "simulator/modes/ReplyPlan.h"

namespace torvek::sim {

class Outbox {
public:
    using Clock = std::chrono::steady_clock;

    void add(Clock::time_point due, std::string bytes, AfterSend after);
    bool empty() const { return pieces_.empty(); }
    std::size_t pendingBytes() const { return pendingBytes_; }
    std::optional<Clock::time_point> nextDue() const;

    // Sends every piece that is due without blocking. keepOpen also when the socket is full
    // (the rest waits for writability); close or reset when a piece that ends the connection
    // has gone out or the peer is gone.
    AfterSend flush(int fd, Clock::time_point now);

private:
    struct Piece {
        Clock::time_point due;
        std::string bytes;
        AfterSend after;
    };
    std::deque<Piece> pieces_;
    std::size_t pendingBytes_ = 0;
};

}  // namespace torvek::sim
