// One send per command and one receive per reply on an open link, and the exchange that keeps
// the link true around them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

#include "board/LinkOperations.h"
#include "state/ExchangeBuffer.h"

namespace torvek {

namespace {

bool isOpen(const BoardLink& link) {
    return link.connection && link.connection->isOpen();
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Sent sendOn(const BoardLink& link, std::span<const std::uint8_t> bytes) {
    return isOpen(link) ? link.connection->send(bytes) : Sent::failed();
}

bool usableBuffer(const ExchangeBuffer& buffer, int maxBytes) {
    return buffer.allocated() && buffer.capacity() > 0 && maxBytes > 0;
}

// As a count: n >= 1 bytes, 0 when the board closed the connection, -1 otherwise.
int countOf(const Received& received) {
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

bool connectionGone(const Received& received) {
    return received.outcome == Received::Outcome::closedByBoard ||
           received.outcome == Received::Outcome::failed;
}

}  // namespace

// A failed send shows as a negative result, which callers ignore.
int sendBytes(const BoardLink& link, const std::uint8_t* bytes, int count) {
    if (count < 0 || (bytes == nullptr && count > 0)) return -1;
    const Sent sent = sendOn(link, {bytes, static_cast<std::size_t>(count)});
    return sent.outcome == Sent::Outcome::sent ? static_cast<int>(sent.count) : -1;
}

int sendCommand(const BoardLink& link, std::string_view text) {
    if (text.size() > INT_MAX) return -1;
    return sendBytes(link, bytesOf(text).data(), static_cast<int>(text.size()));
}

Received receiveReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes, int waitMs) {
    if (!isOpen(link) || !usableBuffer(buffer, maxBytes)) return Received::failed();
    const std::size_t limit = std::min(static_cast<std::size_t>(maxBytes), buffer.capacity());
    Received received = link.connection->receive({buffer.data(), limit}, waitMs);
    received.count = std::min(received.count, limit);  // never more than the buffer took
    return received;
}

int readReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes, int waitMs) {
    return countOf(receiveReply(link, buffer, maxBytes, waitMs));
}

bool discardStaleBytes(BoardLink& link) {
    if (!isOpen(link)) return false;
    std::size_t discarded = 0;
    while (discarded < kMaxStaleBytes) {
        const std::size_t room = std::min(link.staleBytes.size(), kMaxStaleBytes - discarded);
        const Received received = link.connection->receive({link.staleBytes.data(), room}, 0);
        if (received.outcome == Received::Outcome::waitEnded) return true;
        if (connectionGone(received)) return false;
        discarded += std::min(received.count, room);
    }
    return true;  // the rest waits for the next command
}

int exchangeWithBoard(BoardLink& link, std::span<const std::uint8_t> command,
                      ExchangeBuffer& buffer, int maxBytes, int replyWaitMs) {
    if (!isOpen(link)) return -1;
    if (!discardStaleBytes(link) ||
        sendOn(link, command).outcome == Sent::Outcome::connectionGone) {
        closeBoardLink(link);
        return -1;
    }
    if (!usableBuffer(buffer, maxBytes)) return -1;
    const Received received = receiveReply(link, buffer, maxBytes, replyWaitMs);
    if (connectionGone(received)) closeBoardLink(link);
    return countOf(received);
}

int exchangeWithBoard(BoardLink& link, std::string_view command, ExchangeBuffer& buffer,
                      int maxBytes, int replyWaitMs) {
    return exchangeWithBoard(link, bytesOf(command), buffer, maxBytes, replyWaitMs);
}

std::string receivedText(const ExchangeBuffer& buffer, int n) {
    if (n <= 0 || !buffer.allocated()) return {};
    const std::size_t count = std::min(static_cast<std::size_t>(n), buffer.capacity());
    const auto* begin = reinterpret_cast<const char*>(buffer.data());
    const void* zero = std::memchr(begin, 0, count);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : count;
    return std::string(begin, length);
}

}  // namespace torvek
