// A whole poll: the commands on the wire, the settings texts, the refresh and a dead board.
#include <gtest/gtest.h>

#include "board/PollCycle.h"
#include "tests/board/PollFixture.h"

namespace torvek::test {
namespace {

using PollCycle = PollFixture;

// The one test that pins the poll's order: every other test takes it from the table. Each row
// against the rule stated apart from it: what its receive takes, and a buffer with room for it.
TEST(PollTable, SendsTheRulesCommandsInTheirOrderEachWithItsReceiveLimit) {
    // The commands carry a literal backslash-r-backslash-n as text, because each C++ "\\r\\n" is a
    // backslash, r, backslash and n rather than a carriage return and line feed, so this list pins
    // those exact bytes.
    const std::vector<std::string_view> order = {
        "Version \\r\\n",  "Getip \\r\\n",     "Getgw \\r\\n",
        "Getmask \\r\\n",  "Getstatus \\r\\n", "GETADC 1 \\r\\n",
        "GETADC 2 \\r\\n", "GETPORT 1 \\r\\n", "GETPORT 2 \\r\\n"};
    ASSERT_EQ(kPollSteps.size(), order.size());
    // The table must have one step for each oracle rule, so a command added on either side without
    // the other fails here first.
    ASSERT_EQ(kPollSteps.size(), oracle::kCommandRules.size());
    for (std::size_t i = 0; i < kPollSteps.size(); ++i) {
        const PollStep& step = kPollSteps[i];
        EXPECT_EQ(step.command, order[i]) << "exchange " << i;
        EXPECT_EQ(static_cast<std::size_t>(step.maxBytes),
                  oracle::ruleOf(step.command).receiveLimit)
            << step.command;
        // A step's buffer must hold at least what its receive may take, or a full-length reply
        // would run past it.
        EXPECT_GE(step.capacity(), static_cast<std::size_t>(step.maxBytes)) << step.command;
    }
    // The status reply lands in a buffer larger than its receive takes.
    EXPECT_EQ(kPollSteps[4].capacity(), 1000u);
    EXPECT_EQ(kPollSteps[4].maxBytes, 200);
}

TEST_F(PollCycle, SendsTheNineCommandsInOrderByteForByte) {
    pollWith(boardReplies());
    // The peer records exactly what crossed the socket, so this compares the sent bytes with the
    // table's commands, line ends and order included.
    EXPECT_EQ(peer.received(), kPollCommands);
}

TEST_F(PollCycle, SettingsTextsAreKeptAsReceivedAndShownTogether) {
    pollWith(boardReplies());
    // The settings texts keep the board's own CR LF ends, and the label joins them with bare CR
    // separators, listing the mask before the gateway.
    EXPECT_EQ(state.board.versionText, "AVR-NET-IO v1.03\r\nLCD\r\nETH\r\n");
    EXPECT_EQ(state.board.ipText, "192.168.1.90\r\n");
    EXPECT_EQ(state.board.gatewayText, "192.168.1.1\r\n");
    EXPECT_EQ(state.board.maskText, "255.255.255.0\r\n");
    EXPECT_EQ(ui.control(control::boardInfoLabel).text,
              "Daten aus dem Board:\r\rFirmware:\rAVR-NET-IO v1.03\r\nLCD\r\nETH\r\n"
              "\rEinstellungen:\rBoard-IP: 192.168.1.90\r\nSubnetz: 255.255.255.0\r\n"
              "Gateway: 192.168.1.1\r\n");
}

// The bytes beyond a reply's receive size are stale by the next command: thrown away, they
// cannot stand in for the next reply.
TEST_F(PollCycle, ReplyEndsAtAZeroByteAndAtItsReceiveSizeTheRestIsThrownAway) {
    auto replies = boardReplies();
    // Nine bytes with a zero at index 2: the stored version stops at the zero, so "hidden" never
    // shows.
    replies["Version \\r\\n"] = std::string("V1\0hidden", 9);
    // 9 + 241 = 250 bytes: the first 200 are decoded and the 50 trailing x's must be dropped;
    // otherwise GETADC 1 would read them instead of its own "512".
    replies["Getstatus \\r\\n"] = "S00001011" + std::string(241, 'x');  // 200 taken, 50 left
    pollWith(replies);
    EXPECT_EQ(state.board.versionText, "V1");
    EXPECT_EQ(state.outputs[0].status, "GESCHLOSSEN");
    EXPECT_EQ(state.analogs[0].raw, "512");
    EXPECT_EQ(state.digitals[0].status, "OFFEN");
    EXPECT_EQ(peer.received(), kPollCommands);
}

TEST_F(PollCycle, RefreshSetsEveryLabelInItsOrderWithItsColour) {
    auto replies = boardReplies();
    // In positions 6 to 9 of this status reply, outputs 1, 2 and 4 read closed and output 3 reads
    // open.
    replies["Getstatus \\r\\n"] = "S00001011\r\n";
    pollWith(replies);

    // The expected calls fix the order: outputs and digital inputs set the colour before the text,
    // the analog labels set all four colours before any text, label 24 sets its text before its
    // colour, and the window title comes last.
    std::vector<std::string> expected;
    const auto colourThenText = [&](int label) {
        expected.push_back("setTextColour " + std::to_string(label));
        expected.push_back("setText " + std::to_string(label));
    };
    for (int output = 1; output <= 8; ++output)
        colourThenText(control::outputStatusLabel(output));
    for (int input = 1; input <= 4; ++input)
        colourThenText(control::digitalStatusLabel(input));
    for (int input = 1; input <= 4; ++input) {
        expected.push_back("setTextColour " + std::to_string(control::analogValueLabel(input)));
    }
    for (int input = 1; input <= 4; ++input) {
        expected.push_back("setText " + std::to_string(control::analogValueLabel(input)));
    }
    expected.push_back("setText 24");
    expected.push_back("setTextColour 24");
    expected.push_back("setWindowTitle AVR-NET-IO-Torvek V1.1");
    EXPECT_EQ(ui.calls, expected);

    // In this test, closed texts are red and open or unknown texts are blue, as the pairs below
    // and the texts checked after them show.
    const Colour red = 0x000000FF;
    const Colour blue = 0x00FF0000;
    const std::pair<int, Colour> colours[] = {
        {15, red},  {16, red},  {17, blue}, {18, red},  {19, blue}, {20, blue},
        {21, blue}, {22, blue}, {49, blue}, {50, red},  {51, blue}, {52, blue},
        {45, blue}, {46, blue}, {47, blue}, {48, blue}, {24, blue},
    };
    for (const auto& [label, colour] : colours)
        EXPECT_EQ(ui.control(label).colour, colour) << label;
    EXPECT_EQ(ui.control(15).text, "GESCHLOSSEN");
    EXPECT_EQ(ui.control(17).text, "OFFEN");
    EXPECT_EQ(ui.control(22).text, "---");
    EXPECT_EQ(ui.control(49).text, "OFFEN");
    EXPECT_EQ(ui.control(50).text, "GESCHLOSSEN");
    EXPECT_EQ(ui.control(52).text, "---");
    EXPECT_EQ(ui.control(45).text, "2,50");
    EXPECT_EQ(ui.control(46).text, "0,00");
    EXPECT_EQ(ui.control(48).text, "--.--");
}

// A board that stops answering changes no value: every polled label keeps its text and turns
// grey, the title says so, and the next reply brings the colours back.
class DeadBoard : public PollFixture {
protected:
    // Grey marks a value the last poll did not confirm.
    static constexpr Colour kGrey = 0x00808080;

