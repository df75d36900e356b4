#pragma once
// One poll of the board: its exchanges in a fixed order, each decoded into the state. The
// table below is the poll's one description; everything that sends, fakes or measures a poll
// takes its commands, their order and their number from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/LinkOperations.h"
#include "board/ReplyDecoding.h"
#include "state/MonitorState.h"

namespace torvek {

// Whether a command's reply counts toward a complete poll: the values do, the board's texts not.
enum class StepRole { boardText, values };

// One exchange of the poll: the command as it goes out (the suffix " \\r\\n" is five printable
// bytes, blank backslash r backslash n, not CR LF), the most bytes its receive takes, the buffer
// it lands in (whose capacity the state's table gives), what its reply text is decoded into
// (false when the reply could not set its fields, which then keep their values), where the
// fields it decides note whether a usable reply came, and its role in judging the poll.
struct PollStep {
    std::string_view command;
    int maxBytes;
    ExchangeBuffer ExchangeBuffers::*buffer;
    bool (*decode)(std::string_view reply, MonitorState& state);
    void (*note)(MonitorState& state, LatestReply outcome);
    StepRole role;

    constexpr std::size_t capacity() const { return capacityOf(buffer); }
};

// Which fields each exchange decides, to note its outcome on them.
namespace pollnote {

template <std::size_t text>
void boardText(MonitorState& state, LatestReply outcome) {
    state.board.latestReplies[text] = outcome;
    if (outcome == LatestReply::received) state.board.anyTextReceived = 1;
}

inline void relayOutputs(MonitorState& state, LatestReply outcome) {
    for (std::size_t output = 0; output < 4; ++output)
        state.outputs[output].latestReply = outcome;
}

template <std::size_t input>
void analog(MonitorState& state, LatestReply outcome) {
    state.analogs[input].latestReply = outcome;
}

template <std::size_t input>
void digital(MonitorState& state, LatestReply outcome) {
    state.digitals[input].latestReply = outcome;
}

}  // namespace pollnote

// What each exchange's reply text is decoded into; true when it set its fields.
namespace polldecode {

// A board text is whatever came, unchanged.
template <Text BoardInfo::*text>
bool boardText(std::string_view reply, MonitorState& state) {
    (state.board.*text).assign(reply);
    return true;
}

template <std::size_t input>
bool analog(std::string_view reply, MonitorState& state) {
    return decodeAnalog(reply, state.analogs[input]);
}

template <std::size_t input>
bool digital(std::string_view reply, MonitorState& state) {
    return decodeDigital(reply, state.digitals[input]);
}

}  // namespace polldecode

// The size follows from the rows. The adc and port buffers serve two exchanges each.
inline constexpr std::array kPollSteps = std::to_array<PollStep>({
    {"Version \\r\\n", 200, &ExchangeBuffers::versionBuffer,
     polldecode::boardText<&BoardInfo::versionText>, pollnote::boardText<0>, StepRole::boardText},
    {"Getip \\r\\n", 100, &ExchangeBuffers::ipBuffer, polldecode::boardText<&BoardInfo::ipText>,
     pollnote::boardText<1>, StepRole::boardText},
    {"Getgw \\r\\n", 100, &ExchangeBuffers::gatewayBuffer,
     polldecode::boardText<&BoardInfo::gatewayText>, pollnote::boardText<2>, StepRole::boardText},
    {"Getmask \\r\\n", 100, &ExchangeBuffers::maskBuffer,
     polldecode::boardText<&BoardInfo::maskText>, pollnote::boardText<3>, StepRole::boardText},
    {"Getstatus \\r\\n", 200, &ExchangeBuffers::statusBuffer, decodeRelayOutputs,
     pollnote::relayOutputs, StepRole::values},
    {"GETADC 1 \\r\\n", 100, &ExchangeBuffers::adcBuffer, polldecode::analog<0>,
     pollnote::analog<0>, StepRole::values},
    {"GETADC 2 \\r\\n", 100, &ExchangeBuffers::adcBuffer, polldecode::analog<1>,
     pollnote::analog<1>, StepRole::values},
    {"GETPORT 1 \\r\\n", 100, &ExchangeBuffers::portBuffer, polldecode::digital<0>,
     pollnote::digital<0>, StepRole::values},
    {"GETPORT 2 \\r\\n", 100, &ExchangeBuffers::portBuffer, polldecode::digital<1>,
     pollnote::digital<1>, StepRole::values},
});

// Every receive fits its buffer, with the zero byte behind it.
constexpr bool receivesFitTheirBuffers() {
    for (const PollStep& step : kPollSteps)
        if (step.maxBytes <= 0 || static_cast<std::size_t>(step.maxBytes) > step.capacity())
            return false;
    return true;
}
static_assert(receivesFitTheirBuffers());

// An exchange replied when at least one byte came back, whatever the bytes; it failed when
// nothing came within the reply wait, the connection ended or failed, there was no link, or the
// job could not run at all.
enum class ExchangeOutcome { replied, failed };

// The reply texts of one poll and each exchange's outcome, in the table's order. Each text's
// room is reserved once for the most its exchange can take, so a poll allocates nothing: the
// replies of a poll run away from the window thread cross back in the same strings every time.
struct PollReplies {
    PollReplies();
    std::array<std::string, kPollSteps.size()> texts;
    std::array<ExchangeOutcome, kPollSteps.size()> outcomes;
    // Every exchange failed, its text empty: a poll that could not run.
    void failAll();
};

// The exchanges of a poll, touching nothing but the link, the buffers and the replies: a link
// the board dropped gets one attempt to open again first, and a poll that hears nothing at all
// from the board counts as a drop. Without a link every exchange fails at once.
void exchangePollCommands(std::optional<BoardLink>& link, ExchangeBuffers& buffers,
                          const ExchangeWaits& waits, PollReplies& replies);
// The replies that came decoded into the state; a failed exchange changes no value, and every
// field notes whether a usable reply came. The poll is judged complete, partial or silent.
void decodePollReplies(MonitorState& state, const PollReplies& replies);

// Both on the calling thread. The window shows the result through app's refreshDisplay.
void pollBoard(MonitorState& state);

}  // namespace torvek
