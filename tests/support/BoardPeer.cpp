/*
 * Runs a one-connection-at-a-time TCP server on its own thread for tests. The constructor binds
 * the listener, reads back its port and starts the thread in run(). run() accepts a client and
 * hands it to serve(). serve() records each recv chunk as one command under mutex_ and replies
 * through answer() with what the current handler returns. The test thread reads received_ or polls
 * the counters, and the destructor's wake ends both loops before the join.
 */
#include "tests/support/BoardPeer.h"
#include "tests/support/LoopbackSockets.h"

#include <sys/socket.h>

#include <chrono>
#include <string_view>

namespace torvek::test {

namespace {

using namespace std::chrono_literals;

// Long enough for a loaded sanitizer run; a client that takes nothing for that long is gone.
constexpr auto kSendLimit = 5000ms;

}  // namespace

BoardPeer::BoardPeer(Handler handler) : BoardPeer(std::move(handler), "127.0.0.1", 0) {}

// Any address given here is the test's own: loopback, or one inside its private network.
BoardPeer::BoardPeer(Handler handler, const std::string& bindAddress, int bindPort)
    : listener_(net::listenTcp(bindAddress, static_cast<std::uint16_t>(bindPort), true)),
      port_(net::localPort(listener_.get())),
      handler_(std::move(handler)) {
    // The thread starts last, so listener_, port_ and handler_ are already set when run() reads
    // them.
    thread_ = std::thread([this] { run(); });
}

BoardPeer::~BoardPeer() {
    // Waking the pipe makes waitReadableUnlessWoken return false in both run() and serve(), so the
    // thread leaves a served client too; the join must finish before members are destroyed.
    wake_.wake();
    thread_.join();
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
    // A final check after the deadline catches a command that arrived during the last 2 ms sleep.
    return received().size() >= count;
}

bool BoardPeer::waitForClientGone(int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // clientsGone_ is atomic, so it is read here without mutex_.
    while (clientsGone_ == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return clientsGone_ > 0;
}

BoardPeer::Handler BoardPeer::table(std::vector<std::pair<std::string, std::string>> replies) {
    return [replies = std::move(replies)](const std::string& command) {
        for (const auto& [cmd, reply] : replies) {
            // The first matching entry wins, and the match is byte for byte, so a command sent
            // with "\r\n" must be listed with it.
            if (cmd == command) return PeerAnswer{reply};
        }
        return PeerAnswer{};
    };
}

void BoardPeer::run() {
    while (waitReadableUnlessWoken(listener_.get(), wake_)) {
        const net::FileDescriptor connection = net::acceptClient(listener_.get());
        // serve() runs on this thread, so a second client waits in the backlog until the first one
        // ends; a failed accept just waits again.
        if (connection.valid()) serve(connection.get());
    }
}

void BoardPeer::serve(int connection) {
    char buffer[4096];
    while (waitReadableUnlessWoken(connection, wake_)) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        // Zero means the client closed and negative means a receive error; both count as the
        // client gone.
        if (n <= 0) {
            ++clientsGone_;
            return;
        }
        const std::string command(buffer, static_cast<std::size_t>(n));
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(command);
            // The handler is copied under the lock and called outside it, so setHandler() and
            // received() never wait on a slow handler or on answer()'s pauses.
            handler = handler_;
        }
        // With no handler the command is only recorded; when answer() returns false, leaving here
        // drops the connection, which run() closes.
        if (handler && !answer(connection, handler(command))) return;
    }
}

// False when the connection was closed on purpose.
bool BoardPeer::answer(int connection, const PeerAnswer& a) {
    if (a.silent) return true;
    const auto pause = [&] {
        if (a.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.pauseMs));
    };
    const std::string_view bytes = a.bytes;
    // For example, bytes "OK\r\n" with splitAt 2 sends "OK", pauses, then sends "\r\n"; a splitAt
    // of 0 or at least the size sends everything in one piece after the pause.
    if (a.splitAt > 0 && a.splitAt < bytes.size()) {
        net::sendAll(connection, bytes.substr(0, a.splitAt), kSendLimit);
        pause();
        net::sendAll(connection, bytes.substr(a.splitAt), kSendLimit);
    } else {
        pause();
        net::sendAll(connection, bytes, kSendLimit);
    }
    return !a.close;
}

}  // namespace torvek::test
