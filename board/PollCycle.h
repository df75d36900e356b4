#pragma once
// One poll of the board: nine exchanges in a fixed order, each decoded into the state. The
// table below is the poll's one description; everything that sends, fakes or measures a poll
// takes its commands from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/LinkOperations.h"
#include "state/MonitorState.h"

namespace torvek {

// One exchange of the poll: the command as it goes out (the suffix " \\r\\n" is five printable
// bytes, blank backslash r backslash n, not CR LF), the most bytes its receive takes, the buffer
// it lands in and what its reply text is decoded into.
struct PollStep {
    std::string_view command;
    int maxBytes;
    ExchangeBuffer ExchangeBuffers::*buffer;
    void (*decode)(std::string_view reply, MonitorState& state);
};

extern const std::array<PollStep, 9> kPollSteps;

// The reply texts of one poll, in the table's order. Each text's room is reserved once for
// the most its exchange can take, so a poll allocates nothing: the replies of a poll run away
// from the window thread cross back in the same strings every time.
struct PollReplies {
    PollReplies();
    std::array<std::string, kPollSteps.size()> texts;
};

// The exchanges of a poll, touching nothing but the link, the buffers and the replies: a link
// the board dropped gets one attempt to open again first, and a poll that hears nothing at all
// from the board counts as a drop. Without a link every exchange fails at once.
void exchangePollCommands(std::optional<BoardLink>& link, ExchangeBuffers& buffers,
                          const ExchangeWaits& waits, PollReplies& replies);
// The replies decoded into the state.
void decodePollReplies(MonitorState& state, const PollReplies& replies);

// Both on the calling thread. The window shows the result through app's refreshDisplay.
void pollBoard(MonitorState& state);

}  // namespace torvek
