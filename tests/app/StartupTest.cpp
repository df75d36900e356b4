// The whole start-up, from the login to the loop, and the ends between its steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/Startup.h"
#include "board/LinkOperations.h"
#include "board/PollCycle.h"
#include "tests/app/AppTestSupport.h"

namespace torvek {
namespace {

void typeAndLogIn(fake::FakeWindowing& ui, const std::string& password) {
    ui.control(control::passwordField).text = password;
    ui.click(control::loginButton);
}

std::vector<std::string> titlesOpened(const fake::FakeWindowing& ui) {
    std::vector<std::string> titles;
    for (const WindowSpec& w : ui.windowsEverOpened)
        titles.push_back(w.title);
    return titles;
}

// The state as start-up leaves it once connected to the fake transport's board.
void connectAsStartUpDid(MonitorState& state, fake::FakePlatform& fp) {
    allocateExchangeBuffers(state);
    applyDefaults(state);
    ASSERT_TRUE(startSocketLayer());
    state.socketLayerStarted = true;
    state.link = openBoardLink(fp.transport, "127.0.0.1", 50290, LinkKind::stream);
}

// Start-up with the built-in address, which only the fake transport's board answers here.
TEST(StartUp, FromLoginToTheLoopAndOutThroughQuit) {
    fake::FakePlatform fp;
    fp.transport.script = test::boardAnswering();
    MonitorState state;
    fp.ui.onWait = [&] {
        if (fp.ui.waits == 1) return typeAndLogIn(fp.ui, "lumo");
        fp.clock.advance(500);
        if (fp.ui.waits == 2) {  // the first wait of the loop: start-up is done
            EXPECT_EQ(fp.transport.sent.size(), kPollSteps.size());
            EXPECT_EQ(fp.ui.sliderPosition(control::intervalSlider), 10);
            EXPECT_EQ(state.settings.pollIntervalMs, 10'000);
            EXPECT_EQ(state.digitals[0].previousStatus, state.digitals[0].status);
            EXPECT_EQ(state.analogs[0].previousRaw, state.analogs[0].raw);
        }
        if (fp.ui.waits == 4) fp.ui.click(control::quitButton);
    };
    EXPECT_EQ(test::exitStatusOf([&] { startUp(state, fp.platform, builtInSettings()); }), 0);

    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_EQ(titlesOpened(fp.ui),
              (std::vector<std::string>{"AVR-NET-IO: Passwortabfrage", "AVR-NET-IO: Meldung",
                                        "AVR-NET-IO-Torvek V1.1"}));
    EXPECT_EQ(fp.ui.controlsEverAdded.at(3).layout.text,
              "Verbindungsaufbau zum AVR-NET-IO-Board...\r\rIP/DNS: 192.168.1.90\r\rPort: 50290");
    // Login closed, then the media, then the connecting window, closed before the main window.
    const std::vector<std::string> order = test::callsFrom(fp.ui, "closeWindow 0");
    const auto at = [&](const std::string& call) {
        return std::find(order.begin(), order.end(), call) - order.begin();
    };
    EXPECT_LT(at("loadPicture"), at("openWindow AVR-NET-IO: Meldung"));
    EXPECT_LT(at("openWindow AVR-NET-IO: Meldung"), at("closeWindow 1"));
    EXPECT_LT(at("closeWindow 1"), at("openWindow AVR-NET-IO-Torvek V1.1"));
    EXPECT_EQ(fp.transport.sent.size(),
              2 * kPollSteps.size());  // the initial poll, the loop's first
    EXPECT_EQ(fp.sound.plays, 2);      // the loop's poll and the end
    EXPECT_FALSE(state.socketLayerStarted);
    ASSERT_EQ(fp.transport.opens.size(), 2u);  // the probe, then the stream
    for (const fake::OpenAttempt& open : fp.transport.opens) {
        EXPECT_EQ(open.host, "192.168.1.90");
        EXPECT_EQ(open.port, 50290);
    }
    EXPECT_EQ(fp.transport.openConnections, 0);  // both closed by the end ...
    EXPECT_EQ(fp.transport.droppedOpen, 0);      // ... explicitly
}

TEST(StartUp, ConnectingWindowThatCannotOpenEndsQuietlyAfterPreparing) {
    fake::FakePlatform fp;
    MonitorState state;
    fp.ui.onWait = [&] {
        typeAndLogIn(fp.ui, "lumo");
        fp.ui.failOpenWindow = true;  // from the next window on
    };
    EXPECT_EQ(test::exitStatusOf([&] { startUp(state, fp.platform, builtInSettings()); }), 0);
    EXPECT_EQ(titlesOpened(fp.ui), std::vector<std::string>{"AVR-NET-IO: Passwortabfrage"});
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_EQ(state.settings.pollIntervalMs, 60'000);     // the defaults were applied
    EXPECT_EQ(state.settings.replyWaitMs, kReplyWaitMs);  // the reply wait is a setting too
    EXPECT_EQ(state.settings.sendWaitMs, kSendWaitMs);    // and so is the send wait
    EXPECT_TRUE(state.buffers.consoleBuffer.allocated());
    EXPECT_EQ(fp.sound.closes, 1);           // the media were prepared, and released
    EXPECT_FALSE(state.socketLayerStarted);  // started, and stopped again
    EXPECT_FALSE(state.link.has_value());
    EXPECT_TRUE(fp.transport.opens.empty());
}

TEST(StartUp, MainWindowThatCannotOpenEndsBeforeAnyPoll) {
    fake::FakePlatform fp;
    fp.transport.script = test::boardAnswering();
    MonitorState state;
    connectAsStartUpDid(state, fp);
    fp.ui.failOpenWindow = true;
    EXPECT_EQ(test::exitStatusOf([&] { startMonitoring(state, fp.platform); }), 0);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_TRUE(fp.transport.sent.empty());
    EXPECT_FALSE(state.socketLayerStarted);
}

// No worker for the initial poll (no thread could be had): the operator is told the board
// cannot be reached, the program ends with 0, and nothing went to the board.
TEST(StartUp, InitialPollWithoutAWorkerEndsAsBoardNotFound) {
    fake::FakePlatform fp;
    fp.transport.script = test::boardAnswering();
    fp.worker.failStart = true;
    MonitorState state;
    connectAsStartUpDid(state, fp);
    EXPECT_EQ(test::exitStatusOf([&] { startMonitoring(state, fp.platform); }), 0);
    ASSERT_EQ(fp.ui.messages.size(), 1u);
    EXPECT_EQ(fp.ui.messages[0].caption, "AVR-NET-IO: Problem");
    EXPECT_EQ(fp.ui.messages[0].text, "Das AVR-NET-IO-Board kann nicht gefunden werden!");
    EXPECT_TRUE(fp.transport.sent.empty());
    EXPECT_EQ(fp.transport.openConnections, 0);  // the link went back to the state and closed
    EXPECT_FALSE(state.socketLayerStarted);
}

// A board that answers nothing at start-up: the main window opens with its start texts in grey
// and the title saying so, and nothing is notified; the first poll with replies takes them as
// the references, still without a notification, and sets the title back.
TEST(StartUp, InitialPollWithoutRepliesMarksTheStartTextsAndNotifiesNothing) {
    fake::FakePlatform fp;
    fp.transport.script = [](const std::string&) { return fake::Answer{fake::Reply::waitEnded()}; };
    MonitorState state;
    constexpr Colour kGrey = 0x00808080;
    bool checkedSilent = false;
    fp.ui.onWait = [&] {
        if (fp.ui.waits == 1) return typeAndLogIn(fp.ui, "lumo");
        fp.clock.advance(500);
        if (fp.ui.waits == 2) {  // after the initial poll
            EXPECT_EQ(fp.ui.title(WindowId::Main),
                      "AVR-NET-IO-Torvek V1.1 - keine Verbindung zum Board");
            const fake::FakeControl& info = fp.ui.control(control::boardInfoLabel);
            EXPECT_EQ(info.text,
                      "Daten aus dem Board:\r\rFirmware:\ruC: ---\rVer: ---\rNIC: ---\r\r"
                      "Einstellungen:\rBoard-IP: ---\rSubnetz: ---\rGateway: ---");
            EXPECT_EQ(info.colour, kGrey);
            EXPECT_EQ(fp.ui.control(control::digitalStatusLabel(1)).text, "---");
            EXPECT_EQ(fp.ui.control(control::digitalStatusLabel(1)).colour, kGrey);
            EXPECT_EQ(fp.ui.control(control::analogValueLabel(1)).colour, kGrey);
            EXPECT_EQ(state.digitals[0].hasReference, 0);
            checkedSilent = true;
            fp.transport.script = test::boardAnswering({.port1 = "1"});
        }
        if (fp.ui.waits == 6) fp.ui.click(control::quitButton);
    };
    EXPECT_EQ(test::exitStatusOf([&] { startUp(state, fp.platform, builtInSettings()); }), 0);
    EXPECT_TRUE(checkedSilent);
    EXPECT_TRUE(fp.ui.messages.empty());
    EXPECT_EQ(state.digitals[0].status, "OFFEN");
    EXPECT_EQ(state.digitals[0].hasReference, 1);
    EXPECT_EQ(state.digitals[0].previousStatus, "OFFEN");
    EXPECT_EQ(state.analogs[0].previousRaw, "512");
    EXPECT_EQ(state.reach.latestPoll, PollAnswer::complete);
    EXPECT_EQ(fp.sound.plays, 2);  // the loop's poll came, and the end
}

// Every poll is stored, the initial one too, with the time its replies were in: before the
// message windows it opens, which may stay open for long.
TEST(StartUp, EveryPollIsStoredBeforeItsMessagesOpen) {
    fake::FakePlatform fp;
    fp.transport.script = test::boardAnswering({.port1 = "0"});
    MonitorState state;
    std::size_t storedAtMessage = 0;
    fp.ui.onMessage = [&](const fake::Message&) { storedAtMessage = state.history.size(); };
    fp.ui.onWait = [&] {
        if (fp.ui.waits == 1) return typeAndLogIn(fp.ui, "lumo");
        fp.clock.advance(500);
        if (fp.ui.waits == 2) fp.transport.script = test::boardAnswering({.port1 = "1"});
        if (fp.ui.waits == 6) fp.ui.click(control::quitButton);
    };
    EXPECT_EQ(test::exitStatusOf([&] { startUp(state, fp.platform, builtInSettings()); }), 0);
    ASSERT_EQ(fp.ui.messages.size(), 1u);  // input 1 opened
    EXPECT_EQ(storedAtMessage, 2u);
    ASSERT_EQ(state.history.size(), 2u);
    EXPECT_EQ(fp.historyWindow.pollsRecorded, 2);
    EXPECT_EQ(state.history.at(0).digitals[0].value, 0);
    EXPECT_EQ(state.history.newest().digitals[0].value, 1);
    EXPECT_EQ(state.history.newest().digitals[0].reading, Reading::current);
}

}  // namespace
}  // namespace torvek
