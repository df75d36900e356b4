// The login: every way out of it, the exact message, and the window it shows.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/Startup.h"
#include "tests/app/AppTestSupport.h"

namespace torvek {
namespace {

// The message must match to the character, including the three blanks and the \r pairs.
constexpr const char* kWrongPassword =
    "Es wurde ein falsches Passwort eingegeben!   \r\r Ein Neustart des Programms ist "
    "erforderlich!";

// One wait of the login: what the field holds by then, and the event the wait returns.
struct LoginStep {
    // An empty optional leaves the field as the previous step left it; an empty string clears it.
    std::optional<std::string> typed;
    Event event;
};

const Event kAnmelden{EventKind::Control, control::loginButton};
const Event kAbbrechen{EventKind::Control, control::cancelButton};
const Event kClose{EventKind::CloseRequest, 0};
const Event kTimeout{EventKind::Timeout, 0};
const Event kOther{EventKind::Other, 0};

// Accepted means runLogin returns with no exit status; both other outcomes end the program with
// status 0.
enum class Outcome { Accepted, EndedQuietly, WrongPassword };

struct LoginCase {
    const char* name;
    std::vector<LoginStep> steps;
    Outcome outcome;
};

// The password is compared exactly, so capitals or a blank on either side fail.
const LoginCase kCases[] = {
    {"RightPassword", {{"lumo", kAnmelden}}, Outcome::Accepted},
    {"EmptyFieldKeepsTheWindowOpen",
     {{"", kAnmelden}, {"", kAnmelden}, {"lumo", kAnmelden}},
     Outcome::Accepted},
    {"TimeoutsAndOtherActivityChangeNothing",
     {{std::nullopt, kTimeout}, {"lu", kOther}, {"lumo", kTimeout}, {std::nullopt, kAnmelden}},
     Outcome::Accepted},
    {"Capitals", {{"LUMO", kAnmelden}}, Outcome::WrongPassword},
    {"TrailingBlank", {{"lumo ", kAnmelden}}, Outcome::WrongPassword},
    {"LeadingBlank", {{" lumo", kAnmelden}}, Outcome::WrongPassword},
    {"FieldIsReadOnlyOnAnmelden", {{"lumo", kTimeout}, {"lum", kAnmelden}}, Outcome::WrongPassword},
    {"Abbrechen", {{"lumo", kAbbrechen}}, Outcome::EndedQuietly},
    {"CloseRequest", {{std::nullopt, kClose}}, Outcome::EndedQuietly},
    {"RightPasswordTypedThenCloseRequest",
     {{"lumo", kTimeout}, {"lumo", kClose}},
     Outcome::EndedQuietly},
    {"EmptyFieldThenCloseRequest",
     {{"", kAnmelden}, {std::nullopt, kClose}},
     Outcome::EndedQuietly},
};

class Login : public testing::TestWithParam<LoginCase> {
protected:
    // Plays the steps, one per wait; a login that outlives them is a failure, not a hang.
    void script(const std::vector<LoginStep>& steps) {
        // The steps are captured by copy, so the callback keeps its own list after script returns.
        fp.ui.onWait = [this, steps] {
            // fp.ui.waits already counts the wait in progress, so the first wait plays step 0.
            const auto index = static_cast<std::size_t>(fp.ui.waits - 1);
            if (index >= steps.size()) throw std::runtime_error("the login went on waiting");
            // Recorded at every wait; the test expects the login window to be open at each one.
            loginOpenAtWait.push_back(fp.ui.isOpen(WindowId::Login));
            if (steps[index].typed)
                fp.ui.control(control::passwordField).text = *steps[index].typed;
            fp.ui.events.push_back(steps[index].event);
        };
        // Records whether the login window was still open when a message appeared; the
        // wrong-password case expects it open.
        fp.ui.onMessage = [this](const fake::Message&) {
            loginOpenAtMessage = fp.ui.isOpen(WindowId::Login);
        };
    }

