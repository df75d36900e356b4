// The fault modes: their control syntax, and how each shapes a reply (pieces, delays, length,
// bytes, the end of the connection), checked without sockets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

#include "simulator/Escapes.h"
#include "simulator/modes/Fault.h"
#include "simulator/modes/ReplyPlan.h"

namespace torvek::sim {
namespace {

using namespace std::chrono_literals;

// Each byte value from 0 to 255 appears once, in ascending order, so round trips also cover NUL
// and the bytes above 0x7F.
std::string allByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

TEST(BoardSimEscapes, DecodeTheKnownEscapes) {
    // The expected string is built with an explicit length of 6 because it holds a NUL. The
    // literal is split after \xff because a hex escape takes every hex digit that follows, so
    // \xffc would be read as a single escape. Hex digits are accepted in both cases.
    EXPECT_EQ(decodeEscapes("a\\x00b\\xFFc\\xa5"), std::string("a\0b\xff"
                                                               "c\xa5",
                                                               6));
    // Each of the five escapes decodes to one byte, so the result is 5 bytes; the explicit length
    // is again needed for the embedded NUL.
    EXPECT_EQ(decodeEscapes("\\r\\n\\t\\0\\\\"), std::string("\r\n\t\0\\", 5));
    // Text without a backslash passes through unchanged, markup included.
    EXPECT_EQ(decodeEscapes("<img src=x>"), "<img src=x>");
}

TEST(BoardSimEscapes, RefuseBrokenEscapes) {
    // The cases are a backslash at the end, \x with fewer than two hex digits or with a non-hex
    // digit, and an unknown escape letter. For each, decoding gives no value at all rather than a
    // partial result.
    for (const char* text : {"\\", "abc\\", "\\x", "\\x4", "\\xZZ", "\\q", "\\x4g"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeEscapes(text).has_value());
    }
}

TEST(BoardSimEscapes, EveryByteRoundTripsOnOnePrintableLine) {
    // The blanks at both ends check that escapeBytes never leaves a plain space first or last. The
    // parse cases show that a trailing blank after "reply" is trimmed away.
    const std::string bytes = " " + allByteValues() + " ";
    const std::string text = escapeBytes(bytes);
    // Every escaped character is printable ASCII from 0x20 to 0x7E, so any byte string fits on one
    // control line.
    for (const char c : text)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    // Decoding must give back exactly the 258 bytes that went in.
    EXPECT_EQ(decodeEscapes(text), bytes);
}

// Pairs control text with the FaultCommand alternative the parser must return: a Fault,
// UnsolicitedBytes or a ModeSyntaxError.
struct ParseCase {
    const char* text;
    FaultCommand expected;
};

// Lets gtest name a failing case by its control text instead of dumping the struct's bytes.
void PrintTo(const ParseCase& parse, std::ostream* out) {
    *out << parse.text;
}

class BoardSimFaultSyntax : public testing::TestWithParam<ParseCase> {};

TEST_P(BoardSimFaultSyntax, ParsesModesAndRefusesNonsense) {
    const FaultCommand parsed = parseFaultCommand(GetParam().text);
    const FaultCommand& expected = GetParam().expected;
    // The alternatives are compared first and stop the test on a mismatch, so std::get below
    // cannot throw. After that, each alternative is compared field by field.
    ASSERT_EQ(parsed.index(), expected.index());
    if (const auto* fault = std::get_if<Fault>(&expected)) {
        EXPECT_EQ(std::get<Fault>(parsed), *fault);
    }
    if (const auto* bytes = std::get_if<UnsolicitedBytes>(&expected)) {
        EXPECT_EQ(std::get<UnsolicitedBytes>(parsed).bytes, bytes->bytes);
    }
    if (const auto* error = std::get_if<ModeSyntaxError>(&expected)) {
        EXPECT_EQ(std::get<ModeSyntaxError>(parsed).message, error->message);
    }
}

ModeSyntaxError unknown(const std::string& word) {
    // The exact message for an unknown word, including the list of known fault words in the order
    // the parser prints them.
    return {"unknown fault \"" + word +
            "\"; known: none silent mute delay close-after reset-after split long reply off "
            "unsolicited"};
}

ModeSyntaxError wantsNumber(const std::string& mode, int low, int high) {
    // The message for a missing, malformed, extra or out-of-range number. The range depends on the
    // mode: delay and split take 0 to 600000, close-after and reset-after 0 to 1000000, and long 1
    // to 100000.
    return {"fault " + mode + " needs a number from " + std::to_string(low) + " to " +
            std::to_string(high)};
}

ModeSyntaxError wantsBytes(const std::string& word) {
    // The message for a missing or undecodable byte argument; a broken escape such as \x4 gives
    // the same message as an empty one.
    return {"fault " + word + " needs bytes (escapes: \\xHH \\0 \\r \\n \\t \\\\)"};
}

Fault muting(std::vector<std::string> commands) {
    // A mute Fault has number 0, no reply bytes, and the command list in its fourth field.
    return {FaultKind::mute, 0, {}, std::move(commands)};
}

const ModeSyntaxError kWantsCommands{
    "fault mute needs board commands separated by commas, e.g. fault mute GETPORT 1, GETPORT 2"};

ModeSyntaxError unknownCommand(const std::string& word) {
    // The first word of a listed command must be a board command name; an argument alone, such as
    // "1", is rejected as an unknown command.
    return {"fault mute: unknown command \"" + word +
            "\"; known: GETSTATUS SETPORT GETPORT GETADC GETIP GETMASK GETGW SETIP SETMASK SETGW "
            "VERSION HELP RESET INITLCD WRITELCD CLEARLCD"};
}

// "GETADC 1, GETADC 1, ..." with `count` commands.
std::string commandList(int count) {
    // The first command has no comma and each later one is comma-led. For example, commandList(3)
    // is "mute GETADC 1, GETADC 1, GETADC 1".
    std::string list = "mute GETADC 1";
    for (int command = 2; command <= count; ++command)
        list += ", GETADC 1";
    return list;
}

// These strings are globals because ParseCase keeps only a const char*, which must stay valid
// while the cases run. 32 commands are accepted and 33 are refused.
const std::string kThirtyTwoCommands = commandList(32);
const std::string kThirtyThreeCommands = commandList(33);
// A display block's length, and one byte more.
const std::string kLongestCommand = "mute WRITELCD 1." + std::string(89, 'x') + ", HELP";
// "WRITELCD 1." is 11 bytes, so 89 x's make the 100-byte longest accepted command. 90 x's make 101
// bytes, and because that command is second in the list the error names command 2.
const std::string kTooLongCommand = "mute HELP, WRITELCD 1." + std::string(90, 'x');

// Fault words ignore case ("SILENT", "MUTE"), while muted commands keep the case they were typed
// in. A reply keeps inner double blanks but drops the trailing one. Mute commands lose surrounding
// blanks and any \r\n escapes, so a command left with only those counts as empty. Cases are named
// by index because control text is not a valid test name.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimFaultSyntax,
    testing::Values(
        ParseCase{"none", Fault{}}, ParseCase{"SILENT", Fault{FaultKind::silent, 0, {}}},
        ParseCase{"off", Fault{FaultKind::off, 0, {}}},
        ParseCase{"delay 250", Fault{FaultKind::delay, 250, {}}},
        ParseCase{"close-after 0", Fault{FaultKind::closeAfter, 0, {}}},
        ParseCase{"reset-after 3", Fault{FaultKind::resetAfter, 3, {}}},
        ParseCase{"split 100", Fault{FaultKind::split, 100, {}}},
        ParseCase{"long 1000", Fault{FaultKind::longReply, 1000, {}}},
        ParseCase{"reply 1e400\\r\\n", Fault{FaultKind::reply, 0, "1e400\r\n"}},
        ParseCase{"reply \\x00\\x00", Fault{FaultKind::reply, 0, std::string(2, '\0')}},
        ParseCase{"reply a  b ", Fault{FaultKind::reply, 0, "a  b"}},
        ParseCase{"unsolicited <b>x</b>", UnsolicitedBytes{"<b>x</b>"}}, ParseCase{"", unknown("")},
        ParseCase{"bogus", unknown("bogus")},
        ParseCase{"none 3", ModeSyntaxError{"fault none takes no argument"}},
        ParseCase{"silent x", ModeSyntaxError{"fault silent takes no argument"}},
        ParseCase{"delay", wantsNumber("delay", 0, 600000)},
        ParseCase{"delay -5", wantsNumber("delay", 0, 600000)},
        ParseCase{"delay 5ms", wantsNumber("delay", 0, 600000)},
        ParseCase{"delay 5 6", wantsNumber("delay", 0, 600000)},
        ParseCase{"delay 600001", wantsNumber("delay", 0, 600000)},
        ParseCase{"close-after 99999999999999999999", wantsNumber("close-after", 0, 1000000)},
        ParseCase{"reset-after x", wantsNumber("reset-after", 0, 1000000)},
        ParseCase{"split", wantsNumber("split", 0, 600000)},
        ParseCase{"long 0", wantsNumber("long", 1, 100000)},
        ParseCase{"reply", wantsBytes("reply")}, ParseCase{"reply \\x4", wantsBytes("reply")},
        ParseCase{"unsolicited", wantsBytes("unsolicited")},
        ParseCase{"mute GETPORT 1, GETPORT 2", muting({"GETPORT 1", "GETPORT 2"})},
        ParseCase{"MUTE  getport 1 ,Version  ", muting({"getport 1", "Version"})},
        ParseCase{"mute GETPORT 1 \\r\\n, RESET \\r\\n", muting({"GETPORT 1", "RESET"})},
        ParseCase{"mute WRITELCD 1.a b", muting({"WRITELCD 1.a b"})},
        ParseCase{"mute", kWantsCommands}, ParseCase{"mute   ", kWantsCommands},
        ParseCase{"mute GETPORT 1,", ModeSyntaxError{"fault mute: command 2 is empty"}},
        ParseCase{"mute , GETPORT 1", ModeSyntaxError{"fault mute: command 1 is empty"}},
        ParseCase{"mute GETPORT 1,  \\r\\n ,GETADC 1",
                  ModeSyntaxError{"fault mute: command 2 is empty"}},
        ParseCase{"mute GETPROT 1", unknownCommand("GETPROT")},
        ParseCase{"mute GETPORT 1, 1", unknownCommand("1")},
        ParseCase{kThirtyTwoCommands.c_str(), muting(std::vector<std::string>(32, "GETADC 1"))},
        ParseCase{kThirtyThreeCommands.c_str(),
                  ModeSyntaxError{"fault mute takes at most 32 commands"}},
        ParseCase{kLongestCommand.c_str(), muting({"WRITELCD 1." + std::string(89, 'x'), "HELP"})},
        ParseCase{kTooLongCommand.c_str(),
                  ModeSyntaxError{"fault mute: command 2 is longer than 100 bytes"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BoardSimFaultSyntax, DescriptionParsesBackToTheSameMode) {
    // describeFault must produce text that parses back to an equal Fault. This includes a reply
    // with every byte value and blanks at both ends, and mute commands with double blanks inside.
    for (const Fault& fault :
         {Fault{}, Fault{FaultKind::silent, 0, {}}, Fault{FaultKind::delay, 7, {}},
          Fault{FaultKind::closeAfter, 9, {}}, Fault{FaultKind::resetAfter, 0, {}},
          Fault{FaultKind::split, 40, {}}, Fault{FaultKind::longReply, 150, {}},
          Fault{FaultKind::reply, 0, " " + allByteValues() + " "},
          muting({"GETPORT 1", "getadc 2 x", "WRITELCD 1.a  b"})}) {
        const std::string text = describeFault(fault);
        SCOPED_TRACE(text);
        const FaultCommand parsed = parseFaultCommand(text);
        ASSERT_TRUE(std::holds_alternative<Fault>(parsed));
        EXPECT_EQ(std::get<Fault>(parsed), fault);
    }
}

// An 11-byte status reply including its line end; the plan cases below shape this reply.
const Reply kFaultStatusReply{"S00000001\r\n"};

struct PlanCase {
    const char* name;
    Fault fault;
    Reply reply;
    // The command's number on its connection. With close-after 2, command 1 keeps the connection
    // open and command 2 closes it.
    std::uint32_t commandNumber;
    std::vector<PlannedChunk> expected;
};

void PrintTo(const PlanCase& plan, std::ostream* out) {
    *out << plan.name;
}

class BoardSimReplyPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(BoardSimReplyPlan, ShapesTheReply) {
    const PlanCase& plan = GetParam();
    // Each expected chunk is a delay before sending, the bytes to send, and optionally what
    // happens to the connection after the send.
    EXPECT_EQ(planReply(plan.fault, "GETSTATUS", plan.reply, plan.commandNumber), plan.expected);
}

// For split 50, the 11 bytes go out as the first 11/2 = 5 at once and the other 6 after 50 ms,
// while a 1-byte reply stays in one chunk. For long 20, the reply is padded with 9 '#' bytes
// before its line end (9 + 9 + 2 = 20); long 3 simply cuts it. A reply flagged as a board reset
// closes the connection even with no fault, and under silent it still closes but sends nothing.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimReplyPlan,
    testing::Values(
        PlanCase{"None", Fault{}, kFaultStatusReply, 1, {{0ms, "S00000001\r\n"}}},
        PlanCase{"Silent", Fault{FaultKind::silent, 0, {}}, kFaultStatusReply, 1, {}},
        PlanCase{"Delay",
                 Fault{FaultKind::delay, 300, {}},
                 kFaultStatusReply,
                 1,
                 {{300ms, "S00000001\r\n"}}},
        PlanCase{"Split",
                 Fault{FaultKind::split, 50, {}},
                 kFaultStatusReply,
                 1,
                 {{0ms, "S0000"}, {50ms, "0001\r\n"}}},
        PlanCase{"SplitOneByte", Fault{FaultKind::split, 50, {}}, Reply{"x"}, 1, {{0ms, "x"}}},
        PlanCase{"LongPadsBeforeTheLineEnd",
                 Fault{FaultKind::longReply, 20, {}},
                 kFaultStatusReply,
                 1,
                 {{0ms, "S00000001#########\r\n"}}},
        PlanCase{
            "LongCuts", Fault{FaultKind::longReply, 3, {}}, kFaultStatusReply, 1, {{0ms, "S00"}}},
        PlanCase{"ReplyBytes",
                 Fault{FaultKind::reply, 0, std::string("\0\xff", 2)},
                 kFaultStatusReply,
                 1,
                 {{0ms, std::string("\0\xff", 2)}}},
        PlanCase{"CloseAfterNotYet",
                 Fault{FaultKind::closeAfter, 2, {}},
                 kFaultStatusReply,
                 1,
                 {{0ms, "S00000001\r\n"}}},
        PlanCase{"CloseAfterReached",
                 Fault{FaultKind::closeAfter, 2, {}},
                 kFaultStatusReply,
                 2,
                 {{0ms, "S00000001\r\n", AfterSend::close}}},
        PlanCase{"ResetAfterReached",
                 Fault{FaultKind::resetAfter, 1, {}},
                 kFaultStatusReply,
                 1,
                 {{0ms, "S00000001\r\n", AfterSend::reset}}},
        PlanCase{"BoardResetCloses",
                 Fault{},
                 Reply{"ACK\r\n", true},
                 1,
                 {{0ms, "ACK\r\n", AfterSend::close}}},
        PlanCase{"SilentBoardResetStillCloses",
                 Fault{FaultKind::silent, 0, {}},
                 Reply{"ACK\r\n", true},
                 1,
                 {{0ms, "", AfterSend::close}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardSimReplyPlan, LongRepliesHaveExactlyTheAskedLength) {
    // The lengths sit around the 11-byte reply: shorter lengths cut it, 11 leaves it as it is, and
    // 12 or more pad it. Whenever the reply is padded, it must still end in a line end.
    for (const std::uint32_t length : {1u, 2u, 11u, 12u, 150u, 1000u}) {
        const auto chunks =
            planReply(Fault{FaultKind::longReply, length, {}}, "GETSTATUS", kFaultStatusReply, 1);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].bytes.size(), length);
        if (length > kFaultStatusReply.bytes.size()) {
            EXPECT_TRUE(chunks[0].bytes.ends_with("\r\n"));
        }
    }
}

struct MuteCase {
    // The line as the board received it, before any trimming or case folding.
    const char* command;  // as framed
    bool muted;
};

void PrintTo(const MuteCase& mute, std::ostream* out) {
    *out << mute.command;
}

class BoardSimMutePlan : public testing::TestWithParam<MuteCase> {};

// Muted is what the board takes for a named command: letter case, blanks and words after the
// named ones make no difference, another argument does.
TEST_P(BoardSimMutePlan, DropsTheRepliesToTheNamedCommandsOnly) {
    // The mute list mixes letter case, a trailing \r\n escape and blanks, and all of these are
    // dropped. SETPORT is named together with its argument 2.1, so SETPORT 2.0 is still answered.
    const FaultCommand parsed = parseFaultCommand("mute GETPORT 1, version, SETPORT 2.1 \\r\\n");
    ASSERT_TRUE(std::holds_alternative<Fault>(parsed));
    BoardModel board;
    // The expectation for an unmuted command is the real board reply, sent as one chunk with no
    // delay.
    const Reply reply = board.handle(GetParam().command);
    const std::vector<PlannedChunk> answered{{0ms, reply.bytes}};
    EXPECT_EQ(planReply(std::get<Fault>(parsed), GetParam().command, reply, 1),
              GetParam().muted ? std::vector<PlannedChunk>{} : answered);
}

// A command matches if its words begin with the named words. "GETPORT 12" and "GETPORT" alone do
// not match GETPORT 1, "GETPORTS 1" is a different command, and an empty line matches nothing.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimMutePlan,
    testing::Values(MuteCase{"GETPORT 1", true}, MuteCase{"getport 1", true},
                    MuteCase{" \tGETPORT  1 ", true}, MuteCase{"GETPORT 1 and more", true},
                    MuteCase{"VERSION", true}, MuteCase{"Version 2", true},
                    MuteCase{"SETPORT 2.1", true}, MuteCase{"GETPORT 2", false},
                    MuteCase{"GETPORT 12", false}, MuteCase{"GETPORT", false},
                    MuteCase{"GETPORTS 1", false}, MuteCase{"SETPORT 2.0", false},
                    MuteCase{"GETSTATUS", false}, MuteCase{"", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BoardSimMutePlan, AMutedResetStillRestartsTheBoard) {
    // A muted RESET sends no bytes, but the close it plans still happens, in the same way as under
    // silent.
    EXPECT_EQ(planReply(muting({"RESET"}), "reset", Reply{"ACK\r\n", true}, 1),
              (std::vector<PlannedChunk>{{0ms, "", AfterSend::close}}));
}

TEST(BoardSimReplyPlan, OnlyCountZeroEndsBeforeAnyCommand) {
    // Only a count of 0 ends the connection before the first command. A count of 1 waits for that
    // command, and with no fault the connection stays open.
    EXPECT_EQ(endBeforeAnyCommand(Fault{FaultKind::closeAfter, 0, {}}), AfterSend::close);
    EXPECT_EQ(endBeforeAnyCommand(Fault{FaultKind::resetAfter, 0, {}}), AfterSend::reset);
    EXPECT_EQ(endBeforeAnyCommand(Fault{FaultKind::closeAfter, 1, {}}), AfterSend::keepOpen);
    EXPECT_EQ(endBeforeAnyCommand(Fault{}), AfterSend::keepOpen);
}

}  // namespace
}  // namespace torvek::sim
