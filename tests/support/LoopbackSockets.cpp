/*
 * Provides a bound but unlistening loopback socket for tests that need a refused connection, and
 * the blocking wait that BoardPeer's thread uses to sleep until data arrives or until shutdown is
 * signalled through a WakePipe.
 */
#include "tests/support/LoopbackSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace torvek::test {

net::FileDescriptor bindLoopback(int type) {
    net::FileDescriptor fd(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    loopback.sin_port = 0;
    if (fd.valid() &&
        ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback) != 0) {
        // Port 0 lets the system pick a free port; on a bind failure the descriptor is closed so
        // the caller sees an invalid one.
        fd.reset();
    }
    return fd;
}

bool waitReadableUnlessWoken(int fd, const net::WakePipe& wake) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake.readFd(), POLLIN, 0}};
    while (true) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;  // the descriptors are unusable: give up as if woken
        }
        // The wake pipe is checked first, so shutdown wins even when fd is readable in the same
        // poll.
        if (fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
    }
}

}  // namespace torvek::test