    fake::FakePlatform fp;
    MonitorState state;
    std::vector<bool> loginOpenAtWait;
    // Stays empty when no message is shown.
    std::optional<bool> loginOpenAtMessage;
};

TEST_P(Login, EndsAsItsCaseDemands) {
    const LoginCase& c = GetParam();
    script(c.steps);
    // exitStatusOf gives an empty optional when runLogin returns normally and the status when the
    // program is ended.
    const std::optional<int> status = test::exitStatusOf([&] { runLogin(state, fp.platform); });

    EXPECT_EQ(fp.ui.waits, static_cast<int>(c.steps.size()));
    EXPECT_EQ(loginOpenAtWait, std::vector<bool>(c.steps.size(), true));
    EXPECT_FALSE(fp.ui.isOpen(WindowId::Login));
    switch (c.outcome) {
        case Outcome::Accepted:
            EXPECT_FALSE(status.has_value());
            EXPECT_EQ(state.passwordText, "lumo");
            EXPECT_TRUE(fp.ui.messages.empty());
            break;
        case Outcome::EndedQuietly:
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(fp.ui.messages.empty());
            break;
        case Outcome::WrongPassword:
            EXPECT_EQ(status, 0);
            ASSERT_EQ(fp.ui.messages.size(), 1u);
            EXPECT_EQ(fp.ui.messages[0].caption, "AVR-NET-IO: Problem");
            EXPECT_EQ(fp.ui.messages[0].text, kWrongPassword);
            EXPECT_EQ(loginOpenAtMessage, true);
            break;
    }
    // Every ending other than acceptance goes through shutdown before any sound was played or the
    // socket layer was started.
    if (c.outcome != Outcome::Accepted) {
        // shutdown closed everything; no sound or network had been prepared yet
        EXPECT_TRUE(fp.ui.tooltipsRemoved);
        EXPECT_TRUE(fp.ui.openWindows.empty());
        EXPECT_FALSE(state.socketLayerStarted);
        EXPECT_EQ(fp.sound.plays, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Startup, Login, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoginWindow, IsSmallWithThreeControlsAndFocusOnTheField) {
    fake::FakePlatform fp;
    MonitorState state;
    // Every wait types the right password and clicks Anmelden, so the login is accepted at the
    // first wait.
    fp.ui.onWait = [&] {
        fp.ui.control(control::passwordField).text = "lumo";
        fp.ui.click(control::loginButton);
    };
    // Called without exitStatusOf because an accepted login returns.
    runLogin(state, fp.platform);

    ASSERT_EQ(fp.ui.windowsEverOpened.size(), 1u);
    test::expectWindow(fp.ui.windowsEverOpened[0], {WindowId::Login, "AVR-NET-IO: Passwortabfrage",
                                                    250, 70, Frame::SystemMenu});

    const auto& added = fp.ui.controlsEverAdded;
    ASSERT_EQ(added.size(), 3u);
    const ControlSpec& field = added[0].layout;
    // The field, Anmelden and Abbrechen are numbered 1, 2 and 3 in the order they are added.
    EXPECT_EQ(std::tie(field.number, field.kind, field.text),
              std::make_tuple(1, ControlKind::PasswordField, std::string()));
    EXPECT_EQ(std::tie(field.x, field.y, field.width, field.height),
              std::make_tuple(10, 10, 230, 20));
    EXPECT_TRUE(field.bordered);
    const ControlSpec& ok = added[1].layout;
    EXPECT_EQ(std::tie(ok.number, ok.kind, ok.text),
              std::make_tuple(2, ControlKind::DefaultPushButton, std::string("Anmelden")));
    EXPECT_EQ(std::tie(ok.x, ok.y, ok.width, ok.height), std::make_tuple(50, 40, 60, 20));
    const ControlSpec& cancel = added[2].layout;
    EXPECT_EQ(std::tie(cancel.number, cancel.kind, cancel.text),
              std::make_tuple(3, ControlKind::PushButton, std::string("Abbrechen")));
    EXPECT_EQ(std::tie(cancel.x, cancel.y, cancel.width, cancel.height),
              std::make_tuple(140, 40, 60, 20));
    for (const auto& c : added)
        EXPECT_EQ(c.window, WindowId::Login);

    EXPECT_EQ(fp.ui.focus, control::passwordField);
    // The login waits for events with a 500 ms timeout.
    EXPECT_EQ(fp.ui.lastWaitTimeoutMs, 500);
}

TEST(LoginWindow, ThatCannotOpenEndsTheProgramWithoutAMessage) {
    fake::FakePlatform fp;
    MonitorState state;
    fp.ui.failOpenWindow = true;
    // When the login window cannot open, startUp ends with status 0 before any wait, message or
    // socket layer.
    EXPECT_EQ(test::exitStatusOf([&] { startUp(state, fp.platform, builtInSettings()); }), 0);
    EXPECT_EQ(fp.ui.waits, 0);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_FALSE(state.socketLayerStarted);
}

}  // namespace
}  // namespace torvek
