#pragma once
// A plain TCP client for the simulator tests: every wait is bounded, so a broken simulator
// fails a test instead of hanging it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/system/Socket.h"

namespace torvek::sim::test {

using namespace std::chrono_literals;

// Long enough for a loaded sanitizer run, short enough to fail a hung test quickly.
inline constexpr std::chrono::milliseconds kGenerousWait = 5000ms;

struct Received {
    enum class Kind { data, closed, reset, nothing } kind = Kind::nothing;
    std::string bytes;
};

class SimTestClient {
public:
    explicit SimTestClient(std::uint16_t port);

    bool connected() const { return fd_.valid(); }
    void send(std::string_view bytes);
    // Half-closes the connection: the peer sees the end of the stream but may still answer.
    void finishSending();
    // Ends the connection with a reset, as a client that is killed: nothing still owed to it
    // can reach it any more.
    void abort();
    // One receive, waiting at most `wait` for something to arrive.
    Received receiveOnce(std::chrono::milliseconds wait = kGenerousWait);
    // Receives until `count` bytes have come (fewer when the peer ends or time runs out).
    std::string receiveBytes(std::size_t count, std::chrono::milliseconds wait = kGenerousWait);
    // Receives until the bytes hold `lines` CR LF pairs.
    std::string receiveLines(int lines, std::chrono::milliseconds wait = kGenerousWait);
    // Sends a command with the client's suffix and returns its reply of `lines` lines.
    std::string ask(std::string_view command, int lines = 1);
    // Receives until the peer ends the connection: the bytes that came before the end, and
    // how it ended (nothing when time ran out first).
    Received receiveUntilEnd(std::chrono::milliseconds wait = kGenerousWait);

private:
    std::string receiveUntil(const std::function<bool(const std::string&)>& done,
                             std::chrono::milliseconds wait);

    net::FileDescriptor fd_;
};

// Polls `condition` until it holds or kGenerousWait has passed.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

}  // namespace torvek::sim::test
