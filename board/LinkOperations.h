#pragma once
// The one TCP path to the board, and the datagram probe that start-up opens before it.
// One send per command, one receive per reply: no reassembly. Before each command, bytes nobody
// waits for any more are thrown away, and a link the board dropped is closed, to be opened
// again at the start of a later poll.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Transport.h"
#include "state/BoardLink.h"
#include "state/MonitorState.h"  // the default waits

namespace torvek {

class ExchangeBuffer;

bool startSocketLayer();
void stopSocketLayer();

std::optional<BoardLink> openBoardLink(Transport& transport, std::string_view host, int port,
                                       LinkKind kind, int connectWaitMs = kConnectWaitMs);
void closeBoardLink(BoardLink& link);

// The waits an exchange needs, copied from the settings so that exchanges can run away from
// the state.
struct ExchangeWaits {
    std::int32_t replyWaitMs = kReplyWaitMs;
    std::int32_t sendWaitMs = kSendWaitMs;
    std::int32_t reconnectWaitMs = kReconnectWaitMs;
};
ExchangeWaits exchangeWaitsOf(const MonitorSettings& settings);

// The most stale bytes thrown away before one command, so that a board that never stops
// sending cannot hold the program.
inline constexpr std::size_t kMaxStaleBytes = 64 * 1024;

// Reads whatever is already waiting, without waiting, into the link's own scratch buffer, at
// most kMaxStaleBytes. False when it found the connection closed or reset.
bool discardStaleBytes(BoardLink& link);

// The exchange's own steps. Sending: all the bytes (zero bytes too), waiting at most waitMs
// for the board to take them. Receiving: one receive of at most maxBytes into the start of the
// buffer, telling apart bytes, a wait that ended, a board that closed the connection and a
// failure; it writes only the bytes received.
Sent sendCommand(const BoardLink& link, std::string_view text, int waitMs = kSendWaitMs);
Sent sendBytes(const BoardLink& link, std::span<const std::uint8_t> bytes,
               int waitMs = kSendWaitMs);
Received readReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes,
                   int waitMs = kReplyWaitMs);
// A receive as a count: n >= 1 bytes, 0 when the board closed the connection, -1 otherwise.
int replyCount(const Received& received);

// The program's one exchange, keeping the link true: stale bytes out, sendBytes (waiting at
// most the send wait), readReply (at most the reply wait). A connection found gone closes the
// link. The result is replyCount's; without an open link, -1 at once.
int exchangeWithBoard(BoardLink& link, std::span<const std::uint8_t> command,
                      ExchangeBuffer& buffer, int maxBytes, const ExchangeWaits& waits = {});
int exchangeWithBoard(BoardLink& link, std::string_view command, ExchangeBuffer& buffer,
                      int maxBytes, const ExchangeWaits& waits = {});
// One attempt, of at most waitMs, to open a dropped stream link again; an open one whose board
// has closed it meanwhile counts as dropped. True when the link is open afterwards.
bool reconnectIfDropped(BoardLink& link, int waitMs);

// Bytes 0..n-1 of the buffer, cut before the first zero byte; empty for n <= 0.
std::string receivedText(const ExchangeBuffer& buffer, int n);
// The same into an existing string, which keeps its room.
void assignReceivedText(std::string& text, const ExchangeBuffer& buffer, int n);

}  // namespace torvek
