// Each one-shot as a client meets it on the wire, set with the control lines: it happens once,
// shows in "status" while pending, and the board answers normally afterwards.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <ostream>

#include "simulator/BoardSimulator.h"
#include "simulator/ControlChannel.h"
#include "tests/simulator/SimTestClient.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::kGenerousWait;
using test::Received;
using test::SimTestClient;
using Clock = std::chrono::steady_clock;

class BoardSimOneShots : public testing::Test {
protected:
    void SetUp() override { simulator.start(); }

    // The failing control line is streamed into the assertion message, so a rejected line shows up
    // in the test output next to the reply that was not "ok\n".
    void control(const std::string& line) {
        ASSERT_EQ(executeControlLine(simulator, line), "ok\n") << line;
    }

    // The "once ..." lines of status, in order.
    std::vector<std::string> pendingLines() {
        // Each entry gets the same "once " prefix and describeOneShot text that the "status"
        // control reply prints, so tests can compare against exactly what an operator would read
        // there.
        std::vector<std::string> lines;
        for (const OneShot& once : simulator.status().oneShots)
            lines.push_back("once " + describeOneShot(once));
        return lines;
    }

    // The check goes through eventually rather than reading status once, because pending one-shots
    // are used up by the simulator's own serving while the test thread looks on.
    bool nothingPending() {
        return eventually([&] { return simulator.status().oneShots.empty(); });
    }

    // Tests that connect first wait on this before setting a one-shot, so the one-shot is set
    // against a connection the board has already taken rather than one it has not yet seen.
    bool clientConnected() {
        return eventually([&] { return simulator.status().clientConnected; });
    }

    BoardSimulator simulator{SimulatorConfig{}};
};

// duration_cast to milliseconds truncates, so 1499.9 ms reads as 1499 ms; the late checks compare
// against whole-millisecond bounds.
std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// "GETPORT 1" is not the wanted command, so it is answered at once and the one-shot stays pending.
// "getport 2" matches despite its case, waits at least 1500 ms and uses the one-shot up. The third
// ask, back in upper case, must then come well under 1500 ms.
TEST_F(BoardSimOneShots, LateAnswersThatCommandOnceAfterTheWait) {
    control("once late 1500 GETPORT 2");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");  // another command: on time, still pending
    EXPECT_EQ(pendingLines(), std::vector<std::string>{"once late 1500 GETPORT 2"});

    auto start = Clock::now();
    EXPECT_EQ(client.ask("getport 2"), "0\r\n");
    EXPECT_GE(since(start), 1500ms);
    EXPECT_TRUE(simulator.status().oneShots.empty());

    start = Clock::now();
    EXPECT_EQ(client.ask("GETPORT 2"), "0\r\n");
    EXPECT_LT(since(start), 1500ms);
}

// The command is sent raw and the reply read in two separate receives, so the gap between the
// pieces is visible. The first piece is kVersionReply.size() / 2 bytes, rounded down by integer
// division, and the two pieces together must equal the whole reply.
TEST_F(BoardSimOneShots, SplitSendsTheNextReplyInTwoPieces) {
    control("once split 1000 Version");
    SimTestClient client(simulator.port());
    client.send("VERSION \\r\\n");
    const std::string first = client.receiveOnce().bytes;
    const std::string second = client.receiveOnce().bytes;
    EXPECT_EQ(first.size(), kVersionReply.size() / 2);
    EXPECT_EQ(first + second, kVersionReply);
    EXPECT_EQ(client.ask("Version", 3), kVersionReply);
}

// "GETADC 2" does not match, so it gets only its plain "205". The first "GETADC 1" gets "512"
// followed by "zz\r\n". The two asks after it get "512" alone, which shows the extra bytes came
// once.
TEST_F(BoardSimOneShots, ExtraBytesFollowTheReplyOnce) {
    control("once extra zz\\r\\n GETADC 1");
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETADC 2"), "205\r\n");
    EXPECT_EQ(client.ask("GETADC 1", 2), "512\r\nzz\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");
    EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");
}

// Under "fault silent" the board sends no reply, yet the extra bytes still arrive. Each \x20
// escape decodes to a blank, so exactly the 3 bytes " x " are read.
TEST_F(BoardSimOneShots, ExtraBytesComeEvenFromASilentBoard) {
    control("fault silent");
    control("once extra \\x20x\\x20 GETSTATUS");
    SimTestClient client(simulator.port());
    client.send("GETSTATUS \\r\\n");
    EXPECT_EQ(client.receiveBytes(3), " x ");
}

