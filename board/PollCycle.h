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
// it lands in, what its reply text is decoded into, and where the fields it decides note
// whether their reply came.
struct PollStep {
    std::string_view command;
    int maxBytes;
    ExchangeBuffer ExchangeBuffers::*buffer;
    void (*decode)(std::string_view reply, MonitorState& state);
    void (*note)(MonitorState& state, LatestReply outcome);
};

extern const std::array<PollStep, 9> kPollSteps;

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
// field notes what became of its reply. The board counts as silent when none came.
void decodePollReplies(MonitorState& state, const PollReplies& replies);

// Both on the calling thread. The window shows the result through app's refreshDisplay.
void pollBoard(MonitorState& state);

}  // namespace torvek
