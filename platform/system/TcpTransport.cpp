#include "platform/system/TcpTransport.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <utility>

namespace torvek {

namespace {

bool makeNonBlocking(int socket) {
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

net::FileDescriptor newSocket(LinkKind kind) {
    const int type = kind == LinkKind::stream ? SOCK_STREAM : SOCK_DGRAM;
    return net::FileDescriptor(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
}

// The stream ends up blocking, with no option set: one send per command, one receive per reply.
// The probe sends nothing and connects nothing: it only shows that the host names an address.
bool prepare(LinkKind kind, int socket, std::uint32_t address, std::uint16_t port,
             std::chrono::milliseconds connectWait) {
    if (kind == LinkKind::datagram) return makeNonBlocking(socket);
    return net::connectWithin(socket, net::ipv4Address(address, port), connectWait);
}

bool connectionGone(int error) {
    return error == EPIPE || error == ECONNRESET || error == ENOTCONN;
}

}  // namespace

TcpConnection::TcpConnection(LinkKind kind, net::FileDescriptor socket, std::uint32_t remoteAddress,
                             std::uint16_t remotePort)
    : kind_(kind),
      socket_(std::move(socket)),
      remoteAddress_(remoteAddress),
      remotePort_(remotePort) {}

void TcpConnection::interrupt() {
    const std::lock_guard lock(interruptLock_);
    interrupted_ = true;
    interruption_.wake();
}

bool TcpConnection::interrupted() const {
    const std::lock_guard lock(interruptLock_);
    return interrupted_;
}

// MSG_NOSIGNAL: a board that has closed or reset the connection must not end the program
// through SIGPIPE; the send tells it as a connection gone instead. MSG_DONTWAIT: the wait for
// room is bounded below, while the socket itself stays blocking.
ssize_t TcpConnection::sendNowUnlessInterrupted(std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(interruptLock_);
    if (interrupted_) {
        errno = ECANCELED;
        return -1;
    }
    return ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A board whose receive window stays closed is taken for gone once the wait has passed.
Sent TcpConnection::send(std::span<const std::uint8_t> bytes, int waitMs) {
    if (!isOpen()) return Sent::failed();
    const std::size_t total = bytes.size();
    const net::Deadline deadline = net::deadlineAfterMs(waitMs);
    while (true) {
        const ssize_t n = sendNowUnlessInterrupted(bytes);
        if (n >= 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            if (bytes.empty()) return Sent::bytes(total);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return connectionGone(errno) ? Sent::connectionGone() : Sent::failed();
        }
        switch (net::waitForWritable(socket_.get(), deadline, interruption_.readFd())) {
            case net::Readiness::ready:
                break;
            case net::Readiness::waitEnded:
                return Sent::connectionGone();
            case net::Readiness::failed:
                return Sent::failed();
        }
    }
}

// The wait bounds how long a silent board can hold the exchange; after it comes exactly one
// receive, so a reply in pieces yields only its first piece.
Received TcpConnection::receive(std::span<std::uint8_t> into, int waitMs) {
    if (!isOpen() || into.empty()) return Received::failed();
    switch (net::waitForReadable(socket_.get(), std::chrono::milliseconds(waitMs),
                                 interruption_.readFd())) {
        case net::Readiness::waitEnded:
            return Received::waitEnded();
        case net::Readiness::failed:
            return Received::failed();
        case net::Readiness::ready:
            break;
    }
    ssize_t n = 0;
    do {
        n = ::recv(socket_.get(), into.data(), into.size(), 0);
    } while (n < 0 && errno == EINTR);  // a signal is no broken connection
    if (n > 0) return Received::bytes(static_cast<std::size_t>(n));
    return n == 0 ? Received::closedByBoard() : Received::failed();
}

// The request goes out under the interrupt's lock, so that none leaves once interrupt() has
// returned; the wait for its outcome is one more wait the interrupt ends.
bool TcpConnection::requestConnectUnlessInterrupted(int socket) {
    const std::lock_guard lock(interruptLock_);
    return !interrupted_ &&
           net::requestConnect(socket, net::ipv4Address(remoteAddress_, remotePort_));
}

// A fresh socket to the address resolved when the link was first opened.
bool TcpConnection::reopen(int waitMs) {
    if (isOpen()) return true;
    if (interrupted()) return false;
    net::FileDescriptor socket = newSocket(kind_);
    if (!socket.valid()) return false;
    if (kind_ == LinkKind::datagram) {
        if (!makeNonBlocking(socket.get())) return false;  // a probe connects nothing
    } else if (!requestConnectUnlessInterrupted(socket.get()) ||
               !net::awaitConnect(socket.get(), std::chrono::milliseconds(waitMs),
                                  interruption_.readFd())) {
        return false;
    }
    socket_ = std::move(socket);
    return true;
}

std::unique_ptr<Connection> TcpTransport::open(LinkKind kind, std::string_view host, int port,
                                               int connectWaitMs) {
    // A port outside 16 bits would be cut to another port.
    if (port < 0 || port > 0xFFFF) return nullptr;
    const net::Deadline deadline = net::deadlineAfterMs(connectWaitMs);
    net::FileDescriptor socket = newSocket(kind);
    if (!socket.valid()) return nullptr;
    const auto address = resolveHostBefore(host, lookup_, deadline);
    if (!address) return nullptr;
    // What the lookup left of the wait; none left is a wait that ran out.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (kind == LinkKind::stream && left <= std::chrono::milliseconds(0)) return nullptr;
    const auto port16 = static_cast<std::uint16_t>(port);
    if (!prepare(kind, socket.get(), *address, port16, left)) return nullptr;
    try {
        return std::make_unique<TcpConnection>(kind, std::move(socket), *address, port16);
    } catch (const std::exception&) {  // no descriptor left for the interruption's pipe
        return nullptr;
    }
}

}  // namespace torvek
