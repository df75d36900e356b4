#pragma once
// The link as the state holds it: which kind it is and the connection it owns. board/ opens,
// uses and closes it; this type stays the one place that says what a link is.

#include <memory>

#include "state/Connection.h"

namespace torvek {

// Move-only: one owner for each connection.
struct BoardLink {
    LinkKind kind = LinkKind::stream;
    std::unique_ptr<Connection> connection;
};

}  // namespace torvek
