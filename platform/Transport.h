#pragma once
// How the program reaches the board: a connection of the given kind to host and port.

#include <memory>
#include <string_view>

#include "state/Connection.h"

namespace torvek {

class Transport {
public:
    virtual ~Transport() = default;
    // Nothing when the host names no usable address or the board cannot be reached; a stream
    // connection waits at most connectWaitMs for the board to take it.
    virtual std::unique_ptr<Connection> open(LinkKind kind, std::string_view host, int port,
                                             int connectWaitMs) = 0;
};

}  // namespace torvek
