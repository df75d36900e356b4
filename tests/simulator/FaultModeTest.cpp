// Each fault mode as a client meets it on the wire, set through the typed API or the same
// control lines that the control port takes.
#include <gtest/gtest.h>

#include <ostream>

#include "simulator/BoardSimulator.h"
#include "simulator/ControlChannel.h"
#include "tests/simulator/SimTestClient.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::Received;
using test::SimTestClient;

// The command in the client's printable-suffix form.
constexpr std::string_view kGetStatus = "GETSTATUS \\r\\n";

class BoardSimFaults : public testing::Test {
protected:
    void SetUp() override { simulator.start(); }

    // Sends the line through the same function the control port uses and fails unless the answer
    // is ok.
    void control(const std::string& line) {
        ASSERT_EQ(executeControlLine(simulator, line), "ok\n") << line;
    }

    // Waits through eventually until the simulator has counted at least count commands, so a later
    // silence cannot be blamed on an unread command.
    bool commandsReach(std::uint64_t count) {
        return eventually([&] { return simulator.status().commandsReceived >= count; });
    }

    BoardSimulator simulator{SimulatorConfig{}};
};

TEST_F(BoardSimFaults, SilentReadsButNeverAnswers) {
    control("fault silent");
    SimTestClient client(simulator.port());
    client.send(kGetStatus);
    ASSERT_TRUE(commandsReach(1));
    EXPECT_TRUE(client.staysQuiet(200ms));
    // Turning the fault off restores replies on the same connection.
    control("fault none");
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
}

TEST_F(BoardSimFaults, CloseAfterAnswersThatManyThenCloses) {
    control("fault close-after 2");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    EXPECT_EQ(client.ask("GETPORT 2"), "0\r\n");
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
}

TEST_F(BoardSimFaults, CloseAfterCountsAgainForTheNextConnection) {
    control("fault close-after 1");
    // close-after counts again for each connection: every new client gets one answer before the
    // close.
    for (int connection = 0; connection < 2; ++connection) {
        SimTestClient client(simulator.port());
        EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
        EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
    }
}

TEST_F(BoardSimFaults, CloseAfterZeroClosesAtOnce) {
    control("fault close-after 0");
    SimTestClient client(simulator.port());
    // With 0 the connection closes before any command is answered.
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
}

TEST_F(BoardSimFaults, ResetAfterEndsWithAReset) {
    control("fault reset-after 0");
    SimTestClient client(simulator.port());
    // reset-after ends the connection with a reset instead of an orderly close.
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::reset);
}

TEST_F(BoardSimFaults, ResetAfterAnswersFirst) {
    control("fault reset-after 1");
    SimTestClient client(simulator.port());
    client.send(kGetStatus);
    const Received reply = client.receiveOnce();
    EXPECT_EQ(reply.bytes, "S00000000\r\n");
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::reset);
}

TEST_F(BoardSimFaults, SplitAnswersInTwoPieces) {
    control("fault split 1000");
    SimTestClient client(simulator.port());
    client.send(kGetStatus);
    // The 11-byte status reply arrives as two reads, split after five bytes.
    EXPECT_EQ(client.receiveOnce().bytes, "S0000");
    EXPECT_EQ(client.receiveOnce().bytes, "0000\r\n");
}

TEST_F(BoardSimFaults, DelayHoldsTheReplyBack) {
    control("fault delay 1000");
    SimTestClient client(simulator.port());
    client.send(kGetStatus);
    ASSERT_TRUE(commandsReach(1));
    // Nothing arrives within 100 ms, yet receiveLines still gets the reply once the delay has
    // passed.
    EXPECT_TRUE(client.staysQuiet(100ms));
    EXPECT_EQ(client.receiveLines(1), "S00000000\r\n");
}

TEST_F(BoardSimFaults, ChangingTheFaultLeavesQueuedRepliesInOrder) {
    control("fault delay 300");
    SimTestClient client(simulator.port());
    // This reply is queued under the delay; it must still come before the GETADC reply sent after
    // the fault is cleared.
    client.send("GETPORT 1 \\r\\n");
    ASSERT_TRUE(commandsReach(1));
    control("fault none");
    client.send("GETADC 1 \\r\\n");
    EXPECT_EQ(client.receiveLines(2), "0\r\n512\r\n");
}

