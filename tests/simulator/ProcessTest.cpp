// The built torvek-boardsim as users and scripts run it: its start line, the control port
// driven with --tell, a fault chosen on the command line, the exit statuses and the signals.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "tests/simulator/SimProcess.h"
#include "tests/simulator/SimTestClient.h"

namespace torvek::sim::test {
namespace {

// Bound on each wait for the child: its start line, a --tell run, and its end after a signal.
constexpr auto kRunLimit = 10000ms;

// A port of 0 means the start line did not name that port.
struct Ports {
    std::uint16_t board = 0;
    std::uint16_t control = 0;
};

// The start line names the ports that were chosen for --port 0 and --control-port 0.
std::optional<Ports> portsFromStartLine(const std::string& line) {
    // Static, so the pattern is compiled once for all tests. Group 1 is the board port; group 2
    // matches only when the line also names a control port.
    static const std::regex pattern(
        R"(board on 127\.0\.0\.1:(\d+)(?:, control on 127\.0\.0\.1:(\d+))?)");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) return std::nullopt;
    Ports ports;
    ports.board = static_cast<std::uint16_t>(std::stoi(match[1]));
    if (match[2].matched) ports.control = static_cast<std::uint16_t>(std::stoi(match[2]));
    return ports;
}

// Holds at most one running simulator. SimProcess kills the child when the fixture is destroyed,
// unless finish already reaped it.
class BoardSimProcess : public testing::Test {
protected:
    // Starts the simulator on ports of its choosing and waits until it serves.
    Ports startSimulator(std::vector<std::string> extra = {}) {
        // Port 0 for both lets the system choose free ports, so tests running at once do not
        // collide. The real numbers come back in the start line. Extra options go after these.
        std::vector<std::string> args{"--port", "0", "--control-port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        process.emplace(args);
        // Waits for the start line, so the returned ports are already listening. A missing or
        // unparsable line fails the test, and zero ports are returned instead of aborting.
        const auto line = process->readLine(kRunLimit);
        EXPECT_TRUE(line.has_value());
        const auto ports = portsFromStartLine(line.value_or(""));
        EXPECT_TRUE(ports.has_value()) << line.value_or("(no start line)");
        return ports.value_or(Ports{});
    }

    // Runs a second simulator process in --tell mode against this one's control port and waits for
    // it to end.
    std::optional<Finished> tell(const Ports& ports, const std::string& line) {
        return runSimulator({"--tell", std::to_string(ports.control), line}, kRunLimit);
    }

    std::optional<SimProcess> process;
};

// A control line must change what a board client reads: after "input 1 open", GETPORT 1 answers 1,
// and status shows the input and the connected client.
TEST_F(BoardSimProcess, TellChangesTheBoardThatTheClientSees) {
    const Ports ports = startSimulator();
    const auto told = tell(ports, "input 1 open");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->exitStatus, 0);
    EXPECT_EQ(told->out, "ok\n");
    SimTestClient client(ports.board);
    EXPECT_EQ(client.ask("GETPORT 1"), "1\r\n");
    const auto status = tell(ports, "status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->out.find("inputs 1..4: open closed closed closed\n"), std::string::npos)
        << status->out;
    EXPECT_NE(status->out.find("client: connected\n"), std::string::npos) << status->out;
}

// A control line with a value the simulator refuses must make --tell exit with status 1 and print
// an "error: " line on stdout.
TEST_F(BoardSimProcess, TellReportsABadLineWithStatusOne) {
    const Ports ports = startSimulator();
    const auto told = tell(ports, "adc 1 5000");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->exitStatus, 1);
    EXPECT_TRUE(told->out.starts_with("error: ")) << told->out;
}

// With close-after 0, the very first connection is closed before any command is sent.
TEST_F(BoardSimProcess, FaultFromTheCommandLineHoldsFromTheStart) {
    const Ports ports = startSimulator({"--fault", "close-after 0"});
    SimTestClient client(ports.board);
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
}

// Both one-shots wait in status in the order given. The first sends "zz\r\n" after the GETADC 1
// reply, which is why two lines are awaited. The second closes the connection after the second
// command. Afterwards status lists no pending one-shot.
TEST_F(BoardSimProcess, OneShotsFromTheCommandLineWaitFromTheStart) {
    const Ports ports =
        startSimulator({"--once", "extra zz\\r\\n GETADC 1", "--once", "close-after 2"});
    const auto pending = tell(ports, "status");
    ASSERT_TRUE(pending.has_value());
    EXPECT_NE(pending->out.find("\nonce extra zz\\r\\n GETADC 1\nonce close-after 2\n"),
              std::string::npos)
        << pending->out;
    {
        // The client lives in its own block, so its connection is closed before status is asked
        // again.
        SimTestClient client(ports.board);
        EXPECT_EQ(client.ask("GETADC 1", 2), "512\r\nzz\r\n");
        EXPECT_EQ(client.ask("GETADC 1"), "512\r\n");
        EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
    }
    const auto fired = tell(ports, "status");
    ASSERT_TRUE(fired.has_value());
    EXPECT_EQ(fired->out.find("once "), std::string::npos) << fired->out;
}

// Stderr is collected only by finish, so the simulator is stopped with SIGTERM first. The log
// quotes the command in the case it was sent.
TEST_F(BoardSimProcess, VerboseLogsEachCommandOnStderr) {
    const Ports ports = startSimulator({"--verbose"});
    {
        SimTestClient client(ports.board);
        EXPECT_EQ(client.ask("Getip"), "192.168.1.90\r\n");
    }
    process->signal(SIGTERM);
    const auto finished = process->finish(kRunLimit);
    ASSERT_TRUE(finished.has_value());
    EXPECT_NE(finished->err.find("command \"Getip\""), std::string::npos) << finished->err;
}

// Runs the stop test once for each signal listed in the instantiation below.
class BoardSimStopSignals : public BoardSimProcess, public testing::WithParamInterface<int> {};

// After the signal, the process must exit by itself with status 0, not be killed by it, and close
// the client connection it held.
TEST_P(BoardSimStopSignals, EndTheProcessWithStatusZero) {
    const Ports ports = startSimulator();
    SimTestClient client(ports.board);
    EXPECT_EQ(client.ask("GETPORT 1"), "0\r\n");
    process->signal(GetParam());
    const auto finished = process->finish(kRunLimit);
    ASSERT_TRUE(finished.has_value()) << "still running";
    EXPECT_TRUE(finished->exitedNormally);
    EXPECT_EQ(finished->exitStatus, 0);
    EXPECT_EQ(client.receiveOnce().kind, Received::Kind::closed);
}

INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimStopSignals, testing::Values(SIGTERM, SIGINT));

