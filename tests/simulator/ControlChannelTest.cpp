// The control language in-process, over the control port, and through the --tell client.
#include "simulator/control/ControlChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>

#include "simulator/control/TellClient.h"
#include "simulator/servers/ControlServer.h"
#include "tests/simulator/SimTestClient.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;
using test::SimTestClient;

// One control line, whether it must be answered exactly "ok\n", and a predicate that must hold on
// the status afterwards.
struct ControlCase {
    const char* line;
    bool ok;
    std::function<bool(const SimulatorStatus&)> effect;  // holds afterwards
};

void PrintTo(const ControlCase& control, std::ostream* out) {
    *out << control.line;
}

// True when the board, the fault and the one-shot list all equal their defaults; it serves both
// for failing lines and for lines that set a value that is already the default.
bool unchanged(const SimulatorStatus& status) {
    return status.board == BoardState{} && status.fault == Fault{} && status.oneShots.empty();
}

class BoardSimControlLines : public testing::TestWithParam<ControlCase> {
protected:
    // The simulator is never started, because executeControlLine works on its state alone.
    BoardSimulator simulator{SimulatorConfig{}};
};

TEST_P(BoardSimControlLines, ChangeTheBoardOrSayWhyNot) {
    const std::string answer = executeControlLine(simulator, GetParam().line);
    // Success means exactly "ok\n", and any other answer counts as a failure.
    EXPECT_EQ(answer == "ok\n", GetParam().ok) << answer;
    if (!GetParam().ok) {
        // Every failure begins with "error: " and, like success, ends in a newline.
        EXPECT_TRUE(answer.starts_with("error: ")) << answer;
    }
    EXPECT_TRUE(answer.ends_with("\n"));
    EXPECT_TRUE(GetParam().effect(simulator.status()));
}

