#include "board/PollCycle.h"

#include "board/LinkOperations.h"
#include "board/ReplyDecoding.h"

namespace torvek {

namespace {

// Which fields each exchange decides, to note its outcome on them.
template <std::size_t text>
void noteBoardText(MonitorState& state, LatestReply outcome) {
    state.board.latestReplies[text] = outcome;
    if (outcome == LatestReply::received) state.board.anyTextReceived = 1;
}

void noteRelayOutputs(MonitorState& state, LatestReply outcome) {
    for (std::size_t output = 0; output < 4; ++output)
        state.outputs[output].latestReply = outcome;
}

template <std::size_t input>
void noteAnalog(MonitorState& state, LatestReply outcome) {
    state.analogs[input].latestReply = outcome;
}

template <std::size_t input>
void noteDigital(MonitorState& state, LatestReply outcome) {
    state.digitals[input].latestReply = outcome;
}

}  // namespace

const std::array<PollStep, 9> kPollSteps = {{
    {"Version \\r\\n", 200, &ExchangeBuffers::versionBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.versionText = reply; },
     noteBoardText<0>},
    {"Getip \\r\\n", 100, &ExchangeBuffers::ipBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.ipText = reply; },
     noteBoardText<1>},
    {"Getgw \\r\\n", 100, &ExchangeBuffers::gatewayBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.gatewayText = reply; },
     noteBoardText<2>},
    {"Getmask \\r\\n", 100, &ExchangeBuffers::maskBuffer,
     [](std::string_view reply, MonitorState& state) { state.board.maskText = reply; },
     noteBoardText<3>},
    {"Getstatus \\r\\n", 200, &ExchangeBuffers::statusBuffer, decodeRelayOutputs, noteRelayOutputs},
    {"GETADC 1 \\r\\n", 100, &ExchangeBuffers::adcBuffer,
     [](std::string_view reply, MonitorState& state) { decodeAnalog(reply, state.analogs[0]); },
     noteAnalog<0>},
    {"GETADC 2 \\r\\n", 100, &ExchangeBuffers::adcBuffer,
     [](std::string_view reply, MonitorState& state) { decodeAnalog(reply, state.analogs[1]); },
     noteAnalog<1>},
    {"GETPORT 1 \\r\\n", 100, &ExchangeBuffers::portBuffer,
     [](std::string_view reply, MonitorState& state) { decodeDigital(reply, state.digitals[0]); },
     noteDigital<0>},
    {"GETPORT 2 \\r\\n", 100, &ExchangeBuffers::portBuffer,
     [](std::string_view reply, MonitorState& state) { decodeDigital(reply, state.digitals[1]); },
     noteDigital<1>},
}};

PollReplies::PollReplies() {
    for (std::size_t i = 0; i < kPollSteps.size(); ++i)
        texts[i].reserve(static_cast<std::size_t>(kPollSteps[i].maxBytes));
    outcomes.fill(ExchangeOutcome::failed);
}

void PollReplies::failAll() {
    for (std::string& text : texts)
        text.clear();
    outcomes.fill(ExchangeOutcome::failed);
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
        replies.outcomes[i] = n > 0 ? ExchangeOutcome::replied : ExchangeOutcome::failed;
        assignReceivedText(replies.texts[i], buffer, n);
    }
    // A board whose power was cut sends no reset: a whole poll without one byte is taken as a
    // drop, so that later polls try a new connection instead of waiting out every reply.
    if (link && !heardFromBoard) closeBoardLink(*link);
}

void decodePollReplies(MonitorState& state, const PollReplies& replies) {
    bool anyReply = false;
    for (std::size_t i = 0; i < kPollSteps.size(); ++i) {
        const bool replied = replies.outcomes[i] == ExchangeOutcome::replied;
        if (replied) kPollSteps[i].decode(replies.texts[i], state);
        kPollSteps[i].note(state, replied ? LatestReply::received : LatestReply::missed);
        anyReply = anyReply || replied;
    }
    state.reach.silent = anyReply ? 0 : 1;
}

void pollBoard(MonitorState& state) {
    PollReplies replies;
    exchangePollCommands(state.link, state.buffers, exchangeWaitsOf(state.settings), replies);
    decodePollReplies(state, replies);
}

}  // namespace torvek
