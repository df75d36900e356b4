// The simulator as a real TCP server on 127.0.0.1: replies on the wire, commands cut across
// segments, state changed through the control API, one client at a time, and a clean stop.
#include "simulator/servers/BoardSimulator.h"

#include <gtest/gtest.h>

#include "tests/simulator/SimTestClient.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::Received;
using test::SimTestClient;

// Fixture that gives each test a fresh simulator with the default configuration and starts it in
// SetUp, so port() is already valid when the test body runs.
class BoardSimServer : public testing::Test {
protected:
    void SetUp() override { simulator.start(); }

    // The default SimulatorConfig needs no port; the first test shows that start picks a nonzero
    // one.
    BoardSimulator simulator{SimulatorConfig{}};
};

TEST_F(BoardSimServer, ListensOnAPortOfItsOwnChoosing) {
    EXPECT_NE(simulator.port(), 0);
}

TEST_F(BoardSimServer, AnswersTheClientsPollCommands) {
    // ADC 1 is set to the top value 1023 and ADC 2 to 0; the other tests read 512 from an
    // untouched ADC 1, so these replies come from the settings.
    simulator.setAdc(1, 1023);
    simulator.setAdc(2, 0);
    simulator.setInput(2, true);
    simulator.setRelay(1, true);
    SimTestClient client(simulator.port());
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(client.ask("Getip"), "192.168.1.90\r\n");
    // Only relay 1 is on, and it shows as the rightmost digit of the status word.
    EXPECT_EQ(client.ask("Getstatus"), "S00000001\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "1023\r\n");
    EXPECT_EQ(client.ask("GETADC 2"), "0\r\n");
    // Input 1 was left alone and reads 0, while input 2, set true above, reads 1.
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    EXPECT_EQ(client.ask("GETPORT 2"), "1\r\n");
    EXPECT_EQ(client.ask("NONSENSE"), "ERR unknown command\r\n");
    // Only the length of the version reply is checked against kVersionReply, not its text.
    EXPECT_EQ(client.ask("Version", 3).size(), kVersionReply.size());
}

TEST_F(BoardSimServer, ACommandCutAcrossSegmentsIsAnsweredOnceWhole) {
    SimTestClient client(simulator.port());
    // Running total of bytes sent, compared with the simulator's bytesReceived so that each piece
    // is known to have been read.
    std::uint64_t sent = 0;
    // Each piece is read by the simulator before the next is sent, so none arrives together.
    for (const std::string_view piece : {"GETAD", "C 1 \\r"}) {
        client.send(piece);
        sent += piece.size();
        // Once the simulator has read every byte sent so far, its command count must still be
        // zero, which proves a partial command is held and not answered.
        ASSERT_TRUE(eventually([&] { return simulator.status().bytesReceived >= sent; }));
        EXPECT_EQ(simulator.status().commandsReceived, 0u) << piece;
    }
    // This last piece completes the suffix, and only now is one command framed.
    client.send("\\n");
    EXPECT_EQ(client.receiveLines(1), "512\r\n");
    // A second answer would come before this one.
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    // There are exactly two commands, the split GETADC and the GETPORT, so the pieces were never
    // counted as commands of their own.
    EXPECT_EQ(simulator.status().commandsReceived, 2u);
}

TEST_F(BoardSimServer, TerminalLineEndsWorkToo) {
    SimTestClient client(simulator.port());
    // Real CR LF and a bare LF, as a terminal sends them, both end a command, and each reply still
    // ends in CR LF.
    client.send("getstatus\r\nGETPORT 1\n");
    EXPECT_EQ(client.receiveLines(2), "S00000000\r\n0\r\n");
}

TEST_F(BoardSimServer, SetportShowsInGetstatus) {
    SimTestClient client(simulator.port());
    // "3.1" switches relay 3 on, and the lowercase form works the same way.
    EXPECT_EQ(client.ask("SETPORT 3.1"), "ACK\r\n");
    EXPECT_EQ(client.ask("setport 8.1"), "ACK\r\n");
    // With relays 8 and 3 on the word is S10000100: the digits run from relay 8 on the left to
    // relay 1 on the right.
    EXPECT_EQ(client.ask("GETSTATUS"), "S10000100\r\n");
    // relayOn is zero-based, so index 2 is relay 3.
    EXPECT_TRUE(simulator.status().board.relayOn[2]);
}

TEST_F(BoardSimServer, InputChangedWhileConnectedShowsAtTheNextQuery) {
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    // A change made through the control API shows on the open connection without a reconnect.
    simulator.setInput(1, true);
    EXPECT_EQ(client.ask("GETPORT 1"), "1\r\n");
    simulator.setAdc(1, 77);
    EXPECT_EQ(client.ask("GETADC 1"), "77\r\n");
}

TEST_F(BoardSimServer, LcdBlockWritesTheDisplay) {
    SimTestClient client(simulator.port());
    std::string block = std::string("WriteLCD 2.Hallo Welt") + '\0';
    block.resize(100, ' ');
    // The block is sent as 40 bytes and then 60 bytes, so the framer must join them by length;
    // there is no line end to find.
    client.send(block.substr(0, 40));
    client.send(block.substr(40));
    EXPECT_EQ(client.receiveLines(1), "ACK\r\n");
    EXPECT_EQ(simulator.status().board.lcd.line(2), "Hallo Welt      ");
    EXPECT_EQ(client.ask("GETSTATUS"), "S00000000\r\n");  // the block's blanks were no command
}

TEST_F(BoardSimServer, ServesOneClientAtATime) {
    // Held by unique_ptr so that reset() can close the first connection at a chosen point.
    auto first = std::make_unique<SimTestClient>(simulator.port());
    EXPECT_EQ(first->ask("GETPORT 1"), "0\r\n");
    SimTestClient second(simulator.port());
    // This command waits in the socket while the first client is served.
    second.send("GETADC 1 \\r\\n");
    // The first is served on; the second is neither taken in nor read until it has gone.
    EXPECT_EQ(first->ask("GETPORT 2"), "0\r\n");
    // Still one accepted connection and only the first client's two commands, so the second client
    // has not been read.
    EXPECT_EQ(simulator.status().connectionsAccepted, 1u);
    EXPECT_EQ(simulator.status().commandsReceived, 2u);
    // Dropping the first client lets the simulator accept the second and answer the command it
    // queued.
    first.reset();
    EXPECT_EQ(second.receiveLines(1), "512\r\n");
    EXPECT_EQ(simulator.status().connectionsAccepted, 2u);
}

TEST_F(BoardSimServer, ResetAnswersThenDropsTheConnection) {
    SimTestClient client(simulator.port());
    client.send("RESET \\r\\n");
    EXPECT_EQ(client.receiveLines(1), "ACK\r\n");
    // An orderly close is expected here, whereas fault reset-after gives Received::Kind::reset.
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
}

TEST_F(BoardSimServer, StopEndsTheConnectionAndFreesThePort) {
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    // The port is saved before stop so it can be probed once nothing should listen there.
    const std::uint16_t port = simulator.port();
    simulator.stop();
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
    // A new client to the old port cannot connect, so the listener is gone.
    EXPECT_FALSE(SimTestClient(port).connected());
}

TEST_F(BoardSimServer, ClientLeavingMidReplyDoesNotDisturbTheNext) {
    // A delay fault with value 100, so the reply is still pending when the client leaves at the
    // end of the block.
    simulator.setFault(Fault{FaultKind::delay, 100, {}});
    {
        SimTestClient leaving(simulator.port());
        leaving.send("GETSTATUS \\r\\n");
    }
    // The fault is cleared so that the next client is answered at once.
    simulator.setFault(Fault{});
    SimTestClient next(simulator.port());
    EXPECT_EQ(next.ask("GETPORT 1"), "0\r\n");
}

TEST_F(BoardSimServer, AnswersEverythingAClientSentBeforeItStoppedSending) {
    SimTestClient client(simulator.port());
    client.send("GETPORT 1 \\r\\nGETADC 1 \\r\\n");
    // Even after the client stops sending, both queued commands are answered before the simulator
    // closes.
    client.finishSending();
    EXPECT_EQ(client.receiveLines(2), "0\r\n512\r\n");
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
}

TEST_F(BoardSimServer, AClientThatDoesNotReadGetsEveryReplyLaterInOrder) {
    constexpr int kCommands = 40;
    constexpr std::size_t kReplyLength = 100000;  // 4 MB in all, more than is ever held at once
    simulator.setFault(Fault{FaultKind::longReply, kReplyLength, {}});
    SimTestClient client(simulator.port());
    std::string commands;
    for (int i = 0; i < kCommands; ++i)
        commands += "GETADC 1 \\r\\n";
    client.send(commands);
    // Reads all 40 replies, 40 × 100000 = 4,000,000 bytes, within 60 s; the client sends every
    // command before it reads anything.
    const std::string replies = client.receiveBytes(kCommands * kReplyLength, 60000ms);
    ASSERT_EQ(replies.size(), kCommands * kReplyLength);
    for (int i = 0; i < kCommands; ++i) {
        // Each reply starts with the normal answer 512 followed by '#' padding, so checking every
        // 100000-byte offset shows order and length together.
        EXPECT_EQ(replies.substr(i * kReplyLength, 4), "512#") << i;
    }
    EXPECT_EQ(simulator.status().commandsReceived, static_cast<std::uint64_t>(kCommands));
}

TEST(BoardSimConfig, RefusesANonLoopbackAddress) {
    // Only host is set; the constructor accepts it and the error comes from start.
    BoardSimulator simulator(SimulatorConfig{.host = "10.11.12.13"});
    EXPECT_THROW(simulator.start(), std::runtime_error);
}

}  // namespace
}  // namespace torvek::sim
