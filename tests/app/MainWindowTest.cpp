// The main window as the toolkit gets it, recorded by the fake: the window, which controls
// exist in which order with which layout, text and colour, and where the picture goes.

#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Controls.h"
#include "media/Media.h"
#include "tests/app/AppTestSupport.h"

namespace torvek {
namespace {

// A state as applyDefaults leaves it; tests change fields before building.
MonitorState defaultState() {
    MonitorState state;
    applyDefaults(state);
    return state;
}

// The main window built from a state on the fake toolkit, the picture loaded as start-up loads
// it; the controls numbered in `failing` cannot be created.
struct BuiltWindow {
    // Takes the state by value and keeps it, so two windows can be built side by side as the mail
    // comparison does.
    explicit BuiltWindow(MonitorState from, std::set<int> failing = {}) : state(std::move(from)) {
        // The failing set goes in before the build so the fake refuses those controls, and media
        // is loaded first, in the order start-up uses.
        fp.ui.failingControls = std::move(failing);
        loadMedia(state, fp.platform);
        buildMainWindow(state, fp.platform);
    }

    std::vector<int> numbersInOrder() const {
        // Creation order comes from controlsEverAdded, the fake's list of every add, not from the
        // controls map, which holds only the controls that exist.
        std::vector<int> numbers;
        for (const fake::FakeControl& c : fp.ui.controlsEverAdded)
            numbers.push_back(c.layout.number);
        return numbers;
    }
    // A control the fake refused is absent here.
    bool has(int number) const { return fp.ui.controls.contains(number); }

    MonitorState state;
    fake::FakePlatform fp;
};

TEST(MainWindow, OpensTitledSizedAndMinimisable) {
    const BuiltWindow window(defaultState());
    // Building opens one window and no other.
    ASSERT_EQ(window.fp.ui.openWindows.size(), 1u);
    test::expectWindow(window.fp.ui.openWindows.front(), {WindowId::Main, "AVR-NET-IO-Torvek V1.1",
                                                          420, 560, Frame::SystemMenuMinimize});
}

TEST(MainWindow, CreatesTheControlsInTheirOrder) {
    // Outputs 3 to 22 come first, then board info 23 and 24 and QUIT 57, the headings, console
    // heading 25 and the interval labels; input rows follow row by row as name, value and unit,
    // then name and status; the console, mail controls and the slider 64 close the list.
    const std::vector<int> expected = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                       18, 19, 20, 21, 22, 23, 24, 57, 27, 28, 29, 30, 31, 25, 32,
                                       33, 34, 35, 37, 45, 53, 38, 46, 54, 39, 47, 55, 40, 48, 56,
                                       41, 49, 42, 50, 43, 51, 44, 52, 61, 58, 59, 62, 60, 26, 64};
    EXPECT_EQ(BuiltWindow(defaultState()).numbersInOrder(), expected);
}

TEST(MainWindow, NumbersRunFromThreeToSixtyFourWithoutThirtySixAndSixtyThree) {
    const std::vector<int> numbers = BuiltWindow(defaultState()).numbersInOrder();
    const std::set<int> unique(numbers.begin(), numbers.end());
    // A duplicate number would shrink the set below the list's size.
    EXPECT_EQ(unique.size(), numbers.size());
    std::set<int> expected;
    for (int n = 3; n <= 64; ++n) {
        // 3 to 64 without 36 and 63 leaves 60 numbers.
        if (n != 36 && n != 63) expected.insert(n);
    }
    EXPECT_EQ(unique, expected);
}

// Rows of the layout, checked field by field on the control the window has.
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

// Each row of kRows runs as its own test, named by its control number.
class LayoutRow : public testing::TestWithParam<ControlSpec> {};

TEST_P(LayoutRow, MatchesTheLayout) {
    const ControlSpec& want = GetParam();
    const BuiltWindow window(defaultState());
    // The assert stops the test before at() is reached for a missing control.
    ASSERT_TRUE(window.has(want.number));
    const fake::FakeControl& control = window.fp.ui.controls.at(want.number);
    const ControlSpec& got = control.layout;
    EXPECT_EQ(control.window, WindowId::Main);
    // Text is read from the control as it stands, then the layout fields one by one; multi-line
    // texts use \r between lines as the fake records them.
    EXPECT_EQ(control.text, want.text);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.tooltip, want.tooltip);
    EXPECT_EQ(got.align, want.align);
    EXPECT_EQ(got.bordered, want.bordered);
    // Slider bounds 1 to 60 are checked on control 64; for other rows the built control must carry
    // the same values the row leaves unset.
    EXPECT_EQ(got.sliderMin, want.sliderMin);
    EXPECT_EQ(got.sliderMax, want.sliderMax);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LayoutRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::to_string(info.param.number); });

