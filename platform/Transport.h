#pragma once
// How the program reaches the board: a connection of the given kind to host and port.

#include <memory>
#include <string_view>

#include "state/Connection.h"

namespace torvek {

class Transport {
public:
    virtual ~Transport() = default;
    // Nothing when the host names no usable address or the board cannot be reached.
    virtual std::unique_ptr<Connection> open(LinkKind kind, std::string_view host, int port) = 0;
};

}  // namespace torvek
