#pragma once
// The real way to the board: TCP for the link, a datagram socket for the probe.

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

#include "platform/Transport.h"
#include "platform/system/HostResolution.h"
#include "platform/system/Socket.h"

namespace torvek {

class TcpConnection : public Connection {
public:
    TcpConnection(LinkKind kind, net::FileDescriptor socket, std::uint32_t remoteAddress,
                  std::uint16_t remotePort);
    ~TcpConnection() override = default;  // the descriptor closes itself

    bool isOpen() const override { return socket_.valid(); }
    void close() override { socket_.reset(); }
    Sent send(std::span<const std::uint8_t> bytes, int waitMs) override;
    Received receive(std::span<std::uint8_t> into, int waitMs) override;
    bool reopen(int waitMs) override;
    void interrupt() override;

    int descriptor() const { return socket_.get(); }
    std::uint32_t remoteAddress() const { return remoteAddress_; }  // network byte order
    std::uint16_t remotePort() const { return remotePort_; }

private:
    bool interrupted() const;
    // One send without waiting; refused once interrupted, so that nothing leaves after it.
    ssize_t sendNowUnlessInterrupted(std::span<const std::uint8_t> bytes);
    // The same for the connection request of a reopen.
    bool requestConnectUnlessInterrupted(int socket);

    LinkKind kind_;
    net::FileDescriptor socket_;
    std::uint32_t remoteAddress_;
    std::uint16_t remotePort_;
    mutable std::mutex interruptLock_;
    bool interrupted_ = false;
    net::WakePipe interruption_;  // every wait watches it
};

// The name lookup and the stream's connect share one wait: a lookup that hangs cannot hold
// the start-up longer than a board that does not answer.
class TcpTransport : public Transport {
public:
    explicit TcpTransport(HostLookup lookup = lookUpFirstIPv4) : lookup_(std::move(lookup)) {}

    std::unique_ptr<Connection> open(LinkKind kind, std::string_view host, int port,
                                     int connectWaitMs) override;

private:
    const HostLookup lookup_;  // never changed, so a worker may open while others wait
};

}  // namespace torvek