TEST(MainWindow, WithoutMailTheMailControlsAreAbsentAndNothingElseMoves) {
    MonitorState noMail = defaultState();
    noMail.settings.mailEnabled = 0;
    // Both windows come from the same defaults except for the flag, so any difference beyond the
    // two mail controls is a shift.
    const BuiltWindow withMail(defaultState());
    const BuiltWindow withoutMail(std::move(noMail));
    std::vector<fake::FakeControl> expected = withMail.fp.ui.controlsEverAdded;
    // Removing the mail button and label from the with-mail list must leave exactly the
    // without-mail list, 60 - 2 = 58 entries, matching in number, place, size and text.
    std::erase_if(expected, [](const fake::FakeControl& c) {
        return c.layout.number == control::mailButton || c.layout.number == control::mailLabel;
    });
    const std::vector<fake::FakeControl>& got = withoutMail.fp.ui.controlsEverAdded;
    ASSERT_EQ(got.size(), 58u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        const ControlSpec& g = got[i].layout;
        const ControlSpec& e = expected[i].layout;
        EXPECT_EQ(g.number, e.number);
        EXPECT_EQ(std::tie(g.x, g.y, g.width, g.height, got[i].text),
                  std::tie(e.x, e.y, e.width, e.height, expected[i].text));
    }
}

// Only a flag that equals 1 counts as set.
TEST(MainWindow, MailControlsNeedTheFlagToBeExactlyOne) {
    // 0, 2 and -1 all leave out both mail controls.
    for (const int flag : {0, 2, -1}) {
        SCOPED_TRACE("mailEnabled " + std::to_string(flag));
        MonitorState state = defaultState();
        state.settings.mailEnabled = flag;
        const BuiltWindow window(std::move(state));
        EXPECT_FALSE(window.has(control::mailButton));
        EXPECT_FALSE(window.has(control::mailLabel));
        // The slider comes after the mail controls in creation order, so its presence shows the
        // build went on past them.
        EXPECT_TRUE(window.has(control::intervalSlider));
    }
}

TEST(MainWindow, TextsComeFromTheState) {
    MonitorState state = defaultState();
    // Output index 5 shows in control 8 (3 + 5), analog index 1's unit in control 54 (53 + 1).
    state.outputs[5].name = "Pumpe";
    state.analogs[1].unit = "mA";
    state.digitals[3].status = "OFFEN";
    state.settings.mailToName =
        "Erika M\xFC"
        "ller";
    // 30000 ms shows as 30 in the interval label, the countdown, the slider's maximum and its
    // tooltip, while the 45000 ms maximum appears as 45 in control 34 and nowhere in the slider.
    state.settings.pollIntervalMs = 30000;
    state.settings.maxPollIntervalMs = 45000;
    BuiltWindow window(std::move(state));
    fake::FakeWindowing& ui = window.fp.ui;
    EXPECT_EQ(ui.text(8), "Pumpe");
    EXPECT_EQ(ui.text(54), "mA");
    EXPECT_EQ(ui.text(control::digitalStatusLabel(4)), "OFFEN");
    // The mail label puts the recipient name on its own line between the fixed lines.
    EXPECT_EQ(ui.text(control::mailLabel),
              "Boardstatus\rper EMail an\rErika M\xFC"
              "ller\rversenden!");
    EXPECT_EQ(ui.text(control::intervalValueLabel), "30");
    EXPECT_EQ(ui.text(34), "45");
    EXPECT_EQ(ui.text(control::countdownLabel),
              "N\xE4"
              "chste Datenabfrage in 30 Sekunden");
    const ControlSpec& slider = ui.control(control::intervalSlider).layout;
    EXPECT_EQ(slider.sliderMax, 30);
    EXPECT_EQ(slider.tooltip, "Abfrageintervall der Messdaten. Von 1...30 Sekunden einstellbar");
}

