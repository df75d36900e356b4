#include "board/PollCycle.h"

#include "board/BoardLink.h"
#include "board/ReplyDecoding.h"

namespace torvek {

namespace {

// One command, one reply into the exchange's own buffer. Without a link every exchange
// counts as failed, which decodes like a board that has closed the connection.
std::string exchange(MonitorState& state, std::string_view command, ExchangeBuffer& buffer,
                     int maxBytes) {
    if (!state.link) return {};
    sendCommand(*state.link, command);
    return receivedText(buffer, readReply(*state.link, buffer, maxBytes));
}

}  // namespace

// The suffix " \\r\\n" is five printable bytes (blank, backslash, r, backslash, n), not CR LF.
void pollBoard(MonitorState& state) {
    ExchangeBuffers& b = state.buffers;
    state.board.versionText = exchange(state, "Version \\r\\n", b.versionBuffer, 200);
    state.board.ipText = exchange(state, "Getip \\r\\n", b.ipBuffer, 100);
    state.board.gatewayText = exchange(state, "Getgw \\r\\n", b.gatewayBuffer, 100);
    state.board.maskText = exchange(state, "Getmask \\r\\n", b.maskBuffer, 100);
    decodeRelayOutputs(exchange(state, "Getstatus \\r\\n", b.statusBuffer, 200), state);
    decodeAnalog(exchange(state, "GETADC 1 \\r\\n", b.adcBuffer, 100), state.analogs[0]);
    decodeAnalog(exchange(state, "GETADC 2 \\r\\n", b.adcBuffer, 100), state.analogs[1]);
    decodeDigital(exchange(state, "GETPORT 1 \\r\\n", b.portBuffer, 100), state.digitals[0]);
    decodeDigital(exchange(state, "GETPORT 2 \\r\\n", b.portBuffer, 100), state.digitals[1]);
}

}  // namespace torvek
