// The connecting side: what --tell needs, and the waits every client here shares.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "simulator/Socket.h"

namespace torvek::sim {

namespace {

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because poll treats a negative timeout as waiting forever; a passed deadline
    // polls once and returns.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

FileDescriptor connectLoopback(std::uint16_t port) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = ipv4Address(htonl(INADDR_LOOPBACK), port);
    // A failed connect drops the descriptor, so callers only need valid(); a failed socket() is
    // already invalid.
    if (fd.valid() &&
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fd.reset();
    }
    return fd;
}

bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        // EAGAIN, EWOULDBLOCK and EINTR fall through to a wait for room, as does a send of 0
        // bytes.
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        pollfd writable{fd, POLLOUT, 0};
        // A timeout (0) or poll error (-1) gives false; every wait in the loop shares the one
        // deadline.
        if (::poll(&writable, 1, remainingMs(deadline)) <= 0) return false;
    }
    return true;
}

bool waitReadable(int fd, std::chrono::milliseconds timeout) {
    pollfd readable{fd, POLLIN, 0};
    return ::poll(&readable, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace torvek::sim
