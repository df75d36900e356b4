#include "board/PollCycle.h"

#include "board/LinkOperations.h"
#include "board/ReplyDecoding.h"

namespace torvek {

namespace {

// The exchanges of one poll, noting whether the board sent anything at all.
class PollRound {
public:
    explicit PollRound(MonitorState& state) : state_(state) {}

    // Without an open link the exchange fails at once, which decodes like a board that has
    // closed the connection.
    std::string exchange(std::string_view command, ExchangeBuffer& buffer, int maxBytes) {
        if (!state_.link) return {};
        const int n =
            exchangeWithBoard(*state_.link, command, buffer, maxBytes, state_.settings.replyWaitMs);
        heardFromBoard_ = heardFromBoard_ || n > 0;
        return receivedText(buffer, n);
    }

    // A board whose power was cut sends no reset: a whole poll without one byte is taken as a
    // drop, so that later polls try a new connection instead of waiting out every reply.
    void dropSilentLink() {
        if (state_.link && !heardFromBoard_) closeBoardLink(*state_.link);
    }

private:
    MonitorState& state_;
    bool heardFromBoard_ = false;
};

}  // namespace

// The suffix " \\r\\n" is five printable bytes (blank, backslash, r, backslash, n), not CR LF.
void pollBoard(MonitorState& state) {
    if (state.link) reconnectIfDropped(*state.link, state.settings.reconnectWaitMs);
    ExchangeBuffers& b = state.buffers;
    PollRound round(state);
    state.board.versionText = round.exchange("Version \\r\\n", b.versionBuffer, 200);
    state.board.ipText = round.exchange("Getip \\r\\n", b.ipBuffer, 100);
    state.board.gatewayText = round.exchange("Getgw \\r\\n", b.gatewayBuffer, 100);
    state.board.maskText = round.exchange("Getmask \\r\\n", b.maskBuffer, 100);
    decodeRelayOutputs(round.exchange("Getstatus \\r\\n", b.statusBuffer, 200), state);
    decodeAnalog(round.exchange("GETADC 1 \\r\\n", b.adcBuffer, 100), state.analogs[0]);
    decodeAnalog(round.exchange("GETADC 2 \\r\\n", b.adcBuffer, 100), state.analogs[1]);
    decodeDigital(round.exchange("GETPORT 1 \\r\\n", b.portBuffer, 100), state.digitals[0]);
    decodeDigital(round.exchange("GETPORT 2 \\r\\n", b.portBuffer, 100), state.digitals[1]);
    round.dropSilentLink();
}

}  // namespace torvek
