/*
 * Wraps POSIX sockets for the simulator. FileDescriptor owns one descriptor and closes it on reset
 * or destruction. listenTcp parses and checks the address before binding a listener. acceptClient
 * hands out non-blocking clients with Nagle's delay off, and resetConnection closes with a zero
 * linger so the peer sees a reset. WakePipe is a non-blocking pipe whose read end a poll loop
 * watches: wake writes a byte and drain empties it. Every failure that throws carries the errno
 * text.
 */
#include "simulator/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace torvek::sim {

namespace {

std::runtime_error socketError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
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
    // A self-move is skipped; otherwise the descriptor held here is closed before taking the
    // other's, which release leaves at -1.
    if (this != &other) reset(other.release());
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::optional<std::uint32_t> parseListenAddress(std::string_view host) {
    // "localhost" is mapped by hand because inet_pton takes only numeric forms.
    if (host == "localhost") host = "127.0.0.1";
    in_addr address{};
    if (inet_pton(AF_INET, std::string(host).c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

bool isLoopbackAddress(std::uint32_t networkOrder) {
    // The top byte in host order is the first dotted field, so any 127.x.y.z address counts as
    // loopback.
    return (ntohl(networkOrder) >> 24) == 127;
}

FileDescriptor listenTcp(std::string_view host, std::uint16_t port, bool allowNonLoopback) {
    const auto address = parseListenAddress(host);
    if (!address) throw std::runtime_error("not an IPv4 address: " + std::string(host));
    // The loopback check comes before any socket exists, so a refused address leaks nothing.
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

std::uint16_t localPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

FileDescriptor acceptClient(int listenFd) {
    // Non-blocking, so reads and writes on the client return at once instead of waiting.
    FileDescriptor client(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (client.valid()) {
        // Pieces of a split reply must leave as separate segments.
        const int on = 1;
        ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return client;
}

void resetConnection(FileDescriptor& fd) {
    // l_onoff 1 with l_linger 0 makes the close that fd.reset performs drop unsent data and send
    // RST.
    const linger abortive{1, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    fd.reset();
}

WakePipe::WakePipe() {
    int fds[2];
    // Both ends are non-blocking: wake never blocks on a full pipe, and drain stops once the pipe
    // is empty.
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
    // Reads until read gives 0 or -1 (EAGAIN when empty), so many wakes collapse into one poll
    // wakeup.
    while (::read(read_.get(), bytes, sizeof bytes) > 0) {
    }
}

}  // namespace torvek::sim
