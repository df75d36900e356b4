// Each fault mode and each one-shot as a client meets it on the wire, set with the same control
// lines that the control port takes. What must not happen is shown by an end that would have
// come after it (the next reply, the end of the connection, the kernel sending a connection
// request again), never by a quiet while; a wait is only ever asserted from below.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <ostream>

#include "simulator/control/ControlChannel.h"
#include "simulator/servers/BoardSimulator.h"
#include "tests/simulator/SimTestClient.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::Received;
using test::SimTestClient;
using Clock = std::chrono::steady_clock;

// Far longer than any test waits: a reply held this long has not come.
constexpr std::uint32_t kTenMinutesMs = 600000;

std::chrono::milliseconds since(Clock::time_point start) {
    // duration_cast truncates toward zero, so the elapsed time is never rounded up. A check such
    // as since(start) >= 300ms therefore cannot pass early.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Each test gets a fresh simulator with the default configuration, started in SetUp, and drives it
// through control lines while clients connect to port().
class BoardSimModes : public testing::Test {
protected:
    void SetUp() override { simulator.start(); }

    void control(const std::string& line) {
        // This is the same entry point the control port uses, and anything but "ok\n" fails the
        // check. An ASSERT inside a helper returns only from the helper, so the test itself goes
        // on.
        ASSERT_EQ(executeControlLine(simulator, line), "ok\n") << line;
    }

    // The "once ..." lines of status, in order.
    std::vector<std::string> pendingLines() {
        std::vector<std::string> lines;
        // Rebuilds each pending one-shot's line as status prints it, so tests can compare exact
        // text in queue order.
        for (const OneShot& once : simulator.status().oneShots)
            lines.push_back("once " + describeOneShot(once));
        return lines;
    }

    bool nothingPending() {
        // Status changes on the simulator's own threads after a client's bytes arrive, so each of
        // these checks polls through eventually instead of reading status once.
        return eventually([&] { return simulator.status().oneShots.empty(); });
    }

    bool clientConnected() {
        return eventually([&] { return simulator.status().clientConnected; });
    }

    bool commandsReach(std::uint64_t count) {
        // Uses >= so that a command that arrives later does not hide that the count was reached.
        return eventually([&] { return simulator.status().commandsReceived >= count; });
    }

    BoardSimulator simulator{SimulatorConfig{}};
};

// --- Fault modes ---

TEST_F(BoardSimModes, SilentReadsButNeverAnswers) {
    // Once commandsReach(1) holds, the board has read GETSTATUS while silent. Any reply planned
    // for it would already be queued ahead of the GETPORT reply.
    control("fault silent");
    SimTestClient client(simulator.port());
    client.send("GETSTATUS \\r\\n");
    ASSERT_TRUE(commandsReach(1));
    control("fault none");
    // A reply to GETSTATUS would have come before this one.
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
}

TEST_F(BoardSimModes, MuteLeavesOutOnlyTheNamedReplies) {
    // With input 2 open, GETPORT 2 answers 1. GETPORT 1 and "GetAdc 2" are muted (case does not
    // matter), so the two lines that arrive are 512 from GETADC 1 and then 1.
    control("input 2 open");
    control("fault mute GETPORT 1, getadc 2");
    SimTestClient client(simulator.port());
    // Each muted reply would have come before the next one that is answered.
    client.send("GETPORT 1 \\r\\nGETADC 1 \\r\\nGetAdc 2 \\r\\nGETPORT 2 \\r\\n");
    EXPECT_EQ(client.receiveLines(2), "512\r\n1\r\n");
    client.send("getport 1 \\r\\n");
    ASSERT_TRUE(commandsReach(5));
    // Waiting for five commands first means that a reply to the muted "getport 1" would arrive
    // before the 1023.
    EXPECT_EQ(client.ask("GETADC 4"), "1023\r\n");
    EXPECT_EQ(client.ask("GETSTATUS"), "S00000000\r\n");
}

TEST_F(BoardSimModes, MutedCommandsStillAct) {
    // A bare command name mutes that command with any argument. Muted commands still act: SETPORT
    // 3.1 changes the status, and RESET ends the connection without sending its ACK and leaves the
    // next connection with a cleared status.
    control("fault mute SETPORT, RESET");
    {
        SimTestClient client(simulator.port());
        client.send("SETPORT 3.1 \\r\\n");
        ASSERT_TRUE(commandsReach(1));
        EXPECT_EQ(client.ask("GETSTATUS"), "S00000100\r\n");  // no ACK came before it
        client.send("RESET \\r\\n");
        const Received end = client.receiveUntilEnd();
        EXPECT_EQ(end.kind, Received::Kind::closed);
        EXPECT_EQ(end.bytes, "");
    }
    SimTestClient next(simulator.port());
    EXPECT_EQ(next.ask("GETSTATUS"), "S00000000\r\n");
}

class BoardSimMuteEnds : public BoardSimModes,
                         public testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(BoardSimMuteEnds, WhenAnotherModeIsSet) {
    // GETPORT 1 is read while muted, and then the new mode replaces mute rather than adding to it.
    // For example, "fault long 4" pads "0\r\n" to "0#\r\n", and muting GETPORT 2 leaves GETPORT 1
    // answered.
    control("fault mute GETPORT 1");
    SimTestClient client(simulator.port());
    client.send("GETPORT 1 \\r\\n");
    ASSERT_TRUE(commandsReach(1));
    control(GetParam().first);
    EXPECT_EQ(client.ask("GETPORT 1"), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimMuteEnds,
                         testing::Values(std::pair("fault none", "0\r\n"),
                                         std::pair("fault long 4", "0#\r\n"),
                                         std::pair("fault mute GETPORT 2", "0\r\n")),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BoardSimModes, DelayHoldsEveryReplyBack) {
    // The second round shows that every reply is delayed, not only the first one on the
    // connection.
    control("fault delay 300");
    SimTestClient client(simulator.port());
    for (int round = 0; round < 2; ++round) {
        const auto start = Clock::now();
        EXPECT_EQ(client.ask("GETSTATUS"), "S00000000\r\n") << round;
        EXPECT_GE(since(start), 300ms) << round;  // however busy the machine, never early
    }
}

TEST_F(BoardSimModes, ChangingTheFaultLeavesQueuedRepliesInOrder) {
    // GETPORT 1 is planned with the 300 ms delay, and GETADC 1 is planned with none. The undelayed
    // reply still waits behind the queued one, so 0 arrives before 512.
    control("fault delay 300");
    SimTestClient client(simulator.port());
    client.send("GETPORT 1 \\r\\n");
    ASSERT_TRUE(commandsReach(1));
    control("fault none");
    client.send("GETADC 1 \\r\\n");
    EXPECT_EQ(client.receiveLines(2), "0\r\n512\r\n");
}

class BoardSimLongReplies : public BoardSimModes, public testing::WithParamInterface<int> {};

TEST_P(BoardSimLongReplies, AnswerExactlyTheAskedLength) {
    // Both lengths are well above the 11-byte reply, so the reply is padded and ends in "#\r\n".
    // receiveBytes reads exactly that many bytes.
    const auto length = static_cast<std::size_t>(GetParam());
    control("fault long " + std::to_string(length));
    SimTestClient client(simulator.port());
    client.send("GETSTATUS \\r\\n");
    const std::string reply = client.receiveBytes(length);
    EXPECT_EQ(reply.size(), length);
    EXPECT_TRUE(reply.starts_with("S00000000"));
    EXPECT_TRUE(reply.ends_with("#\r\n"));
    control("fault none");
    // Any byte beyond the length would have come before this reply.
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimLongReplies, testing::Values(150, 1000));

// Reply texts a client might misread as numbers or markup, together with the bytes they decode to.
struct ReplyBytesCase {
    const char* name;
    const char* controlText;  // as typed after "fault reply "
    std::string bytes;        // what the client must receive
};

void PrintTo(const ReplyBytesCase& reply, std::ostream* out) {
    *out << reply.name;
}

class BoardSimReplyBytes : public BoardSimModes,
                           public testing::WithParamInterface<ReplyBytesCase> {};

TEST_P(BoardSimReplyBytes, AnswerEveryCommandWithTheseBytes) {
    control(std::string("fault reply ") + GetParam().controlText);
    SimTestClient client(simulator.port());
    // Two different commands receive the same bytes, which shows that the reply replaces each
    // command's own answer.
    for (const char* command : {"GETADC 1", "Version"}) {
        client.send(std::string(command) + " \\r\\n");
        EXPECT_EQ(client.receiveBytes(GetParam().bytes.size()), GetParam().bytes) << command;
    }
}

// Each byte value from 0 to 255 once, in ascending order, matching the escapes built below.
std::string allByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string allByteEscapes() {
    std::string text;
    for (int value = 0; value < 256; ++value) {
        char escape[5];
        // Each escape is written as a backslash, x, two lowercase hex digits and a NUL, which
        // exactly fills the 5-byte buffer. All 256 escapes make 1024 characters of control text.
        std::snprintf(escape, sizeof escape, "\\x%02x", value);
        text += escape;
    }
    return text;
}

// A global because the case keeps only its c_str() pointer, which must stay valid while the cases
// run.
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

TEST_F(BoardSimModes, UnsolicitedBytesArriveUnasked) {
    SimTestClient client(simulator.port());
    // Waiting for the connection matters because bytes sent with no client connected are kept for
    // the next client, as the following test shows.
    ASSERT_TRUE(clientConnected());
    control("fault unsolicited 1\\r\\n");
    EXPECT_EQ(client.receiveLines(1), "1\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");  // answering goes on as before
}

TEST_F(BoardSimModes, UnsolicitedBytesWaitForTheNextClient) {
    // Sent before any client exists, the bytes wait and are the first thing the next client
    // receives.
    simulator.sendUnsolicited("hello");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.receiveBytes(5), "hello");
}

TEST_F(BoardSimModes, FaultShowsInStatus) {
    control("fault split 20");
    // The numeric field of a split fault holds its wait in ms.
    EXPECT_EQ(simulator.status().fault, (Fault{FaultKind::split, 20, {}}));
    // The status line shows the mute list with blanks trimmed, ", " between commands, the \r\n
    // escape dropped, and each command's case kept as typed.
    control("fault mute  getport 1 ,VERSION \\r\\n");
    const std::string status = executeControlLine(simulator, "status");
    EXPECT_NE(status.find("\nfault: mute getport 1, VERSION\n"), std::string::npos) << status;
}

// --- A reply in two pieces: the fault mode for every reply, the one-shot for one ---

struct SplitCase {
    const char* name;
    const char* controlBefore;  // the control line is this, the wait in ms, then controlAfter
    const char* controlAfter;
    const char* command;
    // The full reply. SendTheFirstHalfAlone expects its first size/2 bytes in the first piece; for
    // "S00000000\r\n" that is 5 bytes.
    std::string_view reply;
};

void PrintTo(const SplitCase& split, std::ostream* out) {
    *out << split.name;
}

class BoardSimSplits : public BoardSimModes, public testing::WithParamInterface<SplitCase> {
protected:
    void splitBy(std::uint32_t ms) {
        // Builds "fault split 300" or "once split 300 Version", with the wait placed between the
        // two parts.
        control(GetParam().controlBefore + std::to_string(ms) + GetParam().controlAfter);
    }

    void sendCommand(SimTestClient& client) {
        client.send(std::string(GetParam().command) + " \\r\\n");
    }
};

TEST_P(BoardSimSplits, SendTheFirstHalfAlone) {
    // The ten-minute wait means the second half cannot arrive during the test. Stopping the
    // simulator then ends the connection while that half is still pending, so the client sees a
    // close with no further bytes.
    splitBy(kTenMinutesMs);
    SimTestClient client(simulator.port());
    sendCommand(client);
    const std::string_view reply = GetParam().reply;
    EXPECT_EQ(client.receiveBytes(reply.size() / 2), reply.substr(0, reply.size() / 2));
    simulator.stop();
    const Received rest = client.receiveUntilEnd();
    EXPECT_EQ(rest.kind, Received::Kind::closed);
    EXPECT_EQ(rest.bytes, "");  // the second half was still waiting when the board went
}

TEST_P(BoardSimSplits, SendTheSecondHalfAfterTheWait) {
    // The time is measured from before the send, so the whole reply must take at least 300 ms.
    splitBy(300);
    SimTestClient client(simulator.port());
    const auto start = Clock::now();
    sendCommand(client);
    EXPECT_EQ(client.receiveBytes(GetParam().reply.size()), GetParam().reply);
    EXPECT_GE(since(start), 300ms);
}

INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimSplits,
    testing::Values(SplitCase{"Fault", "fault split ", "", "GETSTATUS", "S00000000\r\n"},
                    SplitCase{"OneShot", "once split ", " Version", "VERSION", kVersionReply}),
    [](const auto& info) { return std::string(info.param.name); });

