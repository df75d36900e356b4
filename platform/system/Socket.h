#pragma once
// The one set of POSIX socket helpers: an owning descriptor, a loopback-guarded listener, the
// connecting side, bounded waits that survive signals, and a wake-up pipe for poll loops. The
// TCP transport, the simulator and the tests' scripted boards all use these.

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace torvek::net {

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

// A listening TCP socket (port 0: one the system picks); throws std::runtime_error with a
// readable message on failure.
FileDescriptor listenTcp(std::string_view host, std::uint16_t port, bool allowNonLoopback);
std::uint16_t localPort(int fd);
// A connected client, non-blocking and without Nagle's delay, or an invalid descriptor.
FileDescriptor acceptClient(int listenFd);
// Ends a connection with a reset (RST) instead of an orderly close.
void resetConnection(FileDescriptor& fd);

// A connect that gives up after `timeout` (a peer whose connection requests go unanswered would
// otherwise hold it for minutes); the socket is left blocking, as it came. False when the peer
// refused, could not be reached or did not answer in time.
// A byte in interruptFd (the read end of a WakePipe), when given, ends the wait as a failure.
bool connectWithin(int fd, const sockaddr_in& peer, std::chrono::milliseconds timeout,
                   int interruptFd = -1);
// The same in two halves, for a caller that decides under a lock of its own whether the request
// may still leave. requestConnect turns the socket non-blocking and puts the request on the
// wire: false when the peer refused at once or the socket is unusable. awaitConnect waits at
// most `timeout` for the outcome and leaves the socket blocking.
bool requestConnect(int fd, const sockaddr_in& peer);
bool awaitConnect(int fd, std::chrono::milliseconds timeout, int interruptFd = -1);
// Connects to 127.0.0.1:port, blocking; an invalid descriptor when nobody listens there.
FileDescriptor connectLoopback(std::uint16_t port);
// Sends all bytes, never through SIGPIPE, waiting at most `timeout` in all; false when the
// peer is gone or slow.
bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout);

enum class Readiness { ready, waitEnded, failed };
using Deadline = std::chrono::steady_clock::time_point;
Deadline deadlineAfterMs(int waitMs);
// Waits until fd is readable (a byte, the end of the stream or an error is there), at most
// `timeout` in all however often a signal interrupts the wait. A byte in interruptFd (the read
// end of a WakePipe), when given, ends the wait as a failure.
Readiness waitForReadable(int fd, std::chrono::milliseconds timeout, int interruptFd = -1);
// The same for room to send, until the deadline.
Readiness waitForWritable(int fd, Deadline deadline, int interruptFd = -1);
inline bool waitReadable(int fd, std::chrono::milliseconds timeout) {
    return waitForReadable(fd, timeout) == Readiness::ready;
}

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

}  // namespace torvek::net