// Three one-shots wait side by side in the order they were set. "GETADC 2" fires only the extra
// ("205\r\n!" is 6 bytes) and counts against close-after, taking it from 5 to 4. "GETPORT 1" then
// fires the late 0 one-shot and takes close-after to 3. The raw status text must carry that line
// on a line of its own.
TEST_F(BoardSimOneShots, SeveralWaitAtOnceEachForItsCommand) {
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

// "once none" drops all three pending one-shots at once. The new connection is therefore not
// refused, and the answer comes well inside the 3000 ms that the late one-shot would have added.
TEST_F(BoardSimOneShots, NoneForgetsEveryPendingOne) {
    control("once late 3000 GETPORT 1");
    control("once mute");
    control("once refuse 60000");
    control("once none");
    EXPECT_TRUE(simulator.status().oneShots.empty());
    SimTestClient client(simulator.port());
    ASSERT_TRUE(client.connected());
    const auto start = Clock::now();
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    EXPECT_LT(since(start), 3000ms);
}

// Pairs a count-based ending mode word with the kind of ending the client must then observe on its
// socket.
struct EndingCase {
    const char* mode;
    Received::Kind ending;
};

// Lets gtest print the parameter as its mode word in failure output instead of raw bytes.
void PrintTo(const EndingCase& ending, std::ostream* out) {
    *out << ending.mode;
}

class BoardSimOneShotEndings : public BoardSimOneShots,
                               public testing::WithParamInterface<EndingCase> {
protected:
    // Two answers, then the ending; the next connection is served as usual.
    void expectEndingAfterTwoThenNormal(SimTestClient& client) {
        // With a count of 2, both commands are answered normally. The ending then arrives without
        // a third command being sent. After that, nothing stays pending and a fresh connection
        // gets three ordinary answers.
        EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
        EXPECT_EQ(client.ask("GETPORT 2"), "0\r\n");
        EXPECT_EQ(client.receiveOnce().kind, GetParam().ending);
        EXPECT_TRUE(nothingPending());
        SimTestClient next(simulator.port());
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(next.ask("GETADC 1"), "512\r\n") << round;
    }
};

// The client is connected and seen by the board before the one-shot is set, so the count runs on
// this open connection.
TEST_P(BoardSimOneShotEndings, EndTheOpenConnectionAfterN) {
    SimTestClient client(simulator.port());
    ASSERT_TRUE(clientConnected());
    control(std::string("once ") + GetParam().mode + " 2");
    expectEndingAfterTwoThenNormal(client);
}

// With no connection open when the one-shot is set, it waits and applies to the connection made
// next.
TEST_P(BoardSimOneShotEndings, WaitForTheNextConnectionWhenNoneIsOpen) {
    control(std::string("once ") + GetParam().mode + " 2");
    SimTestClient client(simulator.port());
    expectEndingAfterTwoThenNormal(client);
}

// A count of 0 ends the open connection at once, with no command sent.
TEST_P(BoardSimOneShotEndings, ZeroEndsAtOnce) {
    SimTestClient client(simulator.port());
    ASSERT_TRUE(clientConnected());
    control(std::string("once ") + GetParam().mode + " 0");
    EXPECT_EQ(client.receiveOnce().kind, GetParam().ending);
}

// The name is chosen by index, so it depends on the order of Values: index 0 is close-after
// ("Close") and index 1 is reset-after ("Reset").
INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimOneShotEndings,
                         testing::Values(EndingCase{"close-after", Received::Kind::closed},
                                         EndingCase{"reset-after", Received::Kind::reset}),
                         [](const auto& info) {
                             return std::string(info.index ? "Reset" : "Close");
                         });