    std::vector<std::string> polledTexts() {
        std::vector<std::string> texts;
        // The texts come from labelNumbers(), the labels a poll feeds, so the check compares
        // exactly what a dead board must leave alone.
        for (int number : labelNumbers())
            texts.push_back(ui.control(number).text);
        return texts;
    }

    void expectKeptAndGrey(const std::vector<std::string>& shownBefore) {
        EXPECT_EQ(polledTexts(), shownBefore);
        for (int output = 1; output <= 8; ++output) {
            // Outputs 1 to 4 turn grey and 5 to 8 do not; in the same way, only inputs 1 and 2 of
            // each kind turn grey, the ones the poll asks the board about.
            EXPECT_EQ(ui.control(control::outputStatusLabel(output)).colour == kGrey, output <= 4)
                << "output " << output;
        }
        for (int input = 1; input <= 4; ++input) {
            EXPECT_EQ(ui.control(control::analogValueLabel(input)).colour == kGrey, input <= 2)
                << "analog " << input;
            EXPECT_EQ(ui.control(control::digitalStatusLabel(input)).colour == kGrey, input <= 2)
                << "digital " << input;
        }
        EXPECT_EQ(ui.control(control::boardInfoLabel).colour, kGrey);
        EXPECT_EQ(ui.title(WindowId::Main), "AVR-NET-IO-Torvek V1.1 - keine Verbindung zum Board");
        EXPECT_EQ(state.reach.latestPoll, PollAnswer::silent);
    }

