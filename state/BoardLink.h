#pragma once
// The link as the state holds it: which kind it is and the connection it owns. board/ opens,
// uses and closes it; this type stays the one place that says what a link is.

#include <array>
#include <cstdint>
#include <memory>

#include "state/Connection.h"

namespace torvek {

// Move-only: one owner for each connection.
struct BoardLink {
    LinkKind kind = LinkKind::stream;
    std::unique_ptr<Connection> connection;
    // Bytes nobody waits for any more (a late reply, the rest of a long one) are read into this
    // before a command goes out, never into an exchange's buffer.
    std::array<std::uint8_t, 4096> staleBytes{};
};

}  // namespace torvek
