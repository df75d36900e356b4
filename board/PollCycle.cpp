#include "board/PollCycle.h"

#include "board/LinkOperations.h"

namespace torvek {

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
    bool everyValueSet = true;
    for (std::size_t i = 0; i < kPollSteps.size(); ++i) {
        const PollStep& step = kPollSteps[i];
        const bool replied = replies.outcomes[i] == ExchangeOutcome::replied;
        const bool usable = replied && step.decode(replies.texts[i], state);
        step.note(state, usable ? LatestReply::received : LatestReply::missed);
        anyReply = anyReply || replied;
        if (step.role == StepRole::values && !usable) everyValueSet = false;
    }
    state.reach.latestPoll = !anyReply       ? PollAnswer::silent
                             : everyValueSet ? PollAnswer::complete
                                             : PollAnswer::partial;
}

void pollBoard(MonitorState& state) {
    PollReplies replies;
    exchangePollCommands(state.link, state.buffers, exchangeWaitsOf(state.settings), replies);
    decodePollReplies(state, replies);
}

}  // namespace torvek
