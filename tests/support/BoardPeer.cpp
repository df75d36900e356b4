#include "tests/support/BoardPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace torvek::test {

namespace {

// Waits until fd is readable or the wake pipe fires; false when the peer is stopping.
bool waitReadable(int fd, int wakeFd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (true) {
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
    }
}

void sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

BoardPeer::BoardPeer(Handler handler) : BoardPeer(std::move(handler), "127.0.0.1", 0) {}

BoardPeer::BoardPeer(Handler handler, const std::string& bindAddress, int bindPort)
    : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(bindPort));
    if (::inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 4) != 0 || ::pipe(wakePipe_) != 0) {
        ::close(listener_);
        throw std::runtime_error("BoardPeer: cannot listen on " + bindAddress);
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

BoardPeer::~BoardPeer() {
    const char stop = 1;
    (void)::write(wakePipe_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void BoardPeer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<std::string> BoardPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool BoardPeer::waitForReceived(std::size_t count, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (received().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return received().size() >= count;
}

BoardPeer::Handler BoardPeer::table(std::vector<std::pair<std::string, std::string>> replies) {
    return [replies = std::move(replies)](const std::string& command) {
        for (const auto& [cmd, reply] : replies) {
            if (cmd == command) return PeerAnswer{reply};
        }
        return PeerAnswer{};
    };
}

void BoardPeer::run() {
    while (waitReadable(listener_, wakePipe_[0])) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        serve(connection);
        ::close(connection);
    }
}

void BoardPeer::serve(int connection) {
    char buffer[4096];
    while (waitReadable(connection, wakePipe_[0])) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        const std::string command(buffer, static_cast<std::size_t>(n));
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(command);
            handler = handler_;
        }
        if (handler && !answer(connection, handler(command))) return;
    }
}

// False when the connection was closed on purpose.
bool BoardPeer::answer(int connection, const PeerAnswer& a) {
    if (a.silent) return true;
    const auto pause = [&] {
        if (a.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.pauseMs));
    };
    if (a.splitAt > 0 && a.splitAt < a.bytes.size()) {
        sendAll(connection, a.bytes.data(), a.splitAt);
        pause();
        sendAll(connection, a.bytes.data() + a.splitAt, a.bytes.size() - a.splitAt);
    } else {
        pause();
        sendAll(connection, a.bytes.data(), a.bytes.size());
    }
    return !a.close;
}

}  // namespace torvek::test
