// The simulator's command line: defaults, every option, and the refusals that protect users
// from typing mistakes and from exposing the simulator beyond this machine.
#include "simulator/Options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace torvek::sim {
namespace {

using Args = std::vector<std::string_view>;

// Unwraps a parse that must succeed. An error is reported as a non-fatal failure carrying its
// message, and a default Options is returned so the remaining checks still run instead of hitting
// a bad variant access.
Options parsed(const Args& args) {
    auto result = parseOptions(args);
    if (const auto* error = std::get_if<OptionsError>(&result)) ADD_FAILURE() << error->message;
    return std::get_if<Options>(&result) ? std::get<Options>(result) : Options{};
}

TEST(BoardSimOptions, DefaultsServeTheBoardPortOnLoopback) {
    const Options options = parsed({});
    EXPECT_EQ(options.mode, Options::Mode::serve);
    EXPECT_EQ(options.simulator.host, "127.0.0.1");
    EXPECT_EQ(options.simulator.port, 50290);
    EXPECT_FALSE(options.simulator.demo);
    EXPECT_FALSE(options.simulator.verbose);
    EXPECT_FALSE(options.simulator.allowNonLoopback);
    EXPECT_FALSE(options.controlPort.has_value());
    EXPECT_TRUE(options.fault.empty());
    EXPECT_TRUE(options.once.empty());
}

// Values may follow as a separate argument or be joined with "=", and both forms appear here. Port
// 0 is a valid value.
TEST(BoardSimOptions, TakesEveryOption) {
    const Options options = parsed({"--host", "127.0.0.2", "--port=0", "--control-port", "50291",
                                    "--demo", "--verbose", "--fault", "close-after 3"});
    EXPECT_EQ(options.simulator.host, "127.0.0.2");
    EXPECT_EQ(options.simulator.port, 0);
    EXPECT_EQ(options.controlPort, 50291);
    EXPECT_TRUE(options.simulator.demo);
    EXPECT_TRUE(options.simulator.verbose);
    EXPECT_EQ(options.fault, "close-after 3");
}

// Each --once appends to the list instead of replacing it. The backslash sequences stay in the
// stored text exactly as typed.
TEST(BoardSimOptions, OnceMayBeGivenAgainAndKeepsItsOrder) {
    const Options options = parsed(
        {"--once", "extra zz\\r\\n GETADC 1", "--once=late 2600 GETPORT 2", "--once", "mute"});
    EXPECT_EQ(options.once,
              (std::vector<std::string>{"extra zz\\r\\n GETADC 1", "late 2600 GETPORT 2", "mute"}));
}

TEST(BoardSimOptions, NonLoopbackOnlyWhenExplicitlyAllowed) {
    const Options options = parsed({"--host", "10.11.12.13", "--allow-non-loopback"});
    EXPECT_TRUE(options.simulator.allowNonLoopback);
    EXPECT_EQ(options.simulator.host, "10.11.12.13");
}

// --help wins over anything else on the line, even a bad port value or an earlier --version.
// --version wins over valid options but, as the refused cases show, not over an unknown one.
// --tell takes two values: the control port, then the line to send.
TEST(BoardSimOptions, HelpVersionAndTell) {
    EXPECT_EQ(parsed({"--help"}).mode, Options::Mode::help);
    EXPECT_EQ(parsed({"--port", "x", "--help"}).mode, Options::Mode::help);
    EXPECT_EQ(parsed({"--version", "--help"}).mode, Options::Mode::help);
    EXPECT_EQ(parsed({"--version"}).mode, Options::Mode::version);
    EXPECT_EQ(parsed({"-v"}).mode, Options::Mode::version);
    EXPECT_EQ(parsed({"--port", "5", "--version"}).mode, Options::Mode::version);
    const Options tell = parsed({"--tell", "50291", "input 1 open"});
    EXPECT_EQ(tell.mode, Options::Mode::tell);
    EXPECT_EQ(tell.tellPort, 50291);
    EXPECT_EQ(tell.tellLine, "input 1 open");
}

// One command line that must be refused, and a piece of text its error message must contain.
struct RefusedCase {
    Args args;
    const char* messagePart;
};

// gtest finds this PrintTo by argument-dependent lookup and shows a failing case by its expected
// message instead of raw bytes.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.messagePart;
}

class BoardSimBadOptions : public testing::TestWithParam<RefusedCase> {};

// ASSERT ends the case when parsing succeeded, so find is never reached through a null pointer.
TEST_P(BoardSimBadOptions, AreRefusedWithAReason) {
    const auto result = parseOptions(GetParam().args);
    const auto* error = std::get_if<OptionsError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->message.find(GetParam().messagePart), std::string::npos) << error->message;
}

INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimBadOptions,
    testing::Values(
        RefusedCase{{"--bogus"}, "unknown option"}, RefusedCase{{"extra"}, "unknown option"},
        RefusedCase{{"--port"}, "needs a value"}, RefusedCase{{"--port", "65536"}, "0 to 65535"},
        RefusedCase{{"--port", "-1"}, "0 to 65535"}, RefusedCase{{"--port", "80x"}, "0 to 65535"},
        RefusedCase{{"--control-port", "abc"}, "0 to 65535"},
        RefusedCase{{"--port", "5000", "--control-port", "5000"}, "must differ"},
        RefusedCase{{"--host", "192.168.1.90"}, "not a loopback address"},
        RefusedCase{{"--host", "0.0.0.0"}, "not a loopback address"},
        RefusedCase{{"--host", "board.example"}, "IPv4 address"},
        RefusedCase{{"--demo=yes"}, "takes no value"},
        RefusedCase{{"--version=2"}, "takes no value"},
        RefusedCase{{"--version", "--bogus"}, "unknown option"},
        RefusedCase{{"--fault", "sometimes"}, "--fault"},
        RefusedCase{{"--fault", "delay"}, "--fault"}, RefusedCase{{"--once"}, "needs a value"},
        RefusedCase{{"--once", "late 100"}, "--once: once late needs a number"},
        RefusedCase{{"--once", "mute", "--once", "sometimes"}, "--once: unknown one-shot"},
        RefusedCase{{"--tell", "50291"}, "needs a value"},
        RefusedCase{{"--tell", "0", "status"}, "control port"},
        RefusedCase{{"--tell", "50291", " "}, "control line"},
        RefusedCase{{"--demo", "--tell", "50291", "status"}, "no other option"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace torvek::sim
