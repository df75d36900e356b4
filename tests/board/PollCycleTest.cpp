// A whole poll: the commands on the wire, the settings texts, the refresh and a dead board.
#include <gtest/gtest.h>

#include "board/PollCycle.h"
#include "tests/board/PollFixture.h"

namespace torvek::test {
namespace {

using PollCycle = PollFixture;

// The program's poll table against the rule stated apart from it: the commands in their order,
// and what each receive takes.
TEST(PollTable, HoldsTheRulesCommandsAndReceiveLimits) {
    ASSERT_EQ(kPollSteps.size(), oracle::kPollCommands.size());
    for (std::size_t i = 0; i < kPollSteps.size(); ++i) {
        EXPECT_EQ(kPollSteps[i].command, oracle::kPollCommands[i]) << "exchange " << i;
        EXPECT_EQ(static_cast<std::size_t>(kPollSteps[i].maxBytes), oracle::kReceiveLimits[i])
            << "exchange " << i;
    }
}

TEST_F(PollCycle, SendsTheNineCommandsInOrderByteForByte) {
    pollWith(boardReplies());
    EXPECT_EQ(peer.received(), kPollCommands);
}

TEST_F(PollCycle, SettingsTextsAreKeptAsReceivedAndShownTogether) {
    pollWith(boardReplies());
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
    replies["Version \\r\\n"] = std::string("V1\0hidden", 9);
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
    replies["Getstatus \\r\\n"] = "S00001011\r\n";
    pollWith(replies);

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
    EXPECT_EQ(ui.calls, expected);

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

class DeadBoard : public PollFixture {
protected:
    void expectEmptyReplyDecoding() {
        EXPECT_EQ(state.board.versionText, "");
        EXPECT_EQ(state.board.ipText, "");
        EXPECT_EQ(state.board.gatewayText, "");
        EXPECT_EQ(state.board.maskText, "");
        EXPECT_EQ(
            ui.control(control::boardInfoLabel).text,
            "Daten aus dem Board:\r\rFirmware:\r\rEinstellungen:\rBoard-IP: Subnetz: Gateway: ");
        for (int output = 1; output <= 4; ++output) {
            EXPECT_EQ(state.outputs[output - 1].status, "OFFEN");
            EXPECT_EQ(ui.control(control::outputStatusLabel(output)).colour, 0x00FF0000);
        }
        for (int input = 1; input <= 2; ++input) {
            EXPECT_EQ(state.analogs[input - 1].raw, "");
            EXPECT_EQ(state.analogs[input - 1].display, "0,00");
            EXPECT_EQ(state.digitals[input - 1].status, "GESCHLOSSEN");
            EXPECT_EQ(ui.control(control::digitalStatusLabel(input)).colour, 0x000000FF);
        }
    }
};

TEST_F(DeadBoard, ClosedConnectionDecodesAsEmptyReplies) {
    state.digitals[0].status = "OFFEN";
    peer.setHandler([](const std::string&) { return PeerAnswer{"", false, true}; });
    poll();
    expectEmptyReplyDecoding();
    pollAndRefresh(state, ui);  // and so does every later poll
    expectEmptyReplyDecoding();
}

TEST_F(DeadBoard, NoLinkAtAllDecodesAsEmptyReplies) {
    pollAndRefresh(state, ui);
    expectEmptyReplyDecoding();
    EXPECT_TRUE(peer.received().empty());
}

}  // namespace
}  // namespace torvek::test
