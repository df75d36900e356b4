// The main window: its controls as data, and the build with the picture in its place.

#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/Controls.h"
#include "media/Media.h"
#include "tests/app/AppTestSupport.h"

namespace torvek {
namespace {

MonitorState defaultState() {
    MonitorState state;
    applyDefaults(state);
    return state;
}

std::vector<int> numbersOf(const std::vector<ControlSpec>& controls) {
    std::vector<int> numbers;
    for (const ControlSpec& c : controls)
        numbers.push_back(c.number);
    return numbers;
}

const ControlSpec* find(const std::vector<ControlSpec>& controls, int number) {
    const auto it = std::find_if(controls.begin(), controls.end(),
                                 [number](const ControlSpec& c) { return c.number == number; });
    return it == controls.end() ? nullptr : &*it;
}

TEST(MainWindow, WindowIsTitledSizedAndMinimisable) {
    test::expectWindow(mainWindowSpec(), {WindowId::Main, "AVR-NET-IO-Torvek V1.1", 420, 560,
                                          Frame::SystemMenuMinimize});
}

TEST(MainWindow, ControlsComeInTheirOrderOfCreation) {
    const std::vector<int> expected = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                       18, 19, 20, 21, 22, 23, 24, 57, 27, 28, 29, 30, 31, 25, 32,
                                       33, 34, 35, 37, 45, 53, 38, 46, 54, 39, 47, 55, 40, 48, 56,
                                       41, 49, 42, 50, 43, 51, 44, 52, 61, 58, 59, 62, 60, 26, 64};
    EXPECT_EQ(numbersOf(mainWindowControls(defaultState())), expected);
}

TEST(MainWindow, NumbersRunFromThreeToSixtyFourWithoutThirtySixAndSixtyThree) {
    const std::vector<int> numbers = numbersOf(mainWindowControls(defaultState()));
    const std::set<int> unique(numbers.begin(), numbers.end());
    EXPECT_EQ(unique.size(), numbers.size());
    std::set<int> expected;
    for (int n = 3; n <= 64; ++n) {
        if (n != 36 && n != 63) expected.insert(n);
    }
    EXPECT_EQ(unique, expected);
}

// Rows of the layout, checked field by field.
const ControlSpec kRows[] = {
    {3, ControlKind::Label, 10, 20, 100, 20, "Device 1", "", Align::Left, true},
    {10, ControlKind::Label, 210, 80, 100, 20, "Device 8", "", Align::Left, true},
    {11, ControlKind::Heading, 8, 0, 100, 20, "Ausgang 1-4", "", Align::Centre},
    {14, ControlKind::Heading, 310, 0, 100, 20, "Relais-Status", "", Align::Centre},
    {15, ControlKind::Label, 110, 20, 100, 20, "---", "", Align::Centre, true},
    {22, ControlKind::Label, 310, 80, 100, 20, "---", "", Align::Centre, true},
    {23, ControlKind::Label, 160, 500, 90, 20, "Programmende:", "", Align::Centre, true},
    {24, ControlKind::Label, 280, 390, 130, 160,
     "Daten aus dem Board:\r\rFirmware:\ruC: ---\rVer: ---\rNIC: ---\r\rEinstellungen:\r"
     "Board-IP: ---\rSubnetz: ---\rGateway: ---",
     "", Align::Left, true},
    {57, ControlKind::PushButton, 170, 530, 70, 20, "QUIT", "Programm beenden"},
    {28, ControlKind::Heading, 111, 100, 40, 20, "Wert", "", Align::Centre},
    {25, ControlKind::Heading, 10, 250, 400, 20,
     "Konsole f\xFC"
     "r direkte Befehle an das AVR-NET-IO-Board",
     "", Align::Centre},
    {32, ControlKind::Label, 299, 228, 20, 15, "60", "", Align::Centre},
    {33, ControlKind::Label, 211, 215, 10, 20, "1"},
    {34, ControlKind::Label, 397, 215, 13, 20, "60"},
    {35, ControlKind::Label, 10, 215, 192, 20,
     "N\xE4"
     "chste Datenabfrage in 60 Sekunden",
     "", Align::Centre},
    {37, ControlKind::Label, 10, 120, 100, 20, "Analog 1", "", Align::Left, true},
    {46, ControlKind::Label, 111, 140, 40, 20, "--.--", "", Align::Right, true},
    {56, ControlKind::Label, 152, 180, 50, 20, "Volt", "", Align::Left, true},
    {43, ControlKind::Label, 210, 160, 100, 20, "Digital 3", "", Align::Left, true},
    {52, ControlKind::Label, 310, 180, 100, 20, "---", "", Align::Centre, true},
    {61, ControlKind::TextField, 10, 270, 200, 20, "",
     "Konsolenbefehl hier eingeben und anschlie\xDF"
     "end 'Befehl Senden' anklicken",
     Align::Left, true},
    {58, ControlKind::PushButton, 220, 270, 90, 20, "Befehl Senden", "Konsolenbefehl absenden"},
    {59, ControlKind::PushButton, 320, 270, 90, 20,
     "Befehls\xFC"
     "bersicht",
     "\xDC"
     "bersicht der m\xF6"
     "glichen Konsolen-Befehle"},
    {62, ControlKind::LogArea, 10, 295, 400, 80, "",
     "Hier erscheinen Ihre Konsolenbefehle mit entsprechenden R\xFC"
     "ckmeldungen des AVR-NET-IO",
     Align::Left, true},
    {60, ControlKind::PushButton, 170, 460, 70, 20, "Mail senden", "Versendung einer Status-Email"},
    {26, ControlKind::Label, 160, 390, 90, 60, "Boardstatus\rper EMail an\rJohn Doe\rversenden!",
     "", Align::Centre, true},
    {64, ControlKind::Slider, 220, 213, 175, 20, "",
     "Abfrageintervall der Messdaten. Von 1...60 Sekunden einstellbar", Align::Left, false, 1, 60},
};

class LayoutRow : public testing::TestWithParam<ControlSpec> {};

TEST_P(LayoutRow, MatchesTheLayout) {
    const ControlSpec& want = GetParam();
    const std::vector<ControlSpec> controls = mainWindowControls(defaultState());
    const ControlSpec* got = find(controls, want.number);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->kind, want.kind);
    EXPECT_EQ(got->x, want.x);
    EXPECT_EQ(got->y, want.y);
    EXPECT_EQ(got->width, want.width);
    EXPECT_EQ(got->height, want.height);
    EXPECT_EQ(got->text, want.text);
    EXPECT_EQ(got->tooltip, want.tooltip);
    EXPECT_EQ(got->align, want.align);
    EXPECT_EQ(got->bordered, want.bordered);
    EXPECT_EQ(got->sliderMin, want.sliderMin);
    EXPECT_EQ(got->sliderMax, want.sliderMax);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LayoutRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::to_string(info.param.number); });

