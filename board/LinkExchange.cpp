// One send per command and one receive per reply on an open link.
#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

#include "board/BoardLink.h"
#include "state/ExchangeBuffer.h"

namespace torvek {

namespace {

bool isOpen(const BoardLink& link) {
    return link.connection && link.connection->isOpen();
}

}  // namespace

// A failed send shows as a negative result, which callers ignore.
int sendBytes(const BoardLink& link, const std::uint8_t* bytes, int count) {
    if (count < 0 || (bytes == nullptr && count > 0) || !isOpen(link)) return -1;
    return link.connection->send({bytes, static_cast<std::size_t>(count)});
}

int sendCommand(const BoardLink& link, std::string_view text) {
    if (text.size() > INT_MAX) return -1;
    return sendBytes(link, reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
}

Received receiveReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes, int waitMs) {
    if (!isOpen(link) || !buffer.allocated() || maxBytes <= 0) return Received::failed();
    const std::size_t limit = std::min(static_cast<std::size_t>(maxBytes), buffer.capacity());
    if (limit == 0) return Received::failed();
    Received received = link.connection->receive({buffer.data(), limit}, waitMs);
    received.count = std::min(received.count, limit);  // never more than the buffer took
    return received;
}

int readReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes, int waitMs) {
    const Received received = receiveReply(link, buffer, maxBytes, waitMs);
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
