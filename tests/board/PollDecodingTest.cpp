// Each reply of a poll decoded into the state, driven through a real socket peer.
#include <gtest/gtest.h>

#include "tests/board/PollFixture.h"

namespace torvek::test {
namespace {

// A reply to GETADC and the text its volts should show.
struct AnalogCase {
    std::string reply;
    std::string display;
};

class AnalogDecoding : public PollFixture, public ::testing::WithParamInterface<AnalogCase> {};

// Input 1's reply ends in CR LF and input 2's does not, yet both must give the same raw text and
// display.
TEST_P(AnalogDecoding, BothInputsShowTheReadingInVolts) {
    auto replies = boardReplies();
    replies["GETADC 1 \\r\\n"] = GetParam().reply + "\r\n";
    replies["GETADC 2 \\r\\n"] = GetParam().reply;
    pollWith(replies);
    for (int input : {0, 1}) {
        EXPECT_EQ(state.analogs[input].raw, GetParam().reply);
        EXPECT_EQ(state.analogs[input].display, GetParam().display);
        EXPECT_EQ(ui.control(control::analogValueLabel(input + 1)).text, GetParam().display);
    }
}

// Volts are the reading times 5 over 1024, cut off and not rounded, with a decimal comma: 100
// gives 0.488, shown as "0,48"; 1023 gives 4.995, shown as "4,99"; and 205 gives 1.0009, shown as
// "1,00".
INSTANTIATE_TEST_SUITE_P(WorkedReadings, AnalogDecoding,
                         ::testing::Values(AnalogCase{"0", "0,00"}, AnalogCase{"1", "0,00"},
                                           AnalogCase{"2", "0,01"}, AnalogCase{"100", "0,48"},
                                           AnalogCase{"205", "1,00"}, AnalogCase{"511", "2,49"},
                                           AnalogCase{"512", "2,50"}, AnalogCase{"1000", "4,88"},
                                           AnalogCase{"1023", "4,99"}));

// Out-of-range and malformed readings: "1e400" reads as the largest double and the volts stay
// at the largest finite value, so the label shows leading digits, never "inf" or "nan".
INSTANTIATE_TEST_SUITE_P(OddReplies, AnalogDecoding,
                         ::testing::Values(AnalogCase{"-0.1", "0,00"}, AnalogCase{"-5", "-0,0"},
                                           AnalogCase{"2048", "10,0"}, AnalogCase{"512.9", "2,50"},
                                           AnalogCase{" 512", "2,50"}, AnalogCase{"5e2", "2,44"},
                                           AnalogCase{"$200", "0,00"}, AnalogCase{"inf", "0,00"},
                                           AnalogCase{"nan", "0,00"}, AnalogCase{"abc", "0,00"},
                                           AnalogCase{"1e400", "1797"},
                                           AnalogCase{"-1e400", "-179"},
                                           AnalogCase{"1e306", "4882"},
                                           AnalogCase{"1e-400", "0,00"}));

class AnalogSettings : public PollFixture {
protected:
    // The scale and length are set on input 1 before the poll, and the display built from the 512
    // reply is returned.
    std::string displayOf512(std::int32_t scale, std::int32_t displayLength) {
        state.analogs[0].scale = scale;
        state.analogs[0].displayLength = displayLength;
        pollWith(boardReplies());
        return state.analogs[0].display;
    }
};

TEST_F(AnalogSettings, DisplayLengthCutsTheText) {
    // A length of 20 still yields only 12 characters, so the text itself stops at ten decimals; a
    // length of zero or below yields an empty text.
    EXPECT_EQ(displayOf512(1000, 20), "2,5000000000");
    EXPECT_EQ(displayOf512(1000, 0), "");
    EXPECT_EQ(displayOf512(1000, -3), "");
}

TEST_F(AnalogSettings, ScaleOfZeroOrBelowNeverDividesByZero) {
    // Scales 0 and 1 both give 2 whole volts, and -1000 gives the same 2,5 as 1000.
    EXPECT_EQ(displayOf512(0, 20), "2,0000000000");  // counts as 1: whole volts
    EXPECT_EQ(displayOf512(-1000, 20), "2,5000000000");
    EXPECT_EQ(displayOf512(1, 20), "2,0000000000");
}

TEST_F(PollFixture, AnalogInputsSharingABufferKeepTheirOwnReplies) {
    auto replies = boardReplies();
    replies["GETADC 1 \\r\\n"] = "1023\r\n";
    // The second reply is shorter than the first, so any bytes of "1023\r\n" left in a shared
    // buffer would show in raw, and "0" has to stay "0".
    replies["GETADC 2 \\r\\n"] = "0";
    pollWith(replies);
    EXPECT_EQ(state.analogs[0].raw, "1023");
    EXPECT_EQ(state.analogs[0].display, "4,99");
    EXPECT_EQ(state.analogs[1].raw, "0");
    EXPECT_EQ(state.analogs[1].display, "0,00");
    // Inputs 3 and 4 are not polled and keep their placeholder.
    EXPECT_EQ(state.analogs[2].display, "--.--");
    EXPECT_EQ(state.analogs[3].display, "--.--");
}

struct RelayCase {
    std::string reply;
    std::array<const char*, 4> outputs1to4;
};

class RelayDecoding : public PollFixture, public ::testing::WithParamInterface<RelayCase> {};

// Reading the example, "S00001011" has 1, 0, 1, 1 in positions 6 to 9, which belong to outputs 4,
// 3, 2 and 1, so outputs 1, 2 and 4 read closed.
TEST_P(RelayDecoding, OutputsFourToOneFromPositionsSixToNine) {
    auto replies = boardReplies();
    replies["Getstatus \\r\\n"] = GetParam().reply;
    pollWith(replies);
    for (int output = 1; output <= 4; ++output) {
        EXPECT_EQ(state.outputs[output - 1].status, GetParam().outputs1to4[output - 1]) << output;
    }
    for (int output = 5; output <= 8; ++output)
        EXPECT_EQ(state.outputs[output - 1].status, "---");
}

// Only the character '1' closes an output: "S1111" is too short to reach position 6, and 'x', ' '
// and '2' all read as open.
INSTANTIATE_TEST_SUITE_P(
    Replies, RelayDecoding,
    ::testing::Values(
        RelayCase{"S00001011\r\n", {"GESCHLOSSEN", "GESCHLOSSEN", "OFFEN", "GESCHLOSSEN"}},
        RelayCase{"S11111111", {"GESCHLOSSEN", "GESCHLOSSEN", "GESCHLOSSEN", "GESCHLOSSEN"}},
        RelayCase{"S1111", {"OFFEN", "OFFEN", "OFFEN", "OFFEN"}},
        RelayCase{"S00000001", {"GESCHLOSSEN", "OFFEN", "OFFEN", "OFFEN"}},
        RelayCase{"S0000x 2", {"OFFEN", "OFFEN", "OFFEN", "OFFEN"}}));

struct DigitalCase {
    std::string reply;
    std::string status;
};

class DigitalDecoding : public PollFixture, public ::testing::WithParamInterface<DigitalCase> {};

TEST_P(DigitalDecoding, FirstCharacterDecides) {
    // "vorher" is set beforehand to show which replies leave a status unchanged.
    state.digitals[0].status = "vorher";
    state.digitals[1].status = "vorher";
    auto replies = boardReplies();
    replies["GETPORT 1 \\r\\n"] = GetParam().reply;
    replies["GETPORT 2 \\r\\n"] = GetParam().reply;
    pollWith(replies);
    EXPECT_EQ(state.digitals[0].status, GetParam().status);
    EXPECT_EQ(state.digitals[1].status, GetParam().status);
    EXPECT_EQ(state.digitals[2].status, "---");
    EXPECT_EQ(state.digitals[3].status, "---");
}

// The cases show that '1' opens, '0' closes, '2' and '7' leave the status unchanged, and a leading
// space or 'x' reads as closed.
INSTANTIATE_TEST_SUITE_P(
    Replies, DigitalDecoding,
    ::testing::Values(DigitalCase{"1\r\n", "OFFEN"}, DigitalCase{"0\r\n", "GESCHLOSSEN"},
                      DigitalCase{"7\r\n", "vorher"}, DigitalCase{"2", "vorher"},
                      DigitalCase{" 1", "GESCHLOSSEN"}, DigitalCase{"x", "GESCHLOSSEN"},
                      DigitalCase{"10", "OFFEN"}));

TEST_F(PollFixture, DigitalInputsOwnTextsAreUsed) {
    // An input's own open and closed texts replace OFFEN and GESCHLOSSEN, while a closed input
    // keeps the red from the settings.
    state.digitals[0].openText = "auf";
    state.digitals[1].closedText = "zu";
    pollWith(boardReplies());  // GETPORT 1 answers 1, GETPORT 2 answers 0
    EXPECT_EQ(state.digitals[0].status, "auf");
    EXPECT_EQ(state.digitals[1].status, "zu");
    EXPECT_EQ(ui.control(control::digitalStatusLabel(2)).colour, state.settings.colorRed);
}

}  // namespace
}  // namespace torvek::test