// Channel numbers map to zero-based indexes (input 2 to inputOpen[1], adc 3 to adc[2], relay 8 to
// relayOn[7]), a trailing CR is accepted and keywords match in any case. Out-of-range channels,
// ADC values outside 0-1023 (an overflowing number among them), missing or extra words, an unknown
// command in a mute list and an empty line all fail and change nothing. Cases are named Case plus
// their index.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimControlLines,
    testing::Values(
        ControlCase{"input 2 open", true, [](auto& s) { return s.board.inputOpen[1]; }},
        ControlCase{"INPUT 4 open\r", true, [](auto& s) { return s.board.inputOpen[3]; }},
        ControlCase{"input 1 closed", true, unchanged},
        ControlCase{"adc 3 1023", true, [](auto& s) { return s.board.adc[2] == 1023; }},
        ControlCase{"adc 1 0", true, [](auto& s) { return s.board.adc[0] == 0; }},
        ControlCase{"relay 8 on", true, [](auto& s) { return s.board.relayOn[7]; }},
        ControlCase{"fault delay 5", true,
                    [](auto& s) {
                        return s.fault == Fault{FaultKind::delay, 5, {}};
                    }},
        ControlCase{"fault mute GETPORT 1, getadc 2", true,
                    [](auto& s) {
                        // The mute list is split at commas, and each command is kept as it was
                        // written, case included.
                        return s.fault == Fault{FaultKind::mute, 0, {}, {"GETPORT 1", "getadc 2"}};
                    }},
        ControlCase{"fault reply <b>\\x00", true,
                    [](auto& s) { return s.fault.bytes == std::string("<b>\0", 4); }},
        ControlCase{
            "once late 5 GETPORT 1", true,
            [](auto& s) {
                // once late stores a one-shot holding the delay and the command it applies to.
                return s.oneShots == std::vector<OneShot>{{OneShotKind::late, 5, {}, "GETPORT 1"}};
            }},
        ControlCase{"ONCE extra \\x00 GETADC 1", true,
                    [](auto& s) {
                        // The escape \x00 becomes a single zero byte in the one-shot's bytes.
                        return s.oneShots ==
                               std::vector<OneShot>{{OneShotKind::extra, 0, {"\0", 1}, "GETADC 1"}};
                    }},
        ControlCase{"once none", true, unchanged}, ControlCase{"input 5 open", false, unchanged},
        ControlCase{"input 1 ajar", false, unchanged}, ControlCase{"input 1", false, unchanged},
        ControlCase{"input 1 open extra", false, unchanged},
        ControlCase{"adc 1 1024", false, unchanged}, ControlCase{"adc 1 -1", false, unchanged},
        ControlCase{"adc 1 99999999999999999999999", false, unchanged},
        ControlCase{"relay 9 on", false, unchanged}, ControlCase{"relay 1 maybe", false, unchanged},
        ControlCase{"fault", false, unchanged}, ControlCase{"fault delay x", false, unchanged},
        ControlCase{"fault mute", false, unchanged},
        ControlCase{"fault mute GETPORT 1, GETPROT 2", false, unchanged},
        ControlCase{"once", false, unchanged}, ControlCase{"once late 5", false, unchanged},
        ControlCase{"once mute now", false, unchanged}, ControlCase{"status now", false, unchanged},
        ControlCase{"jump", false, unchanged}, ControlCase{"", false, unchanged}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BoardSimControl, StatusShowsTheWholeBoard) {
    // Never started, so the status shows no client and zero commands.
    BoardSimulator simulator{SimulatorConfig{}};
    simulator.setRelay(3, true);
    simulator.setRelay(8, true);
    simulator.setInput(1, true);
    simulator.setAdc(2, 7);
    simulator.setFault(Fault{FaultKind::reply, 0, std::string("1\0", 2)});
    const std::string status = executeControlLine(simulator, "status");
    // Relays 3 and 8 give 10000100 with relay 8 leftmost; ADC 2 is 7 while the others keep 512, 0
    // and 1023; the reply bytes are shown with the zero escaped.
    for (const char* line :
         {"outputs 8..1: 10000100\n", "inputs 1..4: open closed closed closed\n",
          "adc 1..4: 512 7 0 1023\n", "ip: 192.168.1.90\n", "mask: 255.255.255.0\n",
          "gw: 192.168.1.1\n", "lcd 1: \"                \"\n", "fault: reply 1\\x00\n",
          "client: none\n", "commands: 0\n"}) {
        EXPECT_NE(status.find(line), std::string::npos) << line << " in\n" << status;
    }
    // The listing ends with ok on its own line, like any successful control line.
    EXPECT_TRUE(status.ends_with("\nok\n"));
}

TEST(BoardSimControl, StatusEscapesUnprintableDisplayBytes) {
    BoardSimulator simulator{SimulatorConfig{}};
    simulator.start();
    SimTestClient client(simulator.port());
    // The tab and byte 0x01 are written to the display unchanged.
    client.send("WRITELCD 1.a\tb\x01\n");
    EXPECT_EQ(client.receiveLines(1), "ACK\r\n");
    const std::string status = executeControlLine(simulator, "status");
    // Status escapes them as \x09 and \x01; each takes one display column, leaving 12 blanks of
    // the 16.
    EXPECT_NE(status.find("lcd 1: \"a\\x09b\\x01            \"\n"), std::string::npos) << status;
}

