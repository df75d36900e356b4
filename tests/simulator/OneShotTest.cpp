// The one-shots without sockets: their control syntax, which commands they take, and how late,
// split and extra reshape the reply that the fault mode planned.
#include "simulator/modes/OneShot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

#include "simulator/modes/ReplyPlan.h"
#include "simulator/servers/CommandFramer.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;

// A control line that must parse, together with the OneShot it must yield (kind, number, bytes,
// command).
struct GoodLine {
    const char* text;
    OneShot expected;
};

void PrintTo(const GoodLine& line, std::ostream* out) {
    *out << line.text;
}

class BoardSimOneShotSyntax : public testing::TestWithParam<GoodLine> {};

// Parses, compares, then parses describeOneShot's output again. This requires every description to
// be valid control input that yields the same OneShot.
TEST_P(BoardSimOneShotSyntax, ParsesAndDescribesBackTheSame) {
    const OneShotCommand parsed = parseOneShot(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<OneShot>(parsed))
        << std::get<ModeSyntaxError>(parsed).message;
    const OneShot& once = std::get<OneShot>(parsed);
    EXPECT_EQ(once, GetParam().expected);
    const OneShotCommand again = parseOneShot(describeOneShot(once));
    ASSERT_TRUE(std::holds_alternative<OneShot>(again)) << describeOneShot(once);
    EXPECT_EQ(std::get<OneShot>(again), once);
}

