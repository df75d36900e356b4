#pragma once
// Thin POSIX socket helpers: an owning descriptor, a loopback-guarded listener, a wake-up
// pipe for poll loops, and the small client side that --tell uses.

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvek::sim {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

sockaddr_in ipv4Address(std::uint32_t networkOrder, std::uint16_t port);

// "localhost" or a dotted quad; nothing for anything else (no name lookup is made).
std::optional<std::uint32_t> parseListenAddress(std::string_view host);  // network byte order
bool isLoopbackAddress(std::uint32_t networkOrder);

// A listening TCP socket; throws std::runtime_error with a readable message on failure.
FileDescriptor listenTcp(std::string_view host, std::uint16_t port, bool allowNonLoopback);
std::uint16_t localPort(int fd);
// A connected client, or an invalid descriptor.
FileDescriptor acceptClient(int listenFd);
// Ends a connection with a reset (RST) instead of an orderly close.
void resetConnection(FileDescriptor& fd);

// Connects to 127.0.0.1:port; an invalid descriptor when nobody listens there.
FileDescriptor connectLoopback(std::uint16_t port);
// Sends all bytes, waiting at most `timeout` in all; false when the peer is gone or slow.
bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout);
// Waits until fd is readable; false on timeout.
bool waitReadable(int fd, std::chrono::milliseconds timeout);

// Lets another thread wake a poll loop.
class WakePipe {
public:
    WakePipe();
    int readFd() const { return read_.get(); }
    void wake();
    void drain();

private:
    FileDescriptor read_;
    FileDescriptor write_;
};

}  // namespace torvek::sim
