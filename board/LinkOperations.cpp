#include "board/LinkOperations.h"

#include <utility>

namespace torvek {

// POSIX sockets need no start-up step.
bool startSocketLayer() {
    return true;
}

void stopSocketLayer() {}

std::optional<BoardLink> openBoardLink(Transport& transport, std::string_view host, int port,
                                       LinkKind kind, int connectWaitMs) {
    std::unique_ptr<Connection> connection = transport.open(kind, host, port, connectWaitMs);
    if (!connection) return std::nullopt;
    return BoardLink{kind, std::move(connection)};
}

ExchangeWaits exchangeWaitsOf(const MonitorSettings& settings) {
    return {settings.replyWaitMs, settings.sendWaitMs, settings.reconnectWaitMs};
}

void closeBoardLink(BoardLink& link) {
    if (link.connection) link.connection->close();
}

// A board that closed the connection after the last exchange is found here, so that this poll
// already runs on a new connection. Only the stream reconnects: the probe is never used after
// start-up.
bool reconnectIfDropped(BoardLink& link, int waitMs) {
    if (!link.connection) return false;
    if (link.connection->isOpen() && !discardStaleBytes(link)) closeBoardLink(link);
    if (link.connection->isOpen()) return true;
    return link.kind == LinkKind::stream && link.connection->reopen(waitMs);
}

}  // namespace torvek