TEST(MainWindow, WithoutMailTheMailControlsAreAbsentAndNothingElseMoves) {
    MonitorState withMail = defaultState();
    MonitorState withoutMail = defaultState();
    withoutMail.settings.mailEnabled = 0;
    std::vector<ControlSpec> expected = mainWindowControls(withMail);
    std::erase_if(expected, [](const ControlSpec& c) {
        return c.number == control::mailButton || c.number == control::mailLabel;
    });
    const std::vector<ControlSpec> got = mainWindowControls(withoutMail);
    ASSERT_EQ(got.size(), 58u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].number, expected[i].number);
        EXPECT_EQ(std::tie(got[i].x, got[i].y, got[i].width, got[i].height, got[i].text),
                  std::tie(expected[i].x, expected[i].y, expected[i].width, expected[i].height,
                           expected[i].text));
    }
}

// Only a flag that equals 1 counts as set.
TEST(MainWindow, MailControlsNeedTheFlagToBeExactlyOne) {
    MonitorState state = defaultState();
    state.settings.mailEnabled = 2;
    const std::vector<ControlSpec> controls = mainWindowControls(state);
    EXPECT_EQ(find(controls, control::mailButton), nullptr);
    EXPECT_EQ(find(controls, control::mailLabel), nullptr);
}

