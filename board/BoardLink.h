#pragma once
// The one TCP path to the board, and the datagram probe that start-up opens before it.
// One send per command, one receive per reply: no reassembly, no resynchronisation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Transport.h"
#include "state/LinkHandle.h"
#include "state/MonitorState.h"  // kReplyWaitMs

namespace torvek {

class ExchangeBuffer;

bool startSocketLayer();
void stopSocketLayer();

std::optional<BoardLink> openBoardLink(Transport& transport, std::string_view host, int port,
                                       LinkKind kind);
void closeBoardLink(BoardLink& link);

int sendCommand(const BoardLink& link, std::string_view text);
int sendBytes(const BoardLink& link, const std::uint8_t* bytes, int count);
// One receive of at most maxBytes into the start of the buffer, telling apart bytes, a wait
// that ended, a board that closed the connection and a failure.
Received receiveReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes,
                      int waitMs = kReplyWaitMs);
// The same as a count: n >= 1 bytes, 0 when the board closed the connection, negative on
// failure or when nothing came within waitMs.
int readReply(const BoardLink& link, ExchangeBuffer& buffer, int maxBytes,
              int waitMs = kReplyWaitMs);
// Bytes 0..n-1 of the buffer, cut before the first zero byte; empty for n <= 0.
std::string receivedText(const ExchangeBuffer& buffer, int n);

}  // namespace torvek
