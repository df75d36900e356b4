// The simulated board's replies and state: every reply format the client decodes, the
// commands that change state, the display, and the error replies.
#include "simulator/board/BoardModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace torvek::sim {
namespace {

constexpr std::size_t kVersionLimit = 200;  // what the client reads for VERSION and GETSTATUS
constexpr std::size_t kOtherLimit = 100;    // and for everything else

// Counts CRLF pairs rather than lines of text, so a reply missing its final CRLF counts one fewer.
// Searching again from at + 2 skips the pair just found. For example, "a\r\nb\r\n" gives 2.
std::size_t countLines(const std::string& text) {
    std::size_t lines = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// Each test gets a fresh BoardModel. ask keeps only the reply's bytes, so a test that needs
// closeAfter calls handle itself.
class BoardSimModel : public testing::Test {
protected:
    std::string ask(std::string_view command) { return board.handle(command).bytes; }
    BoardModel board;
};

struct ReplyCase {
    const char* command;
    const char* reply;
};

void PrintTo(const ReplyCase& reply, std::ostream* out) {
    *out << reply.command;
}

class BoardSimReplies : public BoardSimModel, public testing::WithParamInterface<ReplyCase> {
protected:
    // Relays 1, 2, 4 and 8 are on, which the cases below read back as GETSTATUS "S10001011".
    // Inputs 1 and 4 are set, so GETPORT gives 1 for them and 0 for port 2.
    void SetUp() override {
        board.setRelay(1, true);
        board.setRelay(2, true);
        board.setRelay(4, true);
        board.setRelay(8, true);
        board.setInput(1, true);
        board.setInput(4, true);
        board.setAdc(1, 1023);
        board.setAdc(2, 0);
        board.setAdc(3, 7);
        board.state().ip = "10.1.2.3";
        board.state().mask = "255.255.0.0";
        board.state().gateway = "10.1.0.1";
    }
};

TEST_P(BoardSimReplies, AnswersAsTheClientDecodes) {
    EXPECT_EQ(ask(GetParam().command), GetParam().reply);
}

// Commands match whatever their case, and text after a known command is ignored. "GETSTATUSX" is
// still unknown, so a command word must end where the name does. GETADC takes channels 1 to 4
// only. Test names are built from the index because the commands contain spaces, which gtest does
// not allow in a test name.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimReplies,
    testing::Values(
        ReplyCase{"GETSTATUS", "S10001011\r\n"}, ReplyCase{"Getstatus", "S10001011\r\n"},
        ReplyCase{"getstatus whatever follows", "S10001011\r\n"}, ReplyCase{"GETADC 1", "1023\r\n"},
        ReplyCase{"GETADC 2", "0\r\n"}, ReplyCase{"getadc 3 and more", "7\r\n"},
        ReplyCase{"GETPORT 1", "1\r\n"}, ReplyCase{"GETPORT 2", "0\r\n"},
        ReplyCase{"GetPort 4", "1\r\n"}, ReplyCase{"Getip", "10.1.2.3\r\n"},
        ReplyCase{"Getmask", "255.255.0.0\r\n"}, ReplyCase{"Getgw", "10.1.0.1\r\n"},
        ReplyCase{"GETADC 0", "ERR bad argument\r\n"},
        ReplyCase{"GETADC 5", "ERR bad argument\r\n"}, ReplyCase{"GETADC", "ERR bad argument\r\n"},
        ReplyCase{"GETPORT x", "ERR bad argument\r\n"},
        ReplyCase{"GETSTATUSX", "ERR unknown command\r\n"},
        ReplyCase{"FOO", "ERR unknown command\r\n"}, ReplyCase{"", "ERR unknown command\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Version must be exactly three CRLF-ended lines, since the client reads it within the larger
// limit.
TEST_F(BoardSimModel, VersionIsThreeLines) {
    const std::string version = ask("Version");
    EXPECT_EQ(countLines(version), 3u);
    EXPECT_TRUE(version.ends_with("\r\n"));
    EXPECT_LE(version.size(), kVersionLimit);
}

TEST_F(BoardSimModel, HelpIsSeveralLinesWithinWhatTheConsoleReads) {
    const std::string help = ask("help");
    EXPECT_GE(countLines(help), 3u);
    EXPECT_TRUE(help.ends_with("\r\n"));
    EXPECT_LE(help.size(), kOtherLimit);
}

TEST_F(BoardSimModel, EveryReplyEndsInCrLfWithinTheClientsLimits) {
    // Each command goes through its accepting form, and NOPE covers the error reply. Only
    // GETSTATUS and VERSION get the 200-byte limit; every other reply must fit in 100.
    for (const char* command :
         {"GETSTATUS", "SETPORT 1.1", "GETPORT 1", "GETADC 1", "GETIP", "GETMASK", "GETGW",
          "SETIP 1.2.3.4", "SETMASK 255.0.0.0", "SETGW 1.2.3.1", "VERSION", "HELP", "INITLCD",
          "WRITELCD 1.x", "CLEARLCD", "RESET", "NOPE"}) {
        SCOPED_TRACE(command);
        const std::string reply = ask(command);
        EXPECT_TRUE(reply.ends_with("\r\n"));
        const bool large =
            std::string_view(command) == "GETSTATUS" || std::string_view(command) == "VERSION";
        EXPECT_LE(reply.size(), large ? kVersionLimit : kOtherLimit);
    }
}

struct SetPortCase {
    const char* command;
    const char* reply;
    const char* statusAfter;
};

void PrintTo(const SetPortCase& set, std::ostream* out) {
    *out << set.command;
}

class BoardSimSetPort : public BoardSimModel, public testing::WithParamInterface<SetPortCase> {};

TEST_P(BoardSimSetPort, SwitchesTheOutputThatGetstatusShows) {
    // Relay 2 is switched on first, so a refused command leaves "S00000010". The rightmost digit
    // is relay 1 and the leftmost is relay 8: "setport 8.1" gives S10000010. A port of 9 or 0, a
    // state other than 0 or 1, or a missing part is each refused.
    board.setRelay(2, true);
    EXPECT_EQ(ask(GetParam().command), GetParam().reply);
    EXPECT_EQ(ask("GETSTATUS"), GetParam().statusAfter);
}

INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimSetPort,
    testing::Values(SetPortCase{"SETPORT 1.1", "ACK\r\n", "S00000011\r\n"},
                    SetPortCase{"setport 8.1", "ACK\r\n", "S10000010\r\n"},
                    SetPortCase{"SETPORT 2.0", "ACK\r\n", "S00000000\r\n"},
                    SetPortCase{"SETPORT 9.1", "ERR bad argument\r\n", "S00000010\r\n"},
                    SetPortCase{"SETPORT 0.1", "ERR bad argument\r\n", "S00000010\r\n"},
                    SetPortCase{"SETPORT 1.2", "ERR bad argument\r\n", "S00000010\r\n"},
                    SetPortCase{"SETPORT 1", "ERR bad argument\r\n", "S00000010\r\n"},
                    SetPortCase{"SETPORT", "ERR bad argument\r\n", "S00000010\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// "1.2.3" has only three parts and the gateway argument is no address, so both are refused. The
// GET commands at the end show that the last accepted values stayed.
TEST_F(BoardSimModel, NetworkSettingsChangeOnlyToAddresses) {
    EXPECT_EQ(ask("SETIP 10.0.0.7"), "ACK\r\n");
    EXPECT_EQ(ask("Setmask 255.255.255.128"), "ACK\r\n");
    EXPECT_EQ(ask("SETGW 10.0.0.1"), "ACK\r\n");
    EXPECT_EQ(ask("SETIP 1.2.3"), "ERR bad argument\r\n");
    EXPECT_EQ(ask("SETGW <b>x</b>"), "ERR bad argument\r\n");
    EXPECT_EQ(ask("GETIP"), "10.0.0.7\r\n");
    EXPECT_EQ(ask("GETMASK"), "255.255.255.128\r\n");
    EXPECT_EQ(ask("GETGW"), "10.0.0.1\r\n");
}

TEST_F(BoardSimModel, DisplayKeepsTwoLinesOfSixteen) {
    EXPECT_EQ(ask("WRITELCD 1.Hello"), "ACK\r\n");
    EXPECT_EQ(ask("writelcd 2.  0123456789ABCDEFGH"), "ACK\r\n");
    EXPECT_EQ(board.state().lcd.line(1), "Hello           ");
    EXPECT_EQ(board.state().lcd.line(2), "  0123456789ABCD");
    EXPECT_EQ(ask("CLEARLCD 1"), "ACK\r\n");
    EXPECT_EQ(board.state().lcd.line(1), std::string(16, ' '));
    EXPECT_EQ(board.state().lcd.line(2), "  0123456789ABCD");
    EXPECT_EQ(ask("ClearLCD"), "ACK\r\n");
    EXPECT_EQ(board.state().lcd.line(2), std::string(16, ' '));
}

TEST_F(BoardSimModel, InitLcdClearsTheDisplay) {
    ask("WRITELCD 2.x");
    EXPECT_EQ(ask("INITLCD"), "ACK\r\n");
    EXPECT_EQ(board.state().lcd, LcdDisplay{});
}

TEST_F(BoardSimModel, BadDisplayArgumentsChangeNothing) {
    ask("WRITELCD 1.keep");
    const LcdDisplay before = board.state().lcd;
    for (const char* command :
         {"WRITELCD 3.x", "WRITELCD 0.x", "WRITELCD 1", "WRITELCD", "CLEARLCD 3", "CLEARLCD x"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ask(command), "ERR bad argument\r\n");
        EXPECT_EQ(board.state().lcd, before);
    }
}

// After RESET the state must equal a default BoardState except for the input and ADC value set
// before it. So relay 5, the address and the display go back to their defaults. Input 2 is
// inputOpen[1] and ADC 1 is adc[0]: the state counts from 0 where commands count from 1.
TEST_F(BoardSimModel, ResetRestoresDefaultsButKeepsTheInputsAndDropsTheConnection) {
    board.setInput(2, true);
    board.setAdc(1, 3);
    ask("SETPORT 5.1");
    ask("SETIP 10.9.9.9");
    ask("WRITELCD 1.x");
    const Reply reply = board.handle("RESET");
    EXPECT_EQ(reply.bytes, "ACK\r\n");
    EXPECT_TRUE(reply.closeAfter);
    BoardState expected;
    expected.inputOpen[1] = true;
    expected.adc[0] = 3;
    EXPECT_EQ(board.state(), expected);
}

// Out-of-range calls return false and leave the whole state as it was. Relays 0 and 9, input 5,
// ADC channel 0, and values -1 and 1024 are refused. Channel 4 with 1023 is accepted at the top of
// both ranges.
TEST_F(BoardSimModel, ControlSettersRefuseOutOfRange) {
    const BoardState before = board.state();
    EXPECT_FALSE(board.setRelay(0, true));
    EXPECT_FALSE(board.setRelay(9, true));
    EXPECT_FALSE(board.setInput(5, true));
    EXPECT_FALSE(board.setAdc(1, 1024));
    EXPECT_FALSE(board.setAdc(1, -1));
    EXPECT_FALSE(board.setAdc(0, 5));
    EXPECT_EQ(board.state(), before);
    EXPECT_TRUE(board.setAdc(4, 1023));
    EXPECT_EQ(ask("GETADC 4"), "1023\r\n");
}

}  // namespace
}  // namespace torvek::sim