// Reuses the fault fixture, with an int parameter as the reply length.
class BoardSimLongReplies : public BoardSimFaults, public testing::WithParamInterface<int> {};

TEST_P(BoardSimLongReplies, AnswerExactlyTheAskedLength) {
    const auto length = static_cast<std::size_t>(GetParam());
    control("fault long " + std::to_string(length));
    SimTestClient client(simulator.port());
    client.send(kGetStatus);
    // The reply is exactly length bytes: the normal answer, '#' padding, then CR LF, with nothing
    // after it.
    const std::string reply = client.receiveBytes(length);
    EXPECT_EQ(reply.size(), length);
    EXPECT_TRUE(reply.starts_with("S00000000"));
    EXPECT_TRUE(reply.ends_with("#\r\n"));
    EXPECT_TRUE(client.staysQuiet(50ms));
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimLongReplies, testing::Values(150, 1000));

struct ReplyBytesCase {
    const char* name;
    const char* controlText;  // as typed after "fault reply "
    std::string bytes;        // what the client must receive
};

void PrintTo(const ReplyBytesCase& reply, std::ostream* out) {
    *out << reply.name;
}

class BoardSimReplyBytes : public BoardSimFaults,
                           public testing::WithParamInterface<ReplyBytesCase> {};

TEST_P(BoardSimReplyBytes, AnswerEveryCommandWithTheseBytes) {
    control(std::string("fault reply ") + GetParam().controlText);
    SimTestClient client(simulator.port());
    for (const char* command : {"GETADC 1", "Version"}) {
        client.send(std::string(command) + " \\r\\n");
        EXPECT_EQ(client.receiveBytes(GetParam().bytes.size()), GetParam().bytes) << command;
    }
}

std::string allByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

// Each value as a lowercase \xNN escape; 4 characters plus the terminator fit in escape[5].
std::string allByteEscapes() {
    std::string text;
    for (int value = 0; value < 256; ++value) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", value);
        text += escape;
    }
    return text;
}

// Kept in a namespace-scope string so that the c_str pointer stored by the AllByteValues case
// stays valid.
const std::string kAllBytesEscaped = allByteEscapes();

INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimReplyBytes,
    testing::Values(ReplyBytesCase{"ZeroBytes", "\\x00\\x00\\x00\\x00", std::string(4, '\0')},
                    ReplyBytesCase{"AllByteValues", kAllBytesEscaped.c_str(), allByteValues()},
                    ReplyBytesCase{"ThirtyDigits", "123456789012345678901234567890\\r\\n",
                                   "123456789012345678901234567890\r\n"},
                    ReplyBytesCase{"HugeExponent", "1e400\\r\\n", "1e400\r\n"},
                    ReplyBytesCase{"NegativeFraction", "-0.1\\r\\n", "-0.1\r\n"},
                    ReplyBytesCase{"Hex", "$FFFF", "$FFFF"},
                    ReplyBytesCase{"Binary", "%101", "%101"},
                    ReplyBytesCase{"Markup", "<img src=x>", "<img src=x>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardSimFaults, UnsolicitedBytesArriveUnasked) {
    SimTestClient client(simulator.port());
    // Waits until the simulator reports a client, so the unsolicited bytes go to this connection.
    ASSERT_TRUE(eventually([&] { return simulator.status().clientConnected; }));
    control("fault unsolicited 1\\r\\n");
    EXPECT_EQ(client.receiveLines(1), "1\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");  // answering goes on as before
}

TEST_F(BoardSimFaults, UnsolicitedBytesWaitForTheNextClient) {
    // Sent while no client is connected; the bytes are held until the next client connects.
    simulator.sendUnsolicited("hello");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.receiveBytes(5), "hello");
}

TEST_F(BoardSimFaults, FaultShowsInStatus) {
    control("fault split 20");
    // The split fault is stored as its kind plus the value 20.
    EXPECT_EQ(simulator.status().fault, (Fault{FaultKind::split, 20, {}}));
}

}  // namespace
}  // namespace torvek::sim
