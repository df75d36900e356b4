// How the simulator cuts a byte stream into commands: the client's printable suffix, a
// terminal's CR or LF, the 100-byte display block, and commands cut across receives.
#include "simulator/servers/CommandFramer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace torvek::sim {
namespace {

using Chunks = std::vector<std::string>;
using Commands = std::vector<std::string>;

// The 100-byte block the client sends for a display command: text, a zero byte, blanks.
std::string lcdBlock(const std::string& text) {
    // The zero byte ends the text, and resize pads with blanks up to kLcdBlockSize.
    std::string block = text + std::string(1, '\0');
    block.resize(kLcdBlockSize, ' ');
    return block;
}

// Appends the client's printable suffix to a command.
std::string withSuffix(const std::string& text) {
    return text + std::string(kCommandSuffix);
}

// One framer is used across all chunks, so a partial command carries over from one feed to the
// next, and the commands are collected in order.
Commands feedAll(const Chunks& chunks) {
    CommandFramer framer;
    Commands commands;
    for (const auto& chunk : chunks) {
        for (auto& command : framer.feed(chunk))
            commands.push_back(std::move(command));
    }
    return commands;
}

struct FramingCase {
    const char* name;
    Chunks chunks;
    Commands expected;
};

// GoogleTest uses PrintTo to name a failing parameter by its case name and not by its bytes.
void PrintTo(const FramingCase& framing, std::ostream* out) {
    *out << framing.name;
}

class BoardSimFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(BoardSimFraming, CutsTheStreamIntoCommands) {
    EXPECT_EQ(feedAll(GetParam().chunks), GetParam().expected);
}

// One chunk per byte, the hardest case for the state the framer keeps between feeds.
Chunks eachByteAlone(const std::string& bytes) {
    Chunks chunks;
    for (const char byte : bytes)
        chunks.emplace_back(1, byte);
    return chunks;
}

// A suffix with nothing before it yields an empty command, while blank terminal lines yield none.
// A display block starts with the eight letters of the display command in any case, with nothing
// before or inside them, and is taken by its 100-byte length. It ends at its first zero byte, so
// suffixes and line ends inside it stay text. Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimFraming,
    testing::Values(
        FramingCase{"PrintableSuffix", {withSuffix("GETSTATUS")}, {"GETSTATUS"}},
        FramingCase{"SuffixKeepsArgument", {withSuffix("GETADC 1")}, {"GETADC 1"}},
        FramingCase{"RealCr", {"GETADC 1\r"}, {"GETADC 1"}},
        FramingCase{"RealLf", {"getport 2\n"}, {"getport 2"}},
        FramingCase{"CrLfGivesOneCommand", {"VERSION\r\n"}, {"VERSION"}},
        FramingCase{"EmptyConsoleLineStillACommand", {std::string(kCommandSuffix)}, {""}},
        FramingCase{"BlankTerminalLinesSkipped", {"\r\n\n  \n"}, {}},
        FramingCase{
            "SeveralInOneReceive", {withSuffix("Getip") + withSuffix("Getgw")}, {"Getip", "Getgw"}},
        FramingCase{"SplitInsideTheSuffix", {"GETSTA", "TUS \\", "r\\", "n"}, {"GETSTATUS"}},
        FramingCase{
            "OneByteAtATime", eachByteAlone(withSuffix("Getmask") + "HELP\n"), {"Getmask", "HELP"}},
        FramingCase{"UnfinishedWaits", {"GETSTATUS", " \\r"}, {}},
        FramingCase{"LcdBlockLowerCase", {lcdBlock("writelcd 1.hi")}, {"writelcd 1.hi"}},
        FramingCase{"LcdBlockCapitals", {lcdBlock("WRITELCD 2.HI")}, {"WRITELCD 2.HI"}},
        FramingCase{"LcdBlockPrefixOnly", {lcdBlock("WriteLCD")}, {"WriteLCD"}},
        FramingCase{"LcdBlockIgnoresSuffixInside",
                    {lcdBlock(withSuffix("WriteLCD 1.a"))},
                    {withSuffix("WriteLCD 1.a")}},
        FramingCase{
            "LcdBlockLineEndsAfterZeroArePadding",
            {lcdBlock(std::string("WriteLCD 1.x") + '\0' + "\r\n"), withSuffix("GETSTATUS")},
            {"WriteLCD 1.x", "GETSTATUS"}},
        FramingCase{"LcdBlockAcrossReceives",
                    {lcdBlock("WriteLCD 1.Hello").substr(0, 30),
                     lcdBlock("WriteLCD 1.Hello").substr(30) + "HELP\n"},
                    {"WriteLCD 1.Hello", "HELP"}},
        FramingCase{"LcdBlockWithoutZeroIsAllHundredBytes",
                    {"WriteLCD" + std::string(92, 'x')},
                    {"WriteLCD" + std::string(92, 'x')}},
        FramingCase{"LcdFromTerminalEndsAtLf",
                    {"writelcd 1.hi\nGETSTATUS\n"},
                    {"writelcd 1.hi", "GETSTATUS"}},
        FramingCase{"SevenLettersAreNoLcdCommand", {withSuffix("writelc 1.x")}, {"writelc 1.x"}},
        FramingCase{"BlankBeforeIsNoLcdCommand", {withSuffix(" writelcd 1.x")}, {" writelcd 1.x"}},
        FramingCase{"BlankInsideIsNoLcdCommand", {withSuffix("Write LCD 1.x")}, {"Write LCD 1.x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardSimFramer, OverlongCommandIsCutSoMemoryStaysBounded) {
    // kMaxCommandLength + 10 bytes with one LF: the first kMaxCommandLength bytes form one command
    // and the remaining 10 form another once the LF arrives.
    std::string overlong(kMaxCommandLength + 10, 'A');
    overlong += '\n';  // appended, not `+`: GCC 12 warns falsely about the temporary at -O2
    const auto commands = feedAll({overlong});
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].size(), kMaxCommandLength);
    EXPECT_EQ(commands[1], std::string(10, 'A'));
}

TEST(BoardSimFramer, FindsTheNextCommandAfterEveryByteValue) {
    // Every byte value from 0 to 255 once, zero, CR and LF among them.
    std::string garbage;
    for (int value = 0; value < 256; ++value)
        garbage += static_cast<char>(value);
    // Whatever the garbage yields, the last command must be GETSTATUS, so no byte value leaves the
    // framer stuck.
    const auto commands = feedAll({garbage + "\n" + withSuffix("GETSTATUS")});
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "GETSTATUS");
}

}  // namespace
}  // namespace torvek::sim