TEST(MainWindow, TextsComeFromTheState) {
    MonitorState state = defaultState();
    state.outputs[5].name = "Pumpe";
    state.analogs[1].unit = "mA";
    state.digitals[3].status = "OFFEN";
    state.settings.mailToName =
        "Erika M\xFC"
        "ller";
    state.settings.pollIntervalMs = 30000;
    state.settings.maxPollIntervalMs = 45000;
    const std::vector<ControlSpec> c = mainWindowControls(state);
    EXPECT_EQ(find(c, 8)->text, "Pumpe");
    EXPECT_EQ(find(c, 54)->text, "mA");
    EXPECT_EQ(find(c, control::digitalStatusLabel(4))->text, "OFFEN");
    EXPECT_EQ(find(c, control::mailLabel)->text,
              "Boardstatus\rper EMail an\rErika M\xFC"
              "ller\rversenden!");
    EXPECT_EQ(find(c, control::intervalValueLabel)->text, "30");
    EXPECT_EQ(find(c, 34)->text, "45");
    EXPECT_EQ(find(c, control::countdownLabel)->text, countdownText(30));
    EXPECT_EQ(find(c, control::intervalSlider)->sliderMax, 30);
    EXPECT_EQ(find(c, control::intervalSlider)->tooltip,
              "Abfrageintervall der Messdaten. Von 1...30 Sekunden einstellbar");
}

TEST(MainWindow, CountdownTextShowsNegativeSecondsWithAMinus) {
    EXPECT_EQ(countdownText(-1),
              "N\xE4"
              "chste Datenabfrage in -1 Sekunden");
    EXPECT_EQ(countdownText(0),
              "N\xE4"
              "chste Datenabfrage in 0 Sekunden");
}

class BuildMainWindow : public testing::Test {
protected:
    void SetUp() override {
        applyDefaults(state);
        loadMedia(state, fp.platform);
    }
    fake::FakePlatform fp;
    MonitorState state;
};

TEST_F(BuildMainWindow, CreatesEveryControlInOrderWithThePictureBeforeTheMailButton) {
    buildMainWindow(state, fp.platform);
    ASSERT_TRUE(fp.ui.isOpen(WindowId::Main));
    EXPECT_EQ(fp.ui.windowsEverOpened.back().title, "AVR-NET-IO-Torvek V1.1");
    std::vector<std::string> expected = {"openWindow AVR-NET-IO-Torvek V1.1"};
    for (const ControlSpec& c : mainWindowControls(state)) {
        expected.push_back("addControl " + std::to_string(c.number));
        if (c.number == control::boardInfoLabel) expected.push_back("setTextColour 24");
        if (c.number == control::consoleLog) expected.push_back("drawPicture");
        if (c.number == control::intervalSlider) expected.push_back("setSliderPosition 64");
    }
    EXPECT_EQ(test::callsFrom(fp.ui, expected.front()), expected);
}

TEST_F(BuildMainWindow, LeavesTheSliderAtOneAndTheInfoLabelBlue) {
    buildMainWindow(state, fp.platform);
    EXPECT_EQ(fp.ui.control(control::intervalSlider).sliderPosition, 1);
    for (const auto& [number, c] : fp.ui.controls) {
        if (number == control::boardInfoLabel) {
            EXPECT_EQ(c.colour, Colour{0x00FF0000});
        } else {
            EXPECT_FALSE(c.colour.has_value()) << number;  // the platform's default colour
        }
    }
}

TEST_F(BuildMainWindow, AWindowThatCannotOpenEndsTheProgramQuietly) {
    fp.ui.failOpenWindow = true;
    EXPECT_EQ(test::exitStatusOf([&] { buildMainWindow(state, fp.platform); }), 0);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_TRUE(fp.ui.controlsEverAdded.empty());
}

}  // namespace
}  // namespace torvek
