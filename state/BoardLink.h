#pragma once
// The link as the state holds it: which kind it is and the connection it owns. board/ opens,
// uses and closes it; this type stays the one place that says what a link is.

#include <array>
#include <cstdint>
#include <memory>

#include "state/Connection.h"

namespace torvek {

// Room for bytes nobody waits for any more (a late reply, the rest of a long one): they are
// read into it before a command goes out, never into an exchange's buffer.
using StaleBytes = std::array<std::uint8_t, 4096>;

// Move-only: one owner for each connection. The scratch room is on the heap, made once with the
// link, so that handing the link to a job and back moves two pointers and copies nothing.
struct BoardLink {
    LinkKind kind = LinkKind::stream;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<StaleBytes> staleBytes = std::make_unique<StaleBytes>();
};

}  // namespace torvek