// Kind words are case-insensitive ("LATE"), and surrounding blanks are dropped, but the command
// keeps its written case ("getstatus"). Extra bytes take \r, \n and \xHH escapes, so \x00\xff
// yield NUL and 0xFF. Everything after the first blank following the bytes is the command, spaces
// and dots included. Kinds that take no bytes or command leave those fields empty. "none" parses
// to a default-constructed OneShot.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimOneShotSyntax,
    testing::Values(
        GoodLine{"late 2600 GETPORT 2", {OneShotKind::late, 2600, {}, "GETPORT 2"}},
        GoodLine{"LATE 0   getstatus  ", {OneShotKind::late, 0, {}, "getstatus"}},
        GoodLine{"split 300 Version", {OneShotKind::split, 300, {}, "Version"}},
        GoodLine{"extra zz\\r\\n GETADC 1", {OneShotKind::extra, 0, "zz\r\n", "GETADC 1"}},
        GoodLine{"extra \\x20a\\x20b\\x20 GETADC 1", {OneShotKind::extra, 0, " a b ", "GETADC 1"}},
        GoodLine{"extra \\x00\\xff WRITELCD 1.a b",
                 {OneShotKind::extra, 0, std::string("\0\xff", 2), "WRITELCD 1.a b"}},
        GoodLine{"close-after 0", {OneShotKind::closeAfter, 0, {}, {}}},
        GoodLine{"reset-after 3", {OneShotKind::resetAfter, 3, {}, {}}},
        GoodLine{"mute", {OneShotKind::mute, 0, {}, {}}},
        GoodLine{"refuse 1500", {OneShotKind::refuse, 1500, {}, {}}},
        GoodLine{"ignore 600000", {OneShotKind::ignore, 600000, {}, {}}}, GoodLine{"none", {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A line that must be rejected, and a fragment its error message must contain.
struct BadLine {
    const char* text;
    const char* errorPart;
};

void PrintTo(const BadLine& line, std::ostream* out) {
    *out << line.text;
}

class BoardSimOneShotRefused : public testing::TestWithParam<BadLine> {};

// Only a substring is required, so a message may carry more text, such as examples, around the
// checked part.
TEST_P(BoardSimOneShotRefused, WithAReadableReason) {
    const OneShotCommand parsed = parseOneShot(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<ModeSyntaxError>(parsed));
    const std::string& message = std::get<ModeSyntaxError>(parsed).message;
    EXPECT_NE(message.find(GetParam().errorPart), std::string::npos) << message;
}

// The empty line is rejected with the list of known kinds. late and split need a number from 0 to
// 600000 and a command, and "5ms" is not a number. extra bytes end at the first blank, so "zz\r\n"
// alone leaves no command. "\q" is not a known escape. close-after and reset-after take only a
// count up to 1000000. refuse and ignore need at least 1. mute and none take nothing.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimOneShotRefused,
    testing::Values(BadLine{"", "unknown one-shot \"\"; known: none late split extra"},
                    BadLine{"sometimes", "unknown one-shot \"sometimes\""},
                    BadLine{"late 2600",
                            "once late needs a number from 0 to 600000 and the command"},
                    BadLine{"late GETPORT 2", "once late needs a number from 0 to 600000"},
                    BadLine{"late 600001 GETPORT 2", "from 0 to 600000"},
                    BadLine{"split -1 Version", "once split needs a number from 0 to 600000"},
                    BadLine{"split 5ms Version", "once split needs a number"},
                    BadLine{"extra zz\\r\\n", "once extra needs bytes without a blank"},
                    BadLine{"extra \\q GETADC 1", "escapes: \\xHH"},
                    BadLine{"extra", "e.g. once extra zz\\r\\n GETPORT 2"},
                    BadLine{"close-after", "once close-after needs a number from 0 to 1000000"},
                    BadLine{"close-after 2 GETPORT 1", "once close-after needs a number"},
                    BadLine{"reset-after 1000001", "from 0 to 1000000"},
                    BadLine{"mute now", "once mute takes no argument"},
                    BadLine{"refuse 0", "once refuse needs a number from 1 to 600000"},
                    BadLine{"ignore", "once ignore needs a number from 1 to 600000"},
                    BadLine{"none 1", "once none takes no argument"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// All 256 byte values, including blank, backslash and NUL, go through describe and parse.
// Describing must write each of them in a form that reads back to the same byte.
TEST(BoardSimOneShotSyntax, ExtraBytesOfEveryValueSurviveTheDescription) {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    const OneShot once{OneShotKind::extra, 0, bytes, "GETADC 1"};
    const std::string text = describeOneShot(once);
    const OneShotCommand parsed = parseOneShot(text);
    ASSERT_TRUE(std::holds_alternative<OneShot>(parsed)) << text;
    EXPECT_EQ(std::get<OneShot>(parsed), once);
}

// What a one-shot asks for, the raw client text, and whether the two must be taken as the same
// command.
struct MatchCase {
    const char* wanted;
    const char* sent;  // as the client puts it on the wire
    bool matches;
};

void PrintTo(const MatchCase& match, std::ostream* out) {
    *out << match.wanted << " / " << match.sent;
}

class BoardSimOneShotMatch : public testing::TestWithParam<MatchCase> {};

// The sent text is framed by CommandFramer first, so matching is checked on commands as the board
// reads them. Exactly one command must come out of each sent line.
TEST_P(BoardSimOneShotMatch, TakesTheCommandAsTheBoardReadsIt) {
    CommandFramer framer;
    const auto commands = framer.feed(GetParam().sent);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commandMatches(GetParam().wanted, commands.front()), GetParam().matches);
}

// Matching ignores case and extra blanks, and trailing words beyond the wanted ones still match
// ("x"). A bare "\n" also ends a command. A wanted name with no argument matches any argument.
// Words are compared whole: "21" is not "2", and "GETADC1" is not "GETADC 1". A missing argument
// does not match.
INSTANTIATE_TEST_SUITE_P(BoardSim, BoardSimOneShotMatch,
                         testing::Values(MatchCase{"GETPORT 2", "GETPORT 2 \\r\\n", true},
                                         MatchCase{"GETPORT 2", "getport 2 \\r\\n", true},
                                         MatchCase{"getport 2", "GETPORT  2   x \\r\\n", true},
                                         MatchCase{"GETPORT 2", "GETPORT 2\n", true},
                                         MatchCase{"GETPORT", "GETPORT 3 \\r\\n", true},
                                         MatchCase{"Version", "VERSION \\r\\n", true},
                                         MatchCase{"GETPORT 2", "GETPORT 1 \\r\\n", false},
                                         MatchCase{"GETPORT 2", "GETPORT 21 \\r\\n", false},
                                         MatchCase{"GETPORT 2", "GETPORT \\r\\n", false},
                                         MatchCase{"GETADC 1", "GETADC1 \\r\\n", false},
                                         MatchCase{"GETPORT 2", "GETSTATUS \\r\\n", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// An 11-byte reply, so a split cuts at 11 / 2 = 5 bytes: "S0000" and "0001\r\n".
const Reply kOneShotStatusReply{"S00000001\r\n"};

// The fault and command number go to planReply; the one-shot then reshapes that plan. The command
// number matters for count-based faults, such as closeAfter 2 on the second command.
struct ReshapeCase {
    const char* name;
    Fault fault;
    std::uint32_t commandNumber;
    OneShot once;
    std::vector<PlannedChunk> expected;
};

void PrintTo(const ReshapeCase& reshape, std::ostream* out) {
    *out << reshape.name;
}

class BoardSimOneShotPlan : public testing::TestWithParam<ReshapeCase> {};

// The fault plans first and the one-shot reshapes the result, so each delay, split and ending the
// fault set is already in place when reshapeOnce runs.
TEST_P(BoardSimOneShotPlan, ShapesWhatTheFaultPlanned) {
    const ReshapeCase& plan = GetParam();
    const auto planned =
        planReply(plan.fault, "GETSTATUS", kOneShotStatusReply, plan.commandNumber);
    EXPECT_EQ(reshapeOnce(planned, plan.once), plan.expected);
}

const Fault kDelay100{FaultKind::delay, 100, {}};
const Fault kSilent{FaultKind::silent, 0, {}};
const OneShot kLate300{OneShotKind::late, 300, {}, "GETSTATUS"};
const OneShot kSplit50{OneShotKind::split, 50, {}, "GETSTATUS"};
const OneShot kExtra{OneShotKind::extra, 0, "zz\r\n", "GETSTATUS"};

// late adds its time to the fault's delay (100 + 300 = 400 ms) and keeps the close. split cuts
// once at half of the whole reply, after any delay (100 ms, then 150 ms), replacing the fault's
// own split of 20. A 1-byte reply stays whole, and a reset moves to the last piece. extra follows
// as its own chunk at the same delay; under silent it is the only chunk, and a close moves onto
// it. Mute leaves the plan as it was.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimOneShotPlan,
    testing::Values(
        ReshapeCase{"Late", Fault{}, 1, kLate300, {{300ms, "S00000001\r\n"}}},
        ReshapeCase{"LateAddsToDelay", kDelay100, 1, kLate300, {{400ms, "S00000001\r\n"}}},
        ReshapeCase{"LateKeepsTheEnd",
                    Fault{FaultKind::closeAfter, 1, {}},
                    1,
                    kLate300,
                    {{300ms, "S00000001\r\n", AfterSend::close}}},
        ReshapeCase{"LateUnderSilentSendsNothing", kSilent, 1, kLate300, {}},
        ReshapeCase{"Split", Fault{}, 1, kSplit50, {{0ms, "S0000"}, {50ms, "0001\r\n"}}},
        ReshapeCase{
            "SplitAfterDelay", kDelay100, 1, kSplit50, {{100ms, "S0000"}, {150ms, "0001\r\n"}}},
        ReshapeCase{"SplitOfASplitCutsOnce",
                    Fault{FaultKind::split, 20, {}},
                    1,
                    kSplit50,
                    {{0ms, "S0000"}, {50ms, "0001\r\n"}}},
        ReshapeCase{"SplitOfOneByteStaysWhole",
                    Fault{FaultKind::longReply, 1, {}},
                    1,
                    kSplit50,
                    {{0ms, "S"}}},
        ReshapeCase{"SplitKeepsTheResetLast",
                    Fault{FaultKind::resetAfter, 1, {}},
                    1,
                    kSplit50,
                    {{0ms, "S0000"}, {50ms, "0001\r\n", AfterSend::reset}}},
        ReshapeCase{"Extra", Fault{}, 1, kExtra, {{0ms, "S00000001\r\n"}, {0ms, "zz\r\n"}}},
        ReshapeCase{
            "ExtraAfterDelay", kDelay100, 1, kExtra, {{100ms, "S00000001\r\n"}, {100ms, "zz\r\n"}}},
        ReshapeCase{"ExtraUnderSilentAlone", kSilent, 1, kExtra, {{0ms, "zz\r\n"}}},
        ReshapeCase{"ExtraBeforeTheClose",
                    Fault{FaultKind::closeAfter, 2, {}},
                    2,
                    kExtra,
                    {{0ms, "S00000001\r\n"}, {0ms, "zz\r\n", AfterSend::close}}},
        ReshapeCase{"MuteShapesNoReply",
                    Fault{},
                    1,
                    OneShot{OneShotKind::mute, 0, {}, {}},
                    {{0ms, "S00000001\r\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty plan gains one empty zero-delay chunk to carry the ending; otherwise the last chunk
// carries it. A later reset replaces a close, but a later close leaves a reset in place.
TEST(BoardSimOneShotPlan, AnEndingGoesAfterTheLastPieceAndResetWins) {
    std::vector<PlannedChunk> none;
    endAfterLastChunk(none, AfterSend::close);
    EXPECT_EQ(none, (std::vector<PlannedChunk>{{0ms, "", AfterSend::close}}));

    std::vector<PlannedChunk> two{{0ms, "a"}, {5ms, "b"}};
    endAfterLastChunk(two, AfterSend::close);
    EXPECT_EQ(two, (std::vector<PlannedChunk>{{0ms, "a"}, {5ms, "b", AfterSend::close}}));
    endAfterLastChunk(two, AfterSend::reset);
    EXPECT_EQ(two.back().after, AfterSend::reset);
    endAfterLastChunk(two, AfterSend::close);
    EXPECT_EQ(two.back().after, AfterSend::reset);
}

}  // namespace
}  // namespace torvek::sim
