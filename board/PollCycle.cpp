#include "board/PollCycle.h"

#include "board/LinkOperations.h"
#include "board/ReplyDecoding.h"

namespace torvek {

const std::array<PollStep, 9> kPollSteps = {{
    {"Version \\r\\n", 200, &ExchangeBuffers::versionBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.versionText = reply; }},
    {"Getip \\r\\n", 100, &ExchangeBuffers::ipBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.ipText = reply; }},
    {"Getgw \\r\\n", 100, &ExchangeBuffers::gatewayBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.gatewayText = reply; }},
    {"Getmask \\r\\n", 100, &ExchangeBuffers::maskBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.maskText = reply; }},
    {"Getstatus \\r\\n", 200, &ExchangeBuffers::statusBuffer, decodeRelayOutputs},
    {"GETADC 1 \\r\\n", 100, &ExchangeBuffers::adcBuffer,
     [](std::string_view reply, MonitorState& state) { decodeAnalog(reply, state.analogs[0]); }},
    {"GETADC 2 \\r\\n", 100, &ExchangeBuffers::adcBuffer,
     [](std::string_view reply, MonitorState& state) { decodeAnalog(reply, state.analogs[1]); }},
    {"GETPORT 1 \\r\\n", 100, &ExchangeBuffers::portBuffer,
     [](std::string_view reply, MonitorState& state) { decodeDigital(reply, state.digitals[0]); }},
    {"GETPORT 2 \\r\\n", 100, &ExchangeBuffers::portBuffer,
     [](std::string_view reply, MonitorState& state) { decodeDigital(reply, state.digitals[1]); }},
}};

PollReplies::PollReplies() {
    for (std::size_t i = 0; i < kPollSteps.size(); ++i)
        texts[i].reserve(static_cast<std::size_t>(kPollSteps[i].maxBytes));
}

// The adc and port buffers serve two exchanges each, so each reply is taken out as text before
// the next exchange can write over it.
void exchangePollCommands(std::optional<BoardLink>& link, ExchangeBuffers& buffers,
                          const ExchangeWaits& waits, PollReplies& replies) {
    if (link) reconnectIfDropped(*link, waits.reconnectWaitMs);
    bool heardFromBoard = false;
    for (std::size_t i = 0; i < kPollSteps.size(); ++i) {
        const PollStep& step = kPollSteps[i];
        ExchangeBuffer& buffer = buffers.*step.buffer;
        const int n =
            link ? exchangeWithBoard(*link, step.command, buffer, step.maxBytes, waits) : -1;
        heardFromBoard = heardFromBoard || n > 0;
        assignReceivedText(replies.texts[i], buffer, n);
    }
    // A board whose power was cut sends no reset: a whole poll without one byte is taken as a
    // drop, so that later polls try a new connection instead of waiting out every reply.
    if (link && !heardFromBoard) closeBoardLink(*link);
}

void decodePollReplies(MonitorState& state, const PollReplies& replies) {
    for (std::size_t i = 0; i < kPollSteps.size(); ++i)
        kPollSteps[i].decode(replies.texts[i], state);
}

void pollBoard(MonitorState& state) {
    PollReplies replies;
    exchangePollCommands(state.link, state.buffers, exchangeWaitsOf(state.settings), replies);
    decodePollReplies(state, replies);
}

}  // namespace torvek