    void SetUp() override {
        PollFixture::SetUp();
        // The main window is opened first so that the title checks have a window to read.
        ui.openWindow({WindowId::Main, "AVR-NET-IO-Torvek V1.1", 420, 560, Frame::SystemMenu});
    }
};

TEST_F(DeadBoard, ClosedConnectionKeepsEveryValueInGreyUntilTheBoardAnswers) {
    // A full answered poll comes first, so there are real values that the dead board must leave in
    // place.
    pollWith(boardReplies());
    const BoardInfo answered = state.board;
    const std::vector<std::string> shown = polledTexts();
    // From here on, the peer gives every command an empty answer with the flags this test treats
    // as a closed connection.
    peer.setHandler([](const std::string&) { return PeerAnswer{"", false, true}; });
    poll();
    expectKeptAndGrey(shown);
    EXPECT_EQ(state.board.versionText, answered.versionText);
    EXPECT_EQ(state.board.maskText, answered.maskText);
    EXPECT_EQ(state.analogs[0].raw, "512");
    EXPECT_EQ(state.digitals[0].status, "OFFEN");
    // A poll after the failure has no link, yet it must not clear the kept values either.
    pollBoard(state);  // and so does every later poll, without a link
    refreshDisplay(state, ui);
    expectKeptAndGrey(shown);
}

TEST_F(DeadBoard, NoReplyEverKeepsTheStartTextsInGrey) {
    // Nothing is connected, so the peer sees no bytes, and every label keeps its start text.
    pollBoard(state);
    refreshDisplay(state, ui);
    EXPECT_TRUE(peer.received().empty());
    EXPECT_EQ(ui.control(control::boardInfoLabel).text,
              "Daten aus dem Board:\r\rFirmware:\ruC: ---\rVer: ---\rNIC: ---\r\r"
              "Einstellungen:\rBoard-IP: ---\rSubnetz: ---\rGateway: ---");
    EXPECT_EQ(ui.control(control::outputStatusLabel(1)).text, "---");
    EXPECT_EQ(ui.control(control::analogValueLabel(1)).text, "--.--");
    EXPECT_EQ(ui.control(control::digitalStatusLabel(1)).text, "---");
    EXPECT_EQ(state.analogs[0].raw, "");
    EXPECT_EQ(ui.control(control::boardInfoLabel).colour, kGrey);
    EXPECT_EQ(ui.control(control::digitalStatusLabel(1)).colour, kGrey);
    // Digital input 3 is never polled, so it keeps blue instead of turning grey.
    EXPECT_EQ(ui.control(control::digitalStatusLabel(3)).colour, 0x00FF0000);
}

// One unanswered command keeps only the values its reply decides; the title says the board
// answered in part.
TEST_F(DeadBoard, OneCommandWithoutReplyKeepsOnlyItsValue) {
    // A first full poll sets analog 1 to 512, so the partial poll below has an older value to
    // keep.
    pollWith(boardReplies());
    auto replies = boardReplies();
    replies["GETADC 1 \\r\\n"] = "100\r\n";
    replies["GETPORT 1 \\r\\n"] = "0\r\n";
    peer.setHandler([replies](const std::string& command) {
        // Only GETADC 1 goes unanswered, while GETPORT 1 now answers "0", so the digital input
        // changes to closed in red as the analog value stays grey at 2,50.
        if (command == "GETADC 1 \\r\\n") return PeerAnswer{"", true};  // nothing comes
        return PeerAnswer{replies.at(command)};
    });
    poll();
    EXPECT_EQ(state.analogs[0].raw, "512");
    EXPECT_EQ(ui.control(control::analogValueLabel(1)).text, "2,50");
    EXPECT_EQ(ui.control(control::analogValueLabel(1)).colour, kGrey);
    EXPECT_EQ(ui.control(control::digitalStatusLabel(1)).text, "GESCHLOSSEN");
    EXPECT_EQ(ui.control(control::digitalStatusLabel(1)).colour, 0x000000FF);
    // The settings replies all arrived, so the info label stays blue while the title reports a
    // partial answer.
    EXPECT_EQ(ui.control(control::boardInfoLabel).colour, 0x00FF0000);
    EXPECT_EQ(ui.title(WindowId::Main),
              "AVR-NET-IO-Torvek V1.1 - Board antwortet unvollst\xE4ndig");
    EXPECT_EQ(state.reach.latestPoll, PollAnswer::partial);
}

}  // namespace
}  // namespace torvek::test
