#pragma once
// A scripted board on 127.0.0.1 for tests: it records every command it receives and answers
// each with what the test's handler says, byte for byte. One connection at a time.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Socket.h"

namespace torvek::test {

struct PeerAnswer {
    std::string bytes;        // sent in one piece unless splitAt is set
    bool silent = false;      // send nothing at all
    bool close = false;       // close the connection after sending bytes
    std::size_t splitAt = 0;  // when set: bytes[0..splitAt) first, the rest after pauseMs
    int pauseMs = 0;          // before sending (or between the two pieces)
};

class BoardPeer {
public:
    using Handler = std::function<PeerAnswer(const std::string& command)>;

    explicit BoardPeer(Handler handler = {});
    // Listens on the given IPv4 address and port instead (port 0: one the system picks).
    BoardPeer(Handler handler, const std::string& bindAddress, int bindPort);
    ~BoardPeer();
    BoardPeer(const BoardPeer&) = delete;
    BoardPeer& operator=(const BoardPeer&) = delete;

    int port() const { return port_; }
    void setHandler(Handler handler);
    // Everything received, one entry per receive call (one command per send of the client).
    std::vector<std::string> received() const;
    // Waits (bounded) until at least count entries were received.
    bool waitForReceived(std::size_t count, int timeoutMs = 5000) const;

    // Waits (bounded) until a client has ended its connection.
    bool waitForClientGone(int timeoutMs = 5000) const;

    // A handler that answers each command from a table and everything else with nothing.
    static Handler table(std::vector<std::pair<std::string, std::string>> replies);

private:
    void run();
    void serve(int connection);
    bool answer(int connection, const PeerAnswer& a);

    net::FileDescriptor listener_;
    net::WakePipe wake_;
    int port_ = 0;
    mutable std::mutex mutex_;
    Handler handler_;
    std::vector<std::string> received_;
    std::atomic<int> clientsGone_ = 0;
    std::thread thread_;
};

}  // namespace torvek::test