// --- One-shots that shape one reply ---

TEST_F(BoardSimModes, LateAnswersThatCommandAfterTheWait) {
    // The one-shot waits for GETPORT 2. It matches "getport 2" in any case, leaves other commands
    // alone, and is removed once used.
    control("once late 500 GETPORT 2");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");  // another command, which leaves it pending
    EXPECT_EQ(pendingLines(), std::vector<std::string>{"once late 500 GETPORT 2"});
    const auto start = Clock::now();
    EXPECT_EQ(client.ask("getport 2"), "0\r\n");
    EXPECT_GE(since(start), 500ms);
    EXPECT_TRUE(simulator.status().oneShots.empty());
}

class BoardSimReplyOneShots : public BoardSimModes,
                              public testing::WithParamInterface<const char*> {};

TEST_P(BoardSimReplyOneShots, TakeOnlyTheFirstMatchingReply) {
    // The first client aborts before the ten-minute reply is sent. nothingPending shows that the
    // one-shot was used by its first matching command even though that reply never went out.
    control("once " + std::string(GetParam()) + " " + std::to_string(kTenMinutesMs) + " GETPORT 2");
    {
        SimTestClient first(simulator.port());
        first.send("GETPORT 2 \\r\\n");
        ASSERT_TRUE(nothingPending());
        first.abort();  // its reply goes with the connection
    }
    SimTestClient next(simulator.port());
    // Had the one-shot stayed, this reply (or its second half) would be ten minutes away.
    EXPECT_EQ(next.ask("GETPORT 2"), "0\r\n");
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimReplyOneShots, testing::Values("late", "split"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(BoardSimModes, ExtraBytesFollowTheReplyOnce) {
    // GETADC 2 is unaffected. The first GETADC 1 is followed by "zz\r\n", so the ask reads two
    // lines, and later GETADC 1 replies are plain.
    control("once extra zz\\r\\n GETADC 1");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETADC 2"), "205\r\n");
    EXPECT_EQ(client.ask("GETADC 1", 2), "512\r\nzz\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");
}

TEST_F(BoardSimModes, ExtraBytesComeEvenFromASilentBoard) {
    control("fault silent");
    // Silent drops the reply itself, but the extra bytes are still sent. The blanks written as
    // \x20 arrive at both ends of the three bytes.
    control("once extra \\x20x\\x20 GETSTATUS");
    SimTestClient client(simulator.port());
    client.send("GETSTATUS \\r\\n");
    EXPECT_EQ(client.receiveBytes(3), " x ");
}

TEST_F(BoardSimModes, SeveralWaitAtOnceEachForItsCommand) {
    // Each pending one-shot is used by its own command, and close-after counts every command. It
    // goes from 5 to 4 after GETADC 2 and to 3 after GETPORT 1, while late and extra are removed
    // when used. The 6 bytes received are "205\r\n" followed by "!".
    control("once late 0 GETPORT 1");
    control("once extra ! GETADC 2");
    control("once close-after 5");
    EXPECT_EQ(pendingLines(),
              (std::vector<std::string>{"once late 0 GETPORT 1", "once extra ! GETADC 2",
                                        "once close-after 5"}));
    SimTestClient client(simulator.port());
    client.send("GETADC 2 \\r\\n");
    EXPECT_EQ(client.receiveBytes(6), "205\r\n!");
    EXPECT_EQ(pendingLines(),
              (std::vector<std::string>{"once late 0 GETPORT 1", "once close-after 4"}));
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    EXPECT_EQ(pendingLines(), std::vector<std::string>{"once close-after 3"});
    const std::string status = executeControlLine(simulator, "status");
    EXPECT_NE(status.find("\nonce close-after 3\n"), std::string::npos) << status;
}

TEST_F(BoardSimModes, NoneForgetsEveryPendingOne) {
    // once none clears a late reply, a mute and a ten-minute refusal together. The client then
    // connects, and its reply comes neither delayed nor dropped.
    control("once late " + std::to_string(kTenMinutesMs) + " GETPORT 1");
    control("once mute");
    control("once refuse " + std::to_string(kTenMinutesMs));
    control("once none");
    EXPECT_TRUE(simulator.status().oneShots.empty());
    SimTestClient client(simulator.port());
    ASSERT_TRUE(client.connected());  // not refused
    // Neither ten minutes late nor dropped unanswered.
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
}

// --- Ending the connection after N commands: every connection for a fault mode, the one
// --- open now (or the next) for a one-shot

struct EndingCase {
    const char* name;
    const char* control;  // followed by the count
    Received::Kind ending;
    // Fault modes apply to every connection, while a one-shot applies only to the open connection
    // or, if none is open, to the next.
    bool everyConnection;
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
    *out << ending.control;
}

class BoardSimEndings : public BoardSimModes, public testing::WithParamInterface<EndingCase> {
protected:
    // For example, endAfter(2) sends "fault close-after 2" or "once reset-after 2", depending on
    // the case.
    void endAfter(int count) { control(GetParam().control + (" " + std::to_string(count))); }

    void expectAnsweredThenEnded(SimTestClient& client, int count) {
        // Exactly count commands are answered, and then the next thing received is the end of the
        // connection, of the kind the case expects.
        for (int command = 1; command <= count; ++command)
            EXPECT_EQ(client.ask("GETPORT " + std::to_string(command)), "0\r\n") << command;
        EXPECT_EQ(client.receiveOnce().kind, GetParam().ending);
    }

    // A fault mode counts again for the next connection; a one-shot has gone with its own.
    void expectTheNextConnection(int count) {
        // A fault mode ends the next connection after the same count again. A one-shot has been
        // used up, so the next connection answers count + 3 commands and is never ended.
        if (GetParam().everyConnection) {
            SimTestClient next(simulator.port());
            expectAnsweredThenEnded(next, count);
            return;
        }
        EXPECT_TRUE(nothingPending());
        SimTestClient next(simulator.port());
        for (int round = 0; round < count + 3; ++round)
            EXPECT_EQ(next.ask("GETADC 1"), "512\r\n") << round;
    }
};

TEST_P(BoardSimEndings, EndTheOpenConnectionAfterN) {
    // The client is connected before the count is set, so the count applies to the connection
    // already open.
    SimTestClient client(simulator.port());
    ASSERT_TRUE(clientConnected());
    endAfter(2);
    expectAnsweredThenEnded(client, 2);
    expectTheNextConnection(2);
}

TEST_P(BoardSimEndings, EndTheNextConnectionWhenNoneIsOpen) {
    // No client is open when the count is set, so it applies to the next connection.
    endAfter(2);
    SimTestClient client(simulator.port());
    expectAnsweredThenEnded(client, 2);
    expectTheNextConnection(2);
}

TEST_P(BoardSimEndings, ZeroEndsAtOnce) {
    // A count of 0 ends the open connection at once, before any command.
    SimTestClient client(simulator.port());
    ASSERT_TRUE(clientConnected());
    endAfter(0);
    EXPECT_EQ(client.receiveOnce().kind, GetParam().ending);
    expectTheNextConnection(0);
}

INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimEndings,
    testing::Values(EndingCase{"FaultClose", "fault close-after", Received::Kind::closed, true},
                    EndingCase{"FaultReset", "fault reset-after", Received::Kind::reset, true},
                    EndingCase{"OnceClose", "once close-after", Received::Kind::closed, false},
                    EndingCase{"OnceReset", "once reset-after", Received::Kind::reset, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardSimModes, MuteKeepsTheConnectionAndAnswersNothing) {
    // once mute is used as soon as it is set, because it applies to the open connection. After
    // that, three commands have been read and none answered. Unsolicited bytes are not sent on the
    // muted connection but are kept for the next client, and once close-after 0 ends the muted
    // connection with no bytes.
    auto client = std::make_unique<SimTestClient>(simulator.port());
    EXPECT_EQ(client->ask("GETPORT 1"), "0\r\n");
    control("once mute");
    EXPECT_TRUE(simulator.status().oneShots.empty());
    client->send("GETSTATUS \\r\\nVERSION \\r\\n");
    ASSERT_TRUE(commandsReach(3));
    control("fault unsolicited hello");
    EXPECT_TRUE(simulator.status().clientConnected);
    // Ended from the board's side: anything the muted connection sent would come first.
    control("once close-after 0");
    const Received end = client->receiveUntilEnd();
    EXPECT_EQ(end.kind, Received::Kind::closed);
    EXPECT_EQ(end.bytes, "");

    client.reset();
    SimTestClient next(simulator.port());
    EXPECT_EQ(next.receiveBytes(5), "hello");  // kept for the next client
    EXPECT_EQ(next.ask("GETPORT 1"), "0\r\n");
}

// --- Pauses of the listening socket ---

enum class ConnectOutcome { connected, refused, unanswered, failed };

std::ostream& operator<<(std::ostream& out, ConnectOutcome outcome) {
    // The names are indexed by the enum's value, so their order must follow the enum.
    constexpr const char* kNames[] = {"connected", "refused", "unanswered", "failed"};
    return out << kNames[static_cast<int>(outcome)];
}

// A non-blocking connect to the board port, followed until the handshake ends or the kernel
// sends the connection request again for want of an answer.
ConnectOutcome probeConnect(std::uint16_t port) {
    // A non-blocking socket makes connect return EINPROGRESS instead of waiting out the kernel's
    // retransmissions, so an unanswered handshake can be seen as it happens.
    const net::FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_in peer = net::ipv4Address(htonl(INADDR_LOOPBACK), port);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return ConnectOutcome::connected;
    }
    // On loopback a refusal can be reported by connect itself, before any poll.
    if (errno == ECONNREFUSED) return ConnectOutcome::refused;
    if (errno != EINPROGRESS) return ConnectOutcome::failed;
    ConnectOutcome outcome = ConnectOutcome::failed;
    // Writability means the handshake has ended, and SO_ERROR tells whether it was accepted or
    // refused. If the socket is still in SYN_SENT with at least one retransmission, the board did
    // not answer the connection request.
    eventually([&] {
        pollfd writable{fd.get(), POLLOUT, 0};
        if (::poll(&writable, 1, 0) > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
            outcome = error == 0              ? ConnectOutcome::connected
                      : error == ECONNREFUSED ? ConnectOutcome::refused
                                              : ConnectOutcome::failed;
            return true;
        }
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::getsockopt(fd.get(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
            info.tcpi_state == TCP_SYN_SENT && info.tcpi_total_retrans > 0) {
            outcome = ConnectOutcome::unanswered;
            return true;
        }
        return false;
    });
    // Stays failed if eventually gives up before either end is seen.
    return outcome;
}

bool connectsAgain(std::uint16_t port) {
    // Probes again until one connects, because the listener comes back on the simulator's own
    // thread after the control line returns.
    return eventually([&] { return probeConnect(port) == ConnectOutcome::connected; });
}

struct PauseCase {
    const char* mode;
    ConnectOutcome duringThePause;
};

void PrintTo(const PauseCase& pause, std::ostream* out) {
    *out << pause.mode;
}

class BoardSimListenPauses : public BoardSimModes, public testing::WithParamInterface<PauseCase> {
protected:
    void pauseFor(std::uint32_t ms) {
        // Builds "once refuse 600000" or "once ignore 600000".
        control(std::string("once ") + GetParam().mode + " " + std::to_string(ms));
    }
};

TEST_P(BoardSimListenPauses, HoldNewConnectionsUntilOnceNone) {
    // The served connection is opened before the pause, so it keeps being answered during the
    // pause. The ten-minute pause means only once none can end it.
    auto served = std::make_unique<SimTestClient>(simulator.port());
    ASSERT_TRUE(clientConnected());
    pauseFor(kTenMinutesMs);
    EXPECT_EQ(probeConnect(simulator.port()), GetParam().duringThePause);
    ASSERT_EQ(pendingLines().size(), 1u);
    EXPECT_TRUE(pendingLines().front().starts_with(std::string("once ") + GetParam().mode + " "))
        << pendingLines().front();
    EXPECT_EQ(served->ask("GETPORT 1"), "0\r\n");  // the open connection goes on
    control("once none");
    EXPECT_TRUE(simulator.status().oneShots.empty());
    served.reset();
    EXPECT_TRUE(connectsAgain(simulator.port()));
}

TEST_P(BoardSimListenPauses, EndByThemselves) {
    // A 200 ms pause removes itself from the pending list and lets new connections through again.
    pauseFor(200);
    EXPECT_TRUE(nothingPending());
    EXPECT_TRUE(connectsAgain(simulator.port()));
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimListenPauses,
                         testing::Values(PauseCase{"refuse", ConnectOutcome::refused},
                                         PauseCase{"ignore", ConnectOutcome::unanswered}),
                         [](const auto& info) { return std::string(info.param.mode); });

// --- A board switched off ---

class BoardSimSwitchedOff : public BoardSimModes, public testing::WithParamInterface<bool> {};

// Muted or not, the open connection ends in a reset; nothing connects until the next mode.
TEST_P(BoardSimSwitchedOff, ResetsTheConnectionAndRefusesNewOnesUntilNone) {
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    // When true, a pending mute is set first; the open connection still ends in a reset when the
    // board is switched off.
    if (GetParam()) control("once mute");
    control("fault off");
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::reset);
    // Polled because new connections may stop being refused only after the reset has reached the
    // open client.
    EXPECT_TRUE(
        eventually([&] { return probeConnect(simulator.port()) == ConnectOutcome::refused; }));
    EXPECT_EQ(simulator.status().fault.kind, FaultKind::off);
    // Any fault other than off switches the board back on; here none does, and connections are
    // then accepted and answered again.
    control("fault none");
    EXPECT_TRUE(connectsAgain(simulator.port()));
    SimTestClient next(simulator.port());
    EXPECT_EQ(next.ask("GETPORT 1"), "0\r\n");
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimSwitchedOff, testing::Bool(),
                         [](const auto& info) { return info.param ? "Muted" : "Answering"; });

}  // namespace
}  // namespace torvek::sim
