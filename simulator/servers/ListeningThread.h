#pragma once
// A listening socket and the thread that serves it: the loop body runs again and again until
// stop(), which wakes it through the pipe and joins. Shared by the board and control servers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/system/Socket.h"

namespace torvek::sim {

class ListeningThread {
public:
    ListeningThread() = default;
    ~ListeningThread() { stop(); }
    ListeningThread(const ListeningThread&) = delete;
    ListeningThread& operator=(const ListeningThread&) = delete;

    // Throws std::runtime_error when the port cannot be had. `serveOnce` must return when the
    // wake-up pipe becomes readable.
    void start(std::string_view host, std::uint16_t port, bool allowNonLoopback,
               std::function<void()> serveOnce);
    void stop();
    bool running() const { return thread_.joinable(); }

    std::uint16_t port() const { return port_; }
    int listenFd() const { return listener_.get(); }
    int wakeFd() const { return wake_.readFd(); }
    void wake() { wake_.wake(); }
    void drainWake() { wake_.drain(); }

    // For the serving thread only. Without a listening socket connection requests are refused;
    // reopening listens again on the same address and port, false when it cannot be had now.
    void closeListener() { listener_.reset(); }
    bool reopenListener();
    // While on, the kernel drops connection requests unanswered, as a board that is not there:
    // a socket filter that takes no packet, which the accepted connections do not inherit.
    // False when the filter could not be changed.
    bool dropConnectionRequests(bool drop);

private:
    net::FileDescriptor listener_;
    std::string host_;
    bool allowNonLoopback_ = false;
    std::uint16_t port_ = 0;
    net::WakePipe wake_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace torvek::sim