TEST(BoardSimControl, HelpListsEveryControl) {
    BoardSimulator simulator{SimulatorConfig{}};
    const std::string help = executeControlLine(simulator, "help");
    // Every fault and one-shot mode must be named in the help text.
    for (const char* word : {"status",
                             "input",
                             "adc",
                             "relay",
                             "silent",
                             "delay",
                             "close-after",
                             "reset-after",
                             "split",
                             "long",
                             "reply",
                             "unsolicited",
                             "fault mute",
                             "once late",
                             "once split",
                             "once extra",
                             "once close-after",
                             "once reset-after",
                             "once mute",
                             "once refuse",
                             "once ignore",
                             "once none"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // One line per mode, its arguments named, what it does in the second column.
    for (const char* line : {
             "\n  fault none               answer like the board\n",
             "\n  fault reply BYTES        answer every command with BYTES\n",
             "\n  once late MS COMMAND     answer the next COMMAND MS milliseconds after it came\n",
             "\n  once extra BYTES COMMAND follow the next reply to COMMAND at once with BYTES\n",
             "\n  once none                forget every pending one-shot\n  help ",
         }) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(help.ends_with("ok\n"));
}

// Fixture pairing a board simulator with a ControlServer on port 0 whose handler passes each line
// to executeControlLine for that simulator; SetUp starts both.
class BoardSimControlPort : public testing::Test {
protected:
    void SetUp() override {
        simulator.start();
        server.start();
    }

    BoardSimulator simulator{SimulatorConfig{}};
    // Declared after simulator, so the simulator already exists when the lambda uses it through
    // this, and members are destroyed in reverse order, the server first.
    ControlServer server{
        0, [this](std::string_view line) { return executeControlLine(simulator, line); }};
};

TEST_F(BoardSimControlPort, AnswersEachLineInTurn) {
    SimTestClient client(server.port());
    ASSERT_TRUE(client.connected());
    // The empty middle line gets no answer, so only two answers come back, in order.
    client.send("input 3 open\n\nrelay 9 on\r\n");
    const std::string expected = "ok\nerror: usage: relay N on|off (N 1-8)\n";
    EXPECT_EQ(client.receiveBytes(expected.size()), expected);
    EXPECT_TRUE(simulator.status().board.inputOpen[2]);
}

TEST_F(BoardSimControlPort, RefusesAnOverlongLine) {
    SimTestClient client(server.port());
    client.send(std::string(kMaxControlLine + 100, 'x'));
    const std::string expected = "error: line too long\n";
    EXPECT_EQ(client.receiveBytes(expected.size()), expected);
    EXPECT_EQ(client.receiveOnce().kind, test::Received::Kind::closed);
}

TEST_F(BoardSimControlPort, TellPrintsTheAnswerAndReportsSuccess) {
    std::ostringstream out;
    std::ostringstream err;
    // tellSimulator returns 0 for an ok answer and writes the answer to out.
    EXPECT_EQ(tellSimulator(server.port(), "adc 2 300", out, err), 0);
    EXPECT_EQ(out.str(), "ok\n");
    EXPECT_EQ(simulator.status().board.adc[1], 300);
    // out is not cleared, so the status text follows the first "ok\n", and find still locates the
    // ADC row showing 300.
    EXPECT_EQ(tellSimulator(server.port(), "status", out, err), 0);
    EXPECT_NE(out.str().find("adc 1..4: 512 300 0 1023\n"), std::string::npos);
}

TEST_F(BoardSimControlPort, TellReportsAnErrorAnswer) {
    std::ostringstream out;
    std::ostringstream err;
    // An error answer gives 1 and still goes to out, not to err.
    EXPECT_EQ(tellSimulator(server.port(), "fault sometimes", out, err), 1);
    EXPECT_TRUE(out.str().starts_with("error: unknown fault"));
}

TEST(BoardSimTell, ReportsAMissingSimulator) {
    // Listening on port 0 finds a free port, and the listener closes at the end of the block so
    // nothing listens there.
    std::uint16_t freePort = 0;
    {
        const net::FileDescriptor probe = net::listenTcp("127.0.0.1", 0, false);
        freePort = net::localPort(probe.get());
    }
    std::ostringstream out;
    std::ostringstream err;
    // With nothing listening the result is 1, out stays empty and the reason goes to err.
    EXPECT_EQ(tellSimulator(freePort, "status", out, err), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("no simulator control port"), std::string::npos);
}

}  // namespace
}  // namespace torvek::sim
