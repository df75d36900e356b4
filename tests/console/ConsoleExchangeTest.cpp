// A typed command through the transport to a scripted board: what goes on the wire, what the
// console takes as the reply, and what the log shows.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "tests/console/ConsoleFixture.h"

namespace torvek::test {
namespace {

using namespace std::string_literals;

// The display block: the text, one zero byte, then the given number of blanks.
std::string lcdBlock(std::string_view text, std::size_t blanks) {
    // For example, "WriteLCD" is 8 bytes; adding the zero byte and 91 blanks gives the 100 bytes
    // that every display row of the table expects.
    std::string block(text);
    block += '\0';
    block.append(blanks, ' ');
    return block;
}

std::string suffixed(std::string_view text) {
    // The suffix is a blank plus the four characters backslash, r, backslash, n, not CR LF. So
    // "VERSION" goes out as 7 + 1 + 4 = 12 bytes.
    return std::string(text) + " \\r\\n";
}

// The 9-byte prefix plus 90 letters makes 99 bytes, which with the zero byte exactly fills 100.
// kLong150 is 150 bytes and must be cut to 99.
const std::string kLong99 = "WriteLCD " + std::string(90, 'x');
const std::string kLong150 = "WriteLCD " + std::string(141, 'y');

struct ExchangeCase {
    const char* name;
    std::string typed;
    // A display command goes out as the fixed block instead of the suffixed text.
    bool lcd;  // sent as the display block
    std::string onWire;
    std::size_t wireSize;
    std::string reply;      // what the board answers
    std::string replyText;  // what the console takes from it
};

// The blank count is always 100 minus the text length minus 1; for example, "writelcd 1.Hallo" has
// 16 bytes, which leaves 83 blanks. A command is treated as a display command when it starts with
// the eight letters in any case, even with no blank after them. Seven letters, a leading blank or
// a blank inside make it a plain command.
const std::vector<ExchangeCase> kExchanges = {
    {"LowerCaseLcd", "writelcd 1.Hallo", true, lcdBlock("writelcd 1.Hallo", 83), 100, "OK", "OK"},
    {"CapitalLcd", "WRITELCD 2.WELT", true, lcdBlock("WRITELCD 2.WELT", 84), 100, "OK", "OK"},
    {"MixedCaseLcd", "wRiTeLcD1", true, lcdBlock("wRiTeLcD1", 90), 100, "OK", "OK"},
    {"ExactlyWriteLcd", "WriteLCD", true, lcdBlock("WriteLCD", 91), 100, "OK", "OK"},
    {"FifteenCharLcdFiveByteReply", "WriteLCD 1.Test", true, lcdBlock("WriteLCD 1.Test", 84), 100,
     "12345", "12345"},
    {"SevenLettersNotLcd", "WriteLC", false, "WriteLC \\r\\n", 12, "ERR", "ERR"},
    {"LeadingBlankNotLcd", " WriteLCD 1.Hi", false, suffixed(" WriteLCD 1.Hi"), 19, "ERR", "ERR"},
    {"BlankInsideNotLcd", "Write LCD 1.Hi", false, suffixed("Write LCD 1.Hi"), 19, "ERR", "ERR"},
    {"GetStatusFiveByteReply", "GETSTATUS", false, "GETSTATUS \\r\\n", 14, "S0101", "S0101"},
    {"EmptyCommand", "", false, " \\r\\n", 5, "ERR", "ERR"},
    {"ReplyCutAtZeroByte", "VERSION", false, suffixed("VERSION"), 12, "1.03\0tail"s, "1.03"},
    {"MultiLineReplyAsIs", "HELP", false, suffixed("HELP"), 9, "a\r\nb\r\n", "a\r\nb\r\n"},
    {"Windows1252BytesUnchanged", "WRITELCD 1.Gr\xFC\xDF", true,
     lcdBlock("WRITELCD 1.Gr\xFC\xDF", 84), 100, "\xE4", "\xE4"},
    {"LcdOf99CharsFillsBlock", kLong99, true, lcdBlock(kLong99, 0), 100, "OK", "OK"},
    {"LcdOf100CharsCut", kLong99 + "z", true, lcdBlock(kLong99, 0), 100, "OK", "OK"},
    {"LcdOf150CharsCut", kLong150, true, lcdBlock(kLong150.substr(0, 99), 0), 100, "OK", "OK"},
};

// Test output prints only the case name instead of the raw bytes.
void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleExchangeTest : public ConsoleTest,
                            public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ConsoleExchangeTest, SendsTypedCommandAndShowsReply) {
    const ExchangeCase& c = GetParam();
    answerAlways({fake::Reply::of(c.reply)});
    type(c.typed);

    sendConsoleCommand(state, fake.platform, control::console);

    EXPECT_EQ(wire(), c.onWire);
    EXPECT_EQ(wire().size(), c.wireSize);
    EXPECT_EQ(state.commandText, c.typed);
    // The command field is not cleared after sending.
    EXPECT_EQ(fake.ui.text(control::commandField), c.typed) << "the field keeps the command";
    EXPECT_EQ(state.replyText, c.replyText);
    EXPECT_EQ(log().lines, (std::vector<std::string>{">" + c.typed, c.replyText}));
    EXPECT_EQ(log().colour, state.settings.colorBlue);
    EXPECT_TRUE(fake.ui.control(control::sendButton).enabled);
    EXPECT_EQ(fake.ui.focus, control::sendButton);

    // Behind the received bytes the buffer keeps what the send left there, never past byte 100.
    const ExchangeBuffer& buffer = state.buffers.consoleBuffer;
    // Behind the reply the buffer is expected to still hold the sent display block, or 100 blanks
    // for a plain command. For example, after "OK" to "writelcd 1.Hallo", byte 2 onward reads
    // "itelcd 1.Hallo", then the zero byte and blanks.
    const std::string sent = c.lcd ? c.onWire : std::string(100, ' ');
    // A length of exactly 100 is given so that zero bytes inside the buffer are kept in the
    // string.
    const std::string held(reinterpret_cast<const char*>(buffer.data()), 100);
    EXPECT_EQ(held.substr(0, c.reply.size()), c.reply);
    EXPECT_EQ(held.substr(c.reply.size()), sent.substr(c.reply.size()));
    EXPECT_EQ(buffer.data()[100], 0);
}

// Case names become the test names, so they must stay valid identifiers without blanks.
INSTANTIATE_TEST_SUITE_P(Commands, ConsoleExchangeTest, ::testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

// One receive per command: the later piece is stale by the next command and thrown away.
TEST_F(ConsoleTest, ReplyInPiecesShowsOnlyTheFirstAndTheNextCommandItsOwn) {
    // Each command is answered in two pieces. A send reads once and keeps "S01"; the "01" left
    // over is drained before the next send, which again gets its own "S01".
    answerAlways({fake::Reply::of("S01"), fake::Reply::of("01")});
    type("GETSTATUS");
    sendConsoleCommand(state, fake.platform, control::console);
    EXPECT_EQ(state.replyText, "S01");
    sendConsoleCommand(state, fake.platform, control::console);
    EXPECT_EQ(state.replyText, "S01");
    EXPECT_EQ(wire(), "GETSTATUS \\r\\nGETSTATUS \\r\\n");
}

TEST_F(ConsoleTest, LongReplyRestIsThrownAwayBeforeTheNextCommand) {
    std::string help;
    // The 150 letters run A to Z repeatedly, which is longer than the 100 bytes a single receive
    // keeps.
    for (int i = 0; i < 150; ++i)
        help += static_cast<char>('A' + i % 26);
    board().script =
        fake::answerByPrefix({{"HELP \\r\\n", help}, {"GETSTATUS \\r\\n", "S00000101"}});

    type("HELP");
    sendConsoleCommand(state, fake.platform, control::console);
    EXPECT_EQ(state.replyText, help.substr(0, 100));

    type("GETSTATUS");
    sendConsoleCommand(state, fake.platform, control::console);
    // The 50 letters still pending from HELP have to be drained before GETSTATUS is sent.
    EXPECT_EQ(state.replyText, "S00000101") << "the rest of HELP must not stand in its place";
    EXPECT_EQ(log().lines, (std::vector<std::string>{">GETSTATUS", "S00000101"}));
    EXPECT_EQ(wire(), "HELP \\r\\nGETSTATUS \\r\\n");
}

TEST_F(ConsoleTest, ExchangeKeepsItsOrder) {
    answerAlways({fake::Reply::of("S0101")});
    std::vector<std::string> callsAtClick;
    bool enabledAtClick = true;
    std::size_t commandsAtClick = 0;
    // The closure snapshots the log calls, the button state and the number of sent commands at the
    // moment of the click.
    fake.sound.onPlay = [&] {
        callsAtClick = consoleCalls();
        enabledAtClick = fake.ui.control(control::sendButton).enabled;
        commandsAtClick = board().sent.size();
    };
    type("GETSTATUS");

    sendConsoleCommand(state, fake.platform, control::console);

    EXPECT_EQ(fake.sound.plays, 1);
    EXPECT_EQ(callsAtClick, (std::vector<std::string>{"disable 58", "clearLines 62"}))
        << "the click comes after the reply, before it is shown";
    EXPECT_FALSE(enabledAtClick);
    EXPECT_EQ(commandsAtClick, 1u);
    // The log is cleared twice: once before the click, and again just before the colour and the
    // two lines. Only after that is the button enabled and focused.
    EXPECT_EQ(consoleCalls(),
              (std::vector<std::string>{"disable 58", "clearLines 62", "clearLines 62",
                                        "setTextColour 62", "appendLine 62", "appendLine 62",
                                        "enable 58", "setFocus 58"}));
}

}  // namespace
}  // namespace torvek::test