// The client is held in a unique_ptr so it can be destroyed mid-test, closing its connection
// before the next client connects.
TEST_F(BoardSimOneShots, MuteKeepsTheConnectionAndAnswersNothing) {
    auto client = std::make_unique<SimTestClient>(simulator.port());
    EXPECT_EQ(client->ask("GETPORT 1"), "0\r\n");
    control("once mute");
    // Mute leaves nothing pending as soon as it is set: it takes hold of the current connection
    // instead of waiting for a command.
    EXPECT_TRUE(simulator.status().oneShots.empty());
    client->send("GETSTATUS \\r\\nVERSION \\r\\n");
    // Three commands in all (the earlier GETPORT plus the two just sent) must reach the board
    // before silence is judged. Otherwise a missing reply could simply mean the commands had not
    // arrived yet.
    ASSERT_TRUE(eventually([&] { return simulator.status().commandsReceived >= 3; }));
    control("fault unsolicited hello");
    // The unsolicited "hello" is held back from the muted connection too, and the connection
    // itself stays up.
    EXPECT_EQ(client->receiveOnce(200ms).kind, Received::Kind::nothing);
    EXPECT_TRUE(simulator.status().clientConnected);

    client.reset();
    SimTestClient next(simulator.port());
    EXPECT_EQ(next.receiveBytes(5), "hello");  // kept for the next client
    EXPECT_EQ(next.ask("GETPORT 1"), "0\r\n");
}

// Tells apart a connection that was accepted, one actively refused, one still pending when the
// wait ran out, and any other socket error.
enum class ConnectOutcome { connected, refused, waiting, failed };

// A non-blocking connect to the board port and what came of it within `wait`.
ConnectOutcome tryConnect(std::uint16_t port, std::chrono::milliseconds wait) {
    // The socket is non-blocking, so connect returns at once (EINPROGRESS) and the wait is bounded
    // by poll instead of the kernel's connect timeout.
    const net::FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_in peer = net::ipv4Address(htonl(INADDR_LOOPBACK), port);
    // On loopback a connect can succeed immediately, with no poll needed.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return ConnectOutcome::connected;
    }
    // A refusal can also be reported immediately, before any poll.
    if (errno == ECONNREFUSED) return ConnectOutcome::refused;
    if (errno != EINPROGRESS) return ConnectOutcome::failed;
    // POLLOUT signals that the pending connect has finished, whether it succeeded or failed.
    pollfd writable{fd.get(), POLLOUT, 0};
    const auto deadline = Clock::now() + wait;
    int ready = 0;
    // After an EINTR, poll restarts with only the time left before the deadline. The remainder is
    // clamped at 0 because a negative poll timeout means waiting forever.
    while ((ready = ::poll(&writable, 1, static_cast<int>(wait.count()))) < 0 && errno == EINTR) {
        wait = std::max(
            0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    }
    // A timeout means the board neither accepted nor refused within the wait.
    if (ready == 0) return ConnectOutcome::waiting;
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == 0) return ConnectOutcome::connected;
    return error == ECONNREFUSED ? ConnectOutcome::refused : ConnectOutcome::failed;
}

// Repeats 200 ms connect attempts through eventually until one is accepted, since refuse and
// ignore end on the simulator's timer.
bool connectsAgain(std::uint16_t port) {
    return eventually([&] { return tryConnect(port, 200ms) == ConnectOutcome::connected; });
}

// While the refuse one-shot is pending, new connections are refused but the already open
// connection keeps being served. Once its 2000 ms have passed, the one-shot is gone and
// connections are accepted again.
TEST_F(BoardSimOneShots, RefuseRefusesNewConnectionsForAWhile) {
    SimTestClient served(simulator.port());
    ASSERT_TRUE(clientConnected());
    control("once refuse 2000");
    EXPECT_EQ(tryConnect(simulator.port(), kGenerousWait), ConnectOutcome::refused);
    EXPECT_EQ(pendingLines().size(), 1u);
    EXPECT_EQ(served.ask("GETPORT 1"), "0\r\n");  // the open connection goes on
    EXPECT_TRUE(nothingPending());
    EXPECT_TRUE(connectsAgain(simulator.port()));
}

TEST_F(BoardSimOneShots, IgnoreLeavesConnectionRequestsUnanswered) {
    control("once ignore 2000");
    // A connect that completed later than this could only be a fault: the wait is no window.
    EXPECT_EQ(tryConnect(simulator.port(), 500ms), ConnectOutcome::waiting);
    ASSERT_EQ(pendingLines().size(), 1u);
    // Only the prefix is checked, so the number after "ignore" is left unchecked.
    EXPECT_TRUE(pendingLines().front().starts_with("once ignore ")) << pendingLines().front();
    // After the ignore period the one-shot clears itself, and the board goes back to accepting and
    // answering connections.
    EXPECT_TRUE(nothingPending());
    EXPECT_TRUE(connectsAgain(simulator.port()));
    SimTestClient client(simulator.port());
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
}

}  // namespace
}  // namespace torvek::sim
