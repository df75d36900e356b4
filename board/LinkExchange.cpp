// One send per command and one receive per reply on an open link, and the exchange that keeps
// the link true around them.
#include <algorithm>
#include <cstring>
#include <span>

#include "board/LinkOperations.h"
#include "state/ExchangeBuffer.h"

namespace torvek {

namespace {

// A link counts as open only when it holds a connection and that connection reports itself open.
// Every send and receive below checks this first.
bool isOpen(const BoardLink& link) {
    return link.connection && link.connection->isOpen();
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A receive needs an allocated buffer with room and a positive maxBytes. Otherwise readReply fails
// without touching the connection.
bool usableBuffer(const ExchangeBuffer& buffer, int maxBytes) {
    return buffer.allocated() && buffer.capacity() > 0 && maxBytes > 0;
}

// A wait that ended is not a loss. Only a board that closed the connection, or a failure, means
// the link must be closed.
bool connectionGone(const Received& received) {
    return received.outcome == Received::Outcome::closedByBoard ||
           received.outcome == Received::Outcome::failed;
}

}  // namespace

// Without an open link it fails at once, without waiting.
Sent sendBytes(const BoardLink& link, std::span<const std::uint8_t> bytes, int waitMs) {
    return isOpen(link) ? link.connection->send(bytes, waitMs) : Sent::failed();
}

Sent sendCommand(const BoardLink& link, std::string_view text, int waitMs) {
    return sendBytes(link, bytesOf(text), waitMs);
}

Received readReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes, int waitMs) {
    if (!isOpen(link) || !usableBuffer(buffer, maxBytes)) return Received::failed();
    // The receive is bounded by the smaller of maxBytes and the buffer's capacity. For example,
    // maxBytes 200 into a 100-byte buffer takes at most 100 bytes.
    const std::size_t limit = std::min(static_cast<std::size_t>(maxBytes), buffer.capacity());
    Received received = link.connection->receive({buffer.data(), limit}, waitMs);
    received.count = std::min(received.count, limit);  // never more than the buffer took
    return received;
}

// waitEnded and failed both give -1, so the count alone cannot tell a silent board from a broken
// connection.
int replyCount(const Received& received) {
    switch (received.outcome) {
        case Received::Outcome::bytes:
            return static_cast<int>(received.count);
        case Received::Outcome::closedByBoard:
            return 0;
        case Received::Outcome::waitEnded:
        case Received::Outcome::failed:
            break;
    }
    return -1;
}

// Uses zero-wait receives into the link's scratch buffer, so it only drains what is already
// queued. Each receive is capped by what is left of the kMaxStaleBytes allowance, and the loop
// stops when the queue is empty or the allowance is used up.
bool discardStaleBytes(BoardLink& link) {
    if (!isOpen(link)) return false;
    std::size_t discarded = 0;
    while (discarded < kMaxStaleBytes) {
        const std::size_t room = std::min(link.staleBytes->size(), kMaxStaleBytes - discarded);
        const Received received = link.connection->receive({link.staleBytes->data(), room}, 0);
        if (received.outcome == Received::Outcome::waitEnded) return true;
        if (connectionGone(received)) return false;
        // Counts at most room, so a reported count above it cannot push the total past the cap.
        discarded += std::min(received.count, room);
    }
    return true;  // the rest waits for the next command
}

int exchangeWithBoard(BoardLink& link, std::span<const std::uint8_t> command,
                      ExchangeBuffer& buffer, int maxBytes, const ExchangeWaits& waits) {
    // Stale bytes go out first, so the reply read afterwards belongs to this command and not to an
    // earlier one whose reply came late.
    if (!isOpen(link)) return -1;
    if (!discardStaleBytes(link) ||
        sendBytes(link, command, waits.sendWaitMs).outcome == Sent::Outcome::connectionGone) {
        closeBoardLink(link);
        return -1;
    }
    const Received received = readReply(link, buffer, maxBytes, waits.replyWaitMs);
    // The close is skipped when the buffer was unusable, because readReply then failed without
    // receiving from the connection.
    if (connectionGone(received) && usableBuffer(buffer, maxBytes)) closeBoardLink(link);
    return replyCount(received);
}

int exchangeWithBoard(BoardLink& link, std::string_view command, ExchangeBuffer& buffer,
                      int maxBytes, const ExchangeWaits& waits) {
    return exchangeWithBoard(link, bytesOf(command), buffer, maxBytes, waits);
}

// Copies up to n bytes, capped by the capacity, and stops at the first zero byte. For example, a
// buffer holding O, K, zero, x, x with n 5 gives "OK". Clearing first makes n <= 0 or an
// unallocated buffer give an empty text, while the string keeps its room.
void assignReceivedText(std::string& text, const ExchangeBuffer& buffer, int n) {
    text.clear();
    if (n <= 0 || !buffer.allocated()) return;
    const std::size_t count = std::min(static_cast<std::size_t>(n), buffer.capacity());
    const auto* begin = reinterpret_cast<const char*>(buffer.data());
    const void* zero = std::memchr(begin, 0, count);
    text.assign(begin,
                zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : count);
}

std::string receivedText(const ExchangeBuffer& buffer, int n) {
    std::string text;
    assignReceivedText(text, buffer, n);
    return text;
}

}  // namespace torvek
