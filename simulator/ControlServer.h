#pragma once
// A line server on a loopback port: each line received goes to the handler, and its answer
// goes back. Several control clients may be connected at once. Runs on its own thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "simulator/Socket.h"

namespace torvek::sim {

// A longer line is refused and its connection closed.
inline constexpr std::size_t kMaxControlLine = 8192;
inline constexpr std::size_t kMaxControlClients = 8;

class ControlServer {
public:
    using Handler = std::function<std::string(std::string_view line)>;

    // Always on 127.0.0.1, whatever address the board listens on.
    ControlServer(std::uint16_t port, Handler handler);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    void start();  // throws std::runtime_error when the port cannot be had
    void stop();
    std::uint16_t port() const { return port_; }

private:
    struct Client {
        FileDescriptor fd;
        std::string pending;
    };

    void run();
    void acceptConnection();
    // False when the client is to be dropped.
    bool serveClient(Client& client);

    const std::uint16_t requestedPort_;
    const Handler handler_;
    FileDescriptor listener_;
    std::uint16_t port_ = 0;
    WakePipe wake_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<Client> clients_;
};

}  // namespace torvek::sim
