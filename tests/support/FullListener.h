#pragma once
// A listener on 127.0.0.1 made to answer no further connection request: its accept queue is full
// and nobody accepts, so a connect to it neither succeeds nor is refused until it gives up.

#include <vector>

#include "platform/system/Socket.h"

namespace torvek::test {

// Shrinks the listening socket's queue to the least the system allows (on Linux a backlog of 0
// still holds one connection) and fills it with connections nobody accepts, kept in `waiting`.
// False when the queue could not be seen full.
bool fillAcceptQueue(int listenFd, std::vector<net::FileDescriptor>& waiting);

}  // namespace torvek::test
