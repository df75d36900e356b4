#pragma once
// A listener on 127.0.0.1 that answers no further connection request: its accept queue is full
// and nobody accepts, so a connect to it neither succeeds nor is refused until it gives up.

#include <cstdint>
#include <vector>

#include "platform/system/Socket.h"

namespace torvek::test {

// Shrinks the listening socket's queue to the least the system allows (on Linux a backlog of 0
// still holds one connection) and fills it with connections nobody accepts, kept in `waiting`.
// False when the queue could not be seen full.
bool fillAcceptQueue(int listenFd, std::vector<net::FileDescriptor>& waiting);

class FullListener {
public:
    FullListener();

    bool full() const { return full_; }
    std::uint16_t port() const { return port_; }

private:
    net::FileDescriptor listener_;
    std::vector<net::FileDescriptor> waiting_;
    std::uint16_t port_ = 0;
    bool full_ = false;
};

}  // namespace torvek::test
