// The command overview: 20 fixed lines in red, byte for byte, with their runs of blanks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/Console.h"
#include "tests/console/ConsoleFixture.h"

namespace torvek::test {
namespace {

// Each row pairs the exact bytes of one shown line with the width of the blank run after its
// command word. The width is checked separately from the text so that a failure names the gap that
// changed.
struct OverviewRow {
    std::string text;    // Windows-1252
    std::size_t blanks;  // after the command part; 0 for headings and empty lines
};

// There are twenty rows, matching the count asserted below, and the empty ones are at indices 1,
// 12 and 16. The RESET row is split into two literals because a hex escape runs on over every hex
// digit, so "\xFCc" would be read as one escape.
const std::vector<OverviewRow> kOverview = {
    {"Befehle f\xFCr das AVR-NET-IO-Board", 0},
    {"", 0},
    {"GETPORT X        Ruft von digitalem Eingang X (1-4) Wert (1=AUF, 0=ZU) ab", 8},
    {"GETADC X           Ruft von analogem Eingang X (1-4) Wert (0-1023) ab", 11},
    {"SETPORT X.Y     Schaltet Ausgang X (1-8) auf Y (1=EIN, 0=AUS)", 5},
    {"GETSTATUS       Status der Ausg\xE4nge (S87654321) abfragen (1=EIN, 0=AUS)", 7},
    {"GETIP                  IP-Einstellung abfragen", 18},
    {"GETMASK           Subnetzmaske abfragen", 11},
    {"GETGW               Gateway abfragen", 15},
    {"HELP                    Hilfetext zum Board", 20},
    {"RESET                 Board zur\xFC"
     "cksetzen (ben\xF6tigt Neustart dieses Programms)",
     17},
    {"VERSION             Abfrage von Microcontroller, Firmware, Netzwerkcontroller", 13},
    {"", 0},
    {"SETIP X.X.X.X             IP-Einstellung setzen (ben\xF6tigt Reboot des Boards)", 13},
    {"SETMASK X.X.X.X      Subnetzmaske setzen (ben\xF6tigt Reboot des Boards)", 6},
    {"SETGW X.X.X.X          Gateway setzen (ben\xF6tigt Reboot des Boards)", 10},
    {"", 0},
    {"INITLCD                       initialisiert angeschlossenes 2x16-Zeichen-Display", 23},
    {"WRITELCD X.Y           Gibt den Text Y in Display-Zeile X (1 oder 2) aus", 11},
    {"CLEARLCD [X]             L\xF6scht gesamtes Display oder Zeile X (1 oder 2)", 13},
};

// Length of the first run of two or more blanks: the gap after the command part.
std::size_t gapAfterCommand(const std::string& line) {
    // Single blanks inside a command such as "SETPORT X.Y" are skipped because the search needs
    // two blanks in a row. For example, in "GETPORT X        Ruft" the run starts right after "X",
    // and the result is the distance to "R", which is 8.
    const std::size_t start = line.find("  ");
    // Headings and empty lines have no double blank, so they get 0, which matches their rows.
    if (start == std::string::npos) return 0;
    // Every listed row has text after its gap, so find_first_not_of lands on a character and the
    // difference is the run's length.
    return line.find_first_not_of(' ', start) - start;
}

TEST_F(ConsoleTest, OverviewShowsTwentyRedLines) {
    // Nothing is typed and no board reply is scripted; the log's lines and colour are read from
    // the fake control afterwards.
    showCommandOverview(state, fake.platform, control::console);

    // ASSERT rather than EXPECT, so the loop below never indexes past the shown lines.
    ASSERT_EQ(log().lines.size(), 20u);
    EXPECT_EQ(log().colour, state.settings.colorRed);
    EXPECT_EQ(fake.ui.focus, control::sendButton);
    for (std::size_t i = 0; i < kOverview.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const std::string& shown = log().lines[i];
        EXPECT_EQ(shown, kOverview[i].text);
        EXPECT_EQ(gapAfterCommand(shown), kOverview[i].blanks);
        // Only the 2nd, 13th and 17th lines may be empty; every other line must carry text.
        EXPECT_EQ(shown.empty(), i == 1 || i == 12 || i == 16);
    }
}

// Every piece of state the overview could disturb is set first: the field text, the stored command
// and reply, and the console buffer. The test then checks that none of it changed.
TEST_F(ConsoleTest, OverviewClicksFirstAndTouchesNothingElse) {
    type("GETIP");
    state.commandText = "Getstatus";
    state.replyText = "S0101";
    // Only the first 100 bytes are filled, so byte 100 stays as allocation left it, and the last
    // check expects it to be zero.
    std::fill_n(state.buffers.consoleBuffer.data(), 100, static_cast<std::uint8_t>('#'));
    // The start value is not empty, so the emptiness check fails if the click sound never plays.
    std::vector<std::string> callsAtClick{"not clicked"};
    // The snapshot taken when the sound plays shows which control calls had already happened at
    // the click.
    fake.sound.onPlay = [&] { callsAtClick = consoleCalls(); };

    showCommandOverview(state, fake.platform, control::console);

    EXPECT_EQ(fake.sound.plays, 1);
    EXPECT_TRUE(callsAtClick.empty()) << "the click comes before the log is cleared";
    std::vector<std::string> expected{"clearLines 62", "setTextColour 62"};
    // There is one appendLine per overview row, between the colour and the focus.
    expected.insert(expected.end(), 20, "appendLine 62");
    expected.push_back("setFocus 58");
    EXPECT_EQ(consoleCalls(), expected);
    EXPECT_EQ(fake.ui.text(control::commandField), "GETIP");
    EXPECT_EQ(state.commandText, "Getstatus");
    EXPECT_EQ(state.replyText, "S0101");
    const std::uint8_t* bytes = state.buffers.consoleBuffer.data();
    EXPECT_TRUE(std::all_of(bytes, bytes + 100, [](std::uint8_t b) { return b == '#'; }));
    EXPECT_EQ(bytes[100], 0);
}

TEST_F(ConsoleTest, NextSendReplacesOverviewAndEachActionClicks) {
    answerAlways({fake::Reply::of("S0101")});
    showCommandOverview(state, fake.platform, control::console);
    type("GETSTATUS");

    sendConsoleCommand(state, fake.platform, control::console);

    EXPECT_EQ(log().lines, (std::vector<std::string>{">GETSTATUS", "S0101"}));
    EXPECT_EQ(log().colour, state.settings.colorBlue);
    // Only the typed command reached the board, with its literal backslash suffix.
    EXPECT_EQ(wire(), "GETSTATUS \\r\\n") << "the overview does not use the link";
    // The overview and the send each click once, which makes two plays.
    EXPECT_EQ(fake.sound.plays, 2);

    showCommandOverview(state, fake.platform, control::console);
    EXPECT_EQ(log().lines.size(), 20u);
    EXPECT_EQ(log().colour, state.settings.colorRed);
    EXPECT_EQ(fake.sound.plays, 3);
}

}  // namespace
}  // namespace torvek::test
