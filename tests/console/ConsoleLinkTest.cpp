// A typed command and the link's recovery: a command that gets no reply shows an empty one,
// nothing goes to a dropped link, a connection found gone closes it, a silent board keeps it,
// and stale bytes go before every command, the display block's too.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "tests/console/ConsoleFixture.h"

namespace torvek::test {
namespace {

const std::vector<std::string> kCommands = {"GETSTATUS", "WriteLCD 1.Hallo"};

bool linkOpen(const MonitorState& state) {
    return state.link && state.link->connection->isOpen();
}

// Commands typed one after another, each with what reaches the board when it is sent.
struct Typed {
    std::string command;
    std::string onWire;
};
const std::vector<Typed> kTyped = {
    {"GETSTATUS", "GETSTATUS \\r\\n"},
    {"GETIP", "GETIP \\r\\n"},
    {"WriteLCD 1.Hallo", "WriteLCD 1.Hallo" + std::string(1, '\0') + std::string(83, ' ')},
};

// A board that gives no reply, in every way it can; the link may or may not survive it.
struct NoReplyCase {
    const char* name;
    void (*arrange)(fake::FakeTransport& board, MonitorState& state);
    std::size_t commandsOnWire;  // how many of kTyped reach the board, from the first on
    bool linkStaysOpen;
};

void PrintTo(const NoReplyCase& c, std::ostream* os) {
    *os << c.name;
}

void answerEvery(fake::FakeTransport& board, fake::Reply reply) {
    board.script = [reply](const std::string&) { return fake::Answer{reply}; };
}

const NoReplyCase kNoReplyCases[] = {
    // The poll found the board gone before: nothing is sent any more.
    {"AlreadyDropped",
     [](fake::FakeTransport& board, MonitorState& state) {
         answerEvery(board, fake::Reply::of("OK"));
         closeBoardLink(*state.link);
     },
     0, false},
    {"SendFindsItGone",
     [](fake::FakeTransport& board, MonitorState&) {
         answerEvery(board, fake::Reply::of("OK"));
         board.sendOutcomes = {Sent::Outcome::connectionGone};
     },
     0, false},
    {"DrainFindsItClosed",
     [](fake::FakeTransport& board, MonitorState&) {
         answerEvery(board, fake::Reply::of("OK"));
         board.pending = {fake::Reply::closed()};
     },
     0, false},
    // The first command reaches the board; its reply finds the connection gone.
    {"ReplyFindsItClosed",
     [](fake::FakeTransport& board, MonitorState&) { answerEvery(board, fake::Reply::closed()); },
     1, false},
    {"ReplyFindsItReset",
     [](fake::FakeTransport& board, MonitorState&) { answerEvery(board, fake::Reply::failure()); },
     1, false},
    // A silent board is no drop: every command still goes out.
    {"SilentBoard",
     [](fake::FakeTransport& board, MonitorState&) {
         answerEvery(board, fake::Reply::waitEnded());
     },
     kTyped.size(), true},
};

class ConsoleWithoutAReply : public ConsoleTest,
                             public ::testing::WithParamInterface<NoReplyCase> {};

// Every command shows an empty reply line with the button usable again; what reached the wire
// and whether the link is still open tell a drop from a silent board.
TEST_P(ConsoleWithoutAReply, ShowsAnEmptyReplyAndSendsNothingOnceTheLinkIsGone) {
    const NoReplyCase& c = GetParam();
    c.arrange(board(), state);
    std::string expectedWire;
    for (std::size_t i = 0; i < kTyped.size(); ++i) {
        SCOPED_TRACE(kTyped[i].command);
        sendExpectingEmptyReply(kTyped[i].command);
        if (i < c.commandsOnWire) expectedWire += kTyped[i].onWire;
    }
    EXPECT_EQ(wire(), expectedWire);
    EXPECT_EQ(board().sent.size(), c.commandsOnWire);
    EXPECT_EQ(linkOpen(state), c.linkStaysOpen);
    EXPECT_EQ(board().closes, c.linkStaysOpen ? 0 : 1) << "closed once, and only when gone";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ConsoleWithoutAReply, ::testing::ValuesIn(kNoReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes left from an earlier command, a late reply say, must not stand in for this one's reply.
TEST_F(ConsoleTest, StaleBytesGoBeforeEveryKindOfCommand) {
    answerAlways({fake::Reply::of("OK")});
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        board().pending.push_back(fake::Reply::of("stale reply"));
        const std::size_t sentBefore = board().sent.size();
        type(command);
        sendConsoleCommand(state, fake.platform, control::console);
        EXPECT_EQ(state.replyText, "OK");
        EXPECT_EQ(board().sent.size(), sentBefore + 1);
        EXPECT_TRUE(board().pending.empty());
    }
    EXPECT_TRUE(linkOpen(state));
}

}  // namespace
}  // namespace torvek::test