TEST(MainWindow, CountdownTextShowsNegativeSecondsWithAMinus) {
    // Negative and zero seconds are printed as they are, with no clamping to a positive value.
    EXPECT_EQ(countdownText(-1),
              "N\xE4"
              "chste Datenabfrage in -1 Sekunden");
    EXPECT_EQ(countdownText(0),
              "N\xE4"
              "chste Datenabfrage in 0 Sekunden");
}

// The picture lies between the console and the mail controls, at its place in the window.
TEST(MainWindow, DrawsThePictureAfterTheConsoleAndBeforeTheMailButton) {
    const BuiltWindow window(defaultState());
    ASSERT_EQ(window.fp.ui.pictureDrawsAt.size(), 1u);
    // pictureDrawsAt records where the picture was drawn and how far the creation sequence had
    // got.
    const fake::PictureDraw& draw = window.fp.ui.pictureDrawsAt.front();
    EXPECT_EQ(draw.window, WindowId::Main);
    EXPECT_EQ(std::pair(draw.x, draw.y), std::pair(20, 390));
    const std::vector<int> numbers = window.numbersInOrder();
    // controlsBefore counts the controls created before the picture; the asserts keep both
    // neighbours inside the list, so the last control before it is the console log and the first
    // after it the mail button.
    ASSERT_GT(draw.controlsBefore, 0u);
    ASSERT_LT(draw.controlsBefore, numbers.size());
    EXPECT_EQ(numbers[draw.controlsBefore - 1], control::consoleLog);
    EXPECT_EQ(numbers[draw.controlsBefore], control::mailButton);
}

TEST(MainWindow, LeavesTheSliderAtOneAndTheInfoLabelBlue) {
    const BuiltWindow window(defaultState());
    EXPECT_EQ(window.fp.ui.controls.at(control::intervalSlider).sliderPosition, 1);
    // Only the board info label gets an explicit colour; every other control has none set and
    // keeps the platform's.
    for (const auto& [number, c] : window.fp.ui.controls) {
        if (number == control::boardInfoLabel) {
            EXPECT_EQ(c.colour, Colour{0x00FF0000});
        } else {
            EXPECT_FALSE(c.colour.has_value()) << number;  // the platform's default colour
        }
    }
}

// Each control that cannot be created is left out; the others and the picture still come.
TEST(MainWindow, AControlThatCannotBeCreatedIsLeftOutSilently) {
    const std::set<int> failing = {control::boardInfoLabel, control::quitButton,
                                   control::consoleLog, control::intervalSlider};
    // Four refusals leave 60 - 4 = 56 controls; the mail button after them, the picture and an
    // open window show the build went on, and no message was shown.
    const BuiltWindow window(defaultState(), failing);
    const fake::FakeWindowing& ui = window.fp.ui;
    for (const int number : failing)
        EXPECT_FALSE(window.has(number)) << number;
    EXPECT_EQ(ui.controls.size(), 60u - failing.size());
    EXPECT_TRUE(window.has(control::mailButton));
    EXPECT_EQ(ui.pictureDrawsAt.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.isOpen(WindowId::Main));
}

TEST(MainWindow, AWindowThatCannotOpenEndsTheProgramQuietly) {
    fake::FakePlatform fp;
    MonitorState state = defaultState();
    fp.ui.failOpenWindow = true;
    // A window that fails to open ends with status 0 before any control is added and with no
    // message.
    EXPECT_EQ(test::exitStatusOf([&] { buildMainWindow(state, fp.platform); }), 0);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_TRUE(fp.ui.controlsEverAdded.empty());
}

}  // namespace
}  // namespace torvek
