#include "tests/support/FullListener.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace torvek::test {

namespace {

constexpr auto kSettleWait = std::chrono::seconds(10);
constexpr int kMostConnects = 8;  // a queue of 0 holds one; more means the backlog was not taken

struct QueueLength {
    std::uint32_t waiting = 0;
    std::uint32_t most = 0;
};

// For a listening socket the system reports its accept queue in these two fields.
std::optional<QueueLength> acceptQueue(int listenFd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(listenFd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
    return QueueLength{info.tcpi_unacked, info.tcpi_sacked};
}

bool queueFull(int listenFd) {
    const auto queue = acceptQueue(listenFd);
    return queue && queue->waiting > queue->most;
}

// A connection that the listener's queue has room for completes; the wait only bounds a fault.
net::FileDescriptor connectWaiting(std::uint16_t port) {
    net::FileDescriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!client.valid()) return {};
    const sockaddr_in peer = net::ipv4Address(htonl(INADDR_LOOPBACK), port);
    if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
        errno != EINPROGRESS) {
        return {};
    }
    pollfd writable{client.get(), POLLOUT, 0};
    const int timeoutMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kSettleWait).count());
    if (::poll(&writable, 1, timeoutMs) != 1) return {};
    return client;
}

// The listener counts a connection once the client's last handshake packet reached it.
bool waitUntilQueued(int listenFd, std::uint32_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kSettleWait;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto queue = acceptQueue(listenFd);
        if (queue && queue->waiting >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

bool fillAcceptQueue(int listenFd, std::vector<net::FileDescriptor>& waiting) {
    if (::listen(listenFd, 0) != 0) return false;
    const std::uint16_t port = net::localPort(listenFd);
    for (int i = 0; i < kMostConnects && !queueFull(listenFd); ++i) {
        const auto before = acceptQueue(listenFd);
        net::FileDescriptor client = connectWaiting(port);
        if (!before || !client.valid() || !waitUntilQueued(listenFd, before->waiting + 1)) {
            return false;
        }
        waiting.push_back(std::move(client));
    }
    return queueFull(listenFd);
}

}  // namespace torvek::test
