// A typed command and the link's recovery: nothing goes to a dropped link, a connection found
// gone closes it, and stale bytes go before every command, the display block's too.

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

TEST_F(ConsoleTest, CommandToADroppedLinkShowsAnEmptyReplyAndSendsNothing) {
    answerAlways({fake::Reply::of("OK")});
    closeBoardLink(*state.link);
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        sendExpectingEmptyReply(command);
    }
    EXPECT_TRUE(board().sent.empty());
}

struct GoneCase {
    const char* name;
    void (*arrange)(fake::FakeTransport& board);
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleFindsTheConnectionGone : public ConsoleTest,
                                      public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ConsoleFindsTheConnectionGone, ClosesTheLinkAndShowsAnEmptyReply) {
    GetParam().arrange(board());
    sendExpectingEmptyReply("GETSTATUS");
    EXPECT_EQ(board().closes, 1);
    EXPECT_FALSE(linkOpen(state));
}

void answerEvery(fake::FakeTransport& board, fake::Reply reply) {
    board.script = [reply](const std::string&) { return fake::Answer{reply}; };
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConsoleFindsTheConnectionGone,
    ::testing::Values(
        GoneCase{"SendFindsItGone",
                 [](fake::FakeTransport& board) {
                     board.sendOutcomes = {Sent::Outcome::connectionGone};
                 }},
        GoneCase{"ReplyFindsItClosed",
                 [](fake::FakeTransport& board) { answerEvery(board, fake::Reply::closed()); }},
        GoneCase{"ReplyFindsItReset",
                 [](fake::FakeTransport& board) { answerEvery(board, fake::Reply::failure()); }},
        GoneCase{"DrainFindsItClosed",
                 [](fake::FakeTransport& board) { board.pending = {fake::Reply::closed()}; }}),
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
