// One send per command and one receive per reply on an open link.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "board/BoardLink.h"
#include "state/ExchangeBuffer.h"

namespace torvek {

namespace {

// True once a byte, the end of the connection or an error is there; false after waitMs.
bool waitReadable(int socket, int waitMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    pollfd readable{socket, POLLIN, 0};
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const int result =
            ::poll(&readable, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (result > 0) return true;
        if (result == 0 || errno != EINTR) return false;
    }
}

}  // namespace

// MSG_NOSIGNAL: a board that has closed or reset the connection must not end the program
// through SIGPIPE; the failed send shows as a negative result, which callers ignore.
int sendBytes(const BoardLink& link, const std::uint8_t* bytes, int count) {
    if (count < 0 || (bytes == nullptr && count > 0)) return -1;
    return static_cast<int>(
        ::send(link.socketHandle, bytes, static_cast<std::size_t>(count), MSG_NOSIGNAL));
}

int sendCommand(const BoardLink& link, std::string_view text) {
    if (text.size() > INT_MAX) return -1;
    return sendBytes(link, reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<int>(text.size()));
}

// The wait for readability bounds how long a silent board can hold the program; after it
// comes exactly one receive, so a reply in pieces yields only its first piece.
int readReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes, int waitMs) {
    if (link.socketHandle < 0 || !buffer.allocated() || maxBytes <= 0) return -1;
    const std::size_t limit = std::min(static_cast<std::size_t>(maxBytes), buffer.capacity());
    if (limit == 0 || !waitReadable(link.socketHandle, waitMs)) return -1;
    return static_cast<int>(::recv(link.socketHandle, buffer.data(), limit, 0));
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
