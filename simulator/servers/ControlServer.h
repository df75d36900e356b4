#pragma once
// A line server on a loopback port: each line received goes to the handler, and its answer
// goes back. Several control clients may be connected at once. Runs on its own thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Socket.h"
#include "simulator/servers/ListeningThread.h"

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
    std::uint16_t port() const { return server_.port(); }

private:
    struct Client {
        net::FileDescriptor fd;
        std::string pending;
    };

    void serveOnce();
    void acceptConnection();
    // False when the client is to be dropped.
    bool serveClient(Client& client);

    const std::uint16_t requestedPort_;
    const Handler handler_;
    std::vector<Client> clients_;
    ListeningThread server_;  // last: its thread ends before the clients go
};

}  // namespace torvek::sim
