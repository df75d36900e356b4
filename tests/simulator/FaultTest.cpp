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

std::string allByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

TEST(BoardSimEscapes, DecodeTheKnownEscapes) {
    EXPECT_EQ(decodeEscapes("a\\x00b\\xFFc\\xa5"), std::string("a\0b\xff"
                                                               "c\xa5",
                                                               6));
    EXPECT_EQ(decodeEscapes("\\r\\n\\t\\0\\\\"), std::string("\r\n\t\0\\", 5));
    EXPECT_EQ(decodeEscapes("<img src=x>"), "<img src=x>");
}

TEST(BoardSimEscapes, RefuseBrokenEscapes) {
    for (const char* text : {"\\", "abc\\", "\\x", "\\x4", "\\xZZ", "\\q", "\\x4g"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeEscapes(text).has_value());
    }
}

TEST(BoardSimEscapes, EveryByteRoundTripsOnOnePrintableLine) {
    const std::string bytes = " " + allByteValues() + " ";
    const std::string text = escapeBytes(bytes);
    for (const char c : text)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    EXPECT_EQ(decodeEscapes(text), bytes);
}

struct ParseCase {
    const char* text;
    FaultCommand expected;
};

void PrintTo(const ParseCase& parse, std::ostream* out) {
    *out << parse.text;
}

class BoardSimFaultSyntax : public testing::TestWithParam<ParseCase> {};

TEST_P(BoardSimFaultSyntax, ParsesModesAndRefusesNonsense) {
    const FaultCommand parsed = parseFaultCommand(GetParam().text);
    const FaultCommand& expected = GetParam().expected;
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
    return {
        "unknown fault \"" + word +
        "\"; known: none silent delay close-after reset-after split long reply off unsolicited"};
}

ModeSyntaxError wantsNumber(const std::string& mode, int low, int high) {
    return {"fault " + mode + " needs a number from " + std::to_string(low) + " to " +
            std::to_string(high)};
}

ModeSyntaxError wantsBytes(const std::string& word) {
    return {"fault " + word + " needs bytes (escapes: \\xHH \\0 \\r \\n \\t \\\\)"};
}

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
        ParseCase{"unsolicited", wantsBytes("unsolicited")}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BoardSimFaultSyntax, DescriptionParsesBackToTheSameMode) {
    for (const Fault& fault :
         {Fault{}, Fault{FaultKind::silent, 0, {}}, Fault{FaultKind::delay, 7, {}},
          Fault{FaultKind::closeAfter, 9, {}}, Fault{FaultKind::resetAfter, 0, {}},
          Fault{FaultKind::split, 40, {}}, Fault{FaultKind::longReply, 150, {}},
          Fault{FaultKind::reply, 0, " " + allByteValues() + " "}}) {
        const std::string text = describeFault(fault);
        SCOPED_TRACE(text);
        const FaultCommand parsed = parseFaultCommand(text);
        ASSERT_TRUE(std::holds_alternative<Fault>(parsed));
        EXPECT_EQ(std::get<Fault>(parsed), fault);
    }
}

const Reply kFaultStatusReply{"S00000001\r\n"};

struct PlanCase {
    const char* name;
    Fault fault;
    Reply reply;
    std::uint32_t commandNumber;
    std::vector<PlannedChunk> expected;
};

void PrintTo(const PlanCase& plan, std::ostream* out) {
    *out << plan.name;
}

class BoardSimReplyPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(BoardSimReplyPlan, ShapesTheReply) {
    const PlanCase& plan = GetParam();
    EXPECT_EQ(planReply(plan.fault, plan.reply, plan.commandNumber), plan.expected);
}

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
    for (const std::uint32_t length : {1u, 2u, 11u, 12u, 150u, 1000u}) {
        const auto chunks =
            planReply(Fault{FaultKind::longReply, length, {}}, kFaultStatusReply, 1);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].bytes.size(), length);
        if (length > kFaultStatusReply.bytes.size()) {
            EXPECT_TRUE(chunks[0].bytes.ends_with("\r\n"));
        }
    }
}

TEST(BoardSimReplyPlan, OnlyCountZeroEndsBeforeAnyCommand) {
    EXPECT_EQ(endBeforeAnyCommand(Fault{FaultKind::closeAfter, 0, {}}), AfterSend::close);
    EXPECT_EQ(endBeforeAnyCommand(Fault{FaultKind::resetAfter, 0, {}}), AfterSend::reset);
    EXPECT_EQ(endBeforeAnyCommand(Fault{FaultKind::closeAfter, 1, {}}), AfterSend::keepOpen);
    EXPECT_EQ(endBeforeAnyCommand(Fault{}), AfterSend::keepOpen);
}

}  // namespace
}  // namespace torvek::sim
