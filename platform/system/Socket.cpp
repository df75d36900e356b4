/*
 * Wraps POSIX sockets for the rest of the program. FileDescriptor owns one descriptor and closes
 * it on reset or destruction. The listening side refuses non-loopback addresses unless allowed,
 * and the connecting side splits a bounded connect into a non-blocking request and a poll for its
 * outcome. Every bounded wait goes through pollUntil, which recomputes poll's millisecond timeout
 * from the deadline after each signal and can watch a WakePipe's read end so another thread can
 * end the wait.
 */
#include "platform/system/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace torvek::net {

namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error socketError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Rounds up, so a wait with 0.4 ms left still polls for 1 ms instead of returning at once. A
// deadline already past gives 0, so poll returns immediately, and anything beyond int's range is
// clamped rather than wrapped.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 0x7FFFFFFF));
}

// A negative timeout is taken as zero, giving a deadline of now.
Clock::time_point deadlineAfter(std::chrono::milliseconds timeout) {
    return Clock::now() + std::max(timeout, std::chrono::milliseconds(0));
}

// One poll for `events` until the deadline, however often a signal interrupts it: > 0 ready,
// 0 when the deadline passed, < 0 when the poll itself failed or interruptFd (when given)
// became readable.
int pollUntil(int fd, short events, Clock::time_point deadline, int interruptFd = -1) {
    pollfd wanted[2] = {{fd, events, 0}, {interruptFd, POLLIN, 0}};
    const nfds_t count = interruptFd >= 0 ? 2 : 1;
    while (true) {
        const int result = ::poll(wanted, count, remainingMs(deadline));
        // The interrupt is checked before fd's own readiness, so a wake ends the wait as a failure
        // even when fd is ready too.
        if (result > 0 && count == 2 && wanted[1].revents != 0) return -1;
        // On EINTR it polls again with whatever is left of the same deadline.
        if (result >= 0 || errno != EINTR) return result;
    }
}

Readiness readinessOf(int pollResult) {
    if (pollResult > 0) return Readiness::ready;
    return pollResult == 0 ? Readiness::waitEnded : Readiness::failed;
}

}  // namespace

sockaddr_in ipv4Address(std::uint32_t networkOrder, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrder;
    address.sin_port = htons(port);
    return address;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

// Closes only a descriptor it actually holds; the passed fd becomes owned.
void FileDescriptor::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::optional<std::uint32_t> parseListenAddress(std::string_view host) {
    // Only the exact string localhost is mapped; inet_pton takes dotted quads only, so any other
    // name yields nothing.
    if (host == "localhost") host = "127.0.0.1";
    in_addr address{};
    if (inet_pton(AF_INET, std::string(host).c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

bool isLoopbackAddress(std::uint32_t networkOrder) {
    return (ntohl(networkOrder) >> 24) == 127;
}

FileDescriptor listenTcp(std::string_view host, std::uint16_t port, bool allowNonLoopback) {
    const auto address = parseListenAddress(host);
    if (!address) throw std::runtime_error("not an IPv4 address: " + std::string(host));
    if (!isLoopbackAddress(*address) && !allowNonLoopback) {
        throw std::runtime_error("refusing to listen on non-loopback address " + std::string(host));
    }
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) throw socketError("cannot create a socket");
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in bound = ipv4Address(*address, port);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        throw socketError("cannot listen on " + std::string(host) + ":" + std::to_string(port));
    }
    if (::listen(fd.get(), 4) != 0) throw socketError("cannot listen");
    return fd;
}

// Reports the port the system picked after listenTcp with port 0. A failing getsockname leaves the
// zeroed address, which gives 0.
std::uint16_t localPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

FileDescriptor acceptClient(int listenFd) {
    FileDescriptor client(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (client.valid()) {
        // Pieces of a split reply must leave as separate segments.
        const int on = 1;
        ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return client;
}

void resetConnection(FileDescriptor& fd) {
    // Lingering on with a zero timeout makes the close send RST and discard unsent data.
    const linger abortive{1, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    fd.reset();
}

namespace {

// Once a non-blocking connect polls writable, SO_ERROR holds its outcome; reading it also clears
// it.
bool connectedWithoutError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool setBlocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

}  // namespace

bool requestConnect(int fd, const sockaddr_in& peer) {
    if (!setBlocking(fd, false)) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    // EINTR counts as under way because an interrupted connect goes on in the background, which
    // connectLoopback also relies on.
    return errno == EINPROGRESS || errno == EINTR;  // under way
}

bool awaitConnect(int fd, std::chrono::milliseconds timeout, int interruptFd) {
    const bool connected = pollUntil(fd, POLLOUT, deadlineAfter(timeout), interruptFd) > 0 &&
                           connectedWithoutError(fd);
    // setBlocking runs first, so blocking is restored even after a failed connect, and a failed
    // restore counts as a failure.
    return setBlocking(fd, true) && connected;
}

bool connectWithin(int fd, const sockaddr_in& peer, std::chrono::milliseconds timeout,
                   int interruptFd) {
    if (requestConnect(fd, peer)) return awaitConnect(fd, timeout, interruptFd);
    // Even after a refused request, the socket goes back to blocking.
    setBlocking(fd, true);
    return false;
}

// Blocking, so that a connection the peer accepts and resets at once still counts as made and
// its reset is left for the caller's receive: the bounded connect reads the socket's error to
// learn its outcome, which would take the reset away.
FileDescriptor connectLoopback(std::uint16_t port) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in peer = ipv4Address(htonl(INADDR_LOOPBACK), port);
    if (!fd.valid()) return fd;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return fd;
    // One interrupted by a signal goes on in the background: wait for its outcome.
    if (errno != EINTR || pollUntil(fd.get(), POLLOUT, Clock::time_point::max()) <= 0 ||
        !connectedWithoutError(fd.get())) {
        fd.reset();
    }
    return fd;
}

bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = deadlineAfter(timeout);
    while (!bytes.empty()) {
        // MSG_DONTWAIT keeps each send from blocking whatever the socket's mode, so only pollUntil
        // waits, against one deadline for all the bytes.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        // A transient error falls through to the poll. Because the deadline is shared, many
        // partial sends still end by it.
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        if (pollUntil(fd, POLLOUT, deadline) <= 0) return false;
    }
    return true;
}

Readiness waitForReadable(int fd, std::chrono::milliseconds timeout, int interruptFd) {
    return readinessOf(pollUntil(fd, POLLIN, deadlineAfter(timeout), interruptFd));
}

Readiness waitForWritable(int fd, Deadline deadline, int interruptFd) {
    return readinessOf(pollUntil(fd, POLLOUT, deadline, interruptFd));
}

Deadline deadlineAfterMs(int waitMs) {
    return deadlineAfter(std::chrono::milliseconds(waitMs));
}

WakePipe::WakePipe() {
    int fds[2];
    // Both ends are non-blocking: wake never stalls on a full pipe, and drain stops at empty
    // instead of waiting.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw socketError("cannot create a pipe");
    read_.reset(fds[0]);
    write_.reset(fds[1]);
}

void WakePipe::wake() {
    const char byte = 1;
    // A full pipe already wakes the loop, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(write_.get(), &byte, 1);
}

void WakePipe::drain() {
    char bytes[64];
    // Reads until the pipe is empty, so one drain clears any number of wakes and poll stops
    // reporting the read end as readable.
    while (::read(read_.get(), bytes, sizeof bytes) > 0) {
    }
}

}  // namespace torvek::net
