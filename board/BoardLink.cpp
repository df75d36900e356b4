/*
 * Opens a board link by asking the transport for a connection of the requested kind, and closes it
 * again. The socket layer's start and stop steps do nothing here.
 */
#include "board/BoardLink.h"

#include <utility>

namespace torvek {

// POSIX sockets need no start-up step.
bool startSocketLayer() {
    return true;
}

void stopSocketLayer() {}

std::optional<BoardLink> openBoardLink(Transport& transport, std::string_view host, int port,
                                       LinkKind kind) {
    std::unique_ptr<Connection> connection = transport.open(kind, host, port);
    // A transport that could not connect gives no link, so the caller gets an empty optional.
    if (!connection) return std::nullopt;
    return BoardLink{kind, std::move(connection)};
}

void closeBoardLink(BoardLink& link) {
    // The connection object stays in the link after closing.
    if (link.connection) link.connection->close();
}

}  // namespace torvek
