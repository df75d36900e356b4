/*
 * Holds due-timed pieces in a queue and sends them in order without blocking. pendingBytes_ tracks
 * every byte added and not yet sent.
 */
#include "simulator/servers/Outbox.h"

#include <sys/socket.h>

#include <cerrno>
#include <utility>

namespace torvek::sim {

void Outbox::add(Clock::time_point due, std::string bytes, AfterSend after) {
    pendingBytes_ += bytes.size();
    pieces_.push_back({due, std::move(bytes), after});
}

std::optional<Outbox::Clock::time_point> Outbox::nextDue() const {
    if (pieces_.empty()) return std::nullopt;
    return pieces_.front().due;
}

AfterSend Outbox::flush(int fd, Clock::time_point now) {
    // A front piece that is not yet due holds back every piece behind it, even one that is due
    // earlier.
    while (!pieces_.empty() && pieces_.front().due <= now) {
        Piece& piece = pieces_.front();
        while (!piece.bytes.empty()) {
            const ssize_t sent =
                ::send(fd, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            // When the socket is full, a partly sent piece keeps its unsent remainder at the front
            // for the next flush.
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return AfterSend::keepOpen;
            if (sent < 0 && errno == EINTR) continue;
            // A send of zero bytes, or any other error, means the peer is gone.
            if (sent <= 0) return AfterSend::close;
            piece.bytes.erase(0, static_cast<std::size_t>(sent));
            pendingBytes_ -= static_cast<std::size_t>(sent);
        }
        const AfterSend after = piece.after;
        pieces_.pop_front();
        // After a piece that ends the connection, flushing stops and later pieces are left unsent.
        if (after != AfterSend::keepOpen) return after;
    }
    return AfterSend::keepOpen;
}

}  // namespace torvek::sim
