#pragma once
// Socket helpers only the tests need, beside the program's own set (platform/system/Socket.h).

#include "platform/system/Socket.h"

namespace torvek::test {

// A socket of the given type on a free port of 127.0.0.1, bound but not listening (so a stream
// connection to it is refused), or an invalid descriptor.
net::FileDescriptor bindLoopback(int type);

// Waits without end until fd is readable or the pipe was woken; false when woken or when the
// wait itself fails.
bool waitReadableUnlessWoken(int fd, const net::WakePipe& wake);

}  // namespace torvek::test