// Each bad command line must end the process with status 2 and a stderr message that points to
// --help. args.front() labels the failing case.
TEST(BoardSimCommandLine, BadOptionsExitWithStatusTwoAndAMessage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"--port", "70000"}, {"--host", "192.168.1.90"}}) {
        const auto finished = runSimulator(args, kRunLimit);
        ASSERT_TRUE(finished.has_value());
        EXPECT_EQ(finished->exitStatus, 2) << args.front();
        EXPECT_NE(finished->err.find("--help"), std::string::npos) << finished->err;
    }
}

TEST(BoardSimCommandLine, VersionNamesTheProgramAndItsVersion) {
    const auto finished = runSimulator({"--version"}, kRunLimit);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->exitStatus, 0);
    // TORVEK_VERSION must come from the build, since no header here defines it.
    EXPECT_EQ(finished->out, std::string("torvek-boardsim ") + TORVEK_VERSION + "\n");
    EXPECT_EQ(finished->err, "");
}

TEST(BoardSimCommandLine, TakenPortExitsWithStatusOne) {
    // A socket listening on a port the system chose keeps that port taken while the simulator
    // tries to bind it.
    const net::FileDescriptor taken = net::listenTcp("127.0.0.1", 0, false);
    const auto finished =
        runSimulator({"--port", std::to_string(net::localPort(taken.get()))}, kRunLimit);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->exitStatus, 1);
    EXPECT_NE(finished->err.find("cannot listen"), std::string::npos) << finished->err;
}

// Help goes to stdout with status 0 and must mention each option, fault, control command and stop
// signal.
TEST(BoardSimCommandLine, HelpExplainsOptionsFaultsAndControls) {
    const auto finished = runSimulator({"--help"}, kRunLimit);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->exitStatus, 0);
    for (const char* part :
         {"--host", "--port", "--control-port", "--demo", "--fault", "--verbose",
          "--allow-non-loopback", "--tell", "SIGTERM", "close-after", "unsolicited", "input N",
          "--once", "once late MS COMMAND", "once ignore MS"}) {
        EXPECT_NE(finished->out.find(part), std::string::npos) << part;
    }
}

}  // namespace
}  // namespace torvek::sim::test
