// The message window that leaves the loop running: one window, the newest message on top, the
// latest hundred, and a fresh start once the operator has closed it.

#include "monitor/MessageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/Notification.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/monitor/DetectionFixture.h"
#include "tests/monitor/PolledState.h"

namespace torvek {
namespace {

using test::polledState;

// The separator between log entries is an empty line, a rule of 40 dashes, and a line end.
const std::string kLogSeparator = "\r\n\r\n" + std::string(40, '-') + "\r\n";

// Splits at every occurrence of the separator. Text without it gives one piece, and a trailing
// separator gives an empty last piece, so a piece count also catches a stray separator.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Sets keepWatching to 1 in the constructor body, which runs after the member initialisers have
// built the polled state, so every notification here goes to the log window.
class KeepWatchingTest : public testing::Test {
protected:
    KeepWatchingTest() { state.settings.keepWatching = 1; }

    // The numbered texts make the order of entries readable in the log text.
    void add(int number) { addToMessageLog(state, fakes.ui, "M" + std::to_string(number)); }

    fake::FakePlatform fakes;
    MonitorState state = polledState();
};

TEST_F(KeepWatchingTest, NotificationsGatherInOneWindowNewestFirst) {
    composeBoardLostNotification(state, fakes.platform);
    // With one message the title carries no count. The count appears once there are at least two.
    EXPECT_EQ(fakes.ui.logTitle, "TestFenster");
    composeBoardBackNotification(state, fakes.platform);
    composeStatusNotification(state, fakes.platform);

    EXPECT_TRUE(fakes.ui.messages.empty());  // no modal box
    // The window is shown again on every notification, so it is counted once per message.
    EXPECT_EQ(fakes.ui.logShows, 3);
    EXPECT_EQ(fakes.ui.logTitle, "TestFenster (3 Meldungen)");
    // The newest entry comes first, so the status, the return and the loss appear in reverse order
    // of composing.
    const std::vector<std::string> pieces = split(fakes.ui.logText, kLogSeparator);
    ASSERT_EQ(pieces.size(), 3u);
    const char* subjects[] = {"Status)", "Verbindung zum Board wiederhergestellt)",
                              "keine Verbindung zum Board)"};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(subjects[i]);
        // Whole: the subject, an empty line, the body with its report; no break left over.
        EXPECT_EQ(pieces[i].rfind(test::stampPrefix + subjects[i] + "\r\r", 0), 0u) << pieces[i];
        EXPECT_NE(pieces[i].find("IP-Adresse: 192.168.1.90"), std::string::npos);
        EXPECT_NE(pieces[i].back(), '\n');
    }
    // The middle piece is the return notification, and its event sentence must survive whole.
    EXPECT_NE(pieces[1].find("hat das AVR-NET-IO-Board wieder geantwortet!"), std::string::npos);
}

TEST_F(KeepWatchingTest, KeepsTheLatestHundredAndSaysHowManyWentToTheJournalOnly) {
    // Exactly 100 entries fill the log, with the oldest, M1, last.
    for (int n = 1; n <= 100; ++n)
        add(n);
    EXPECT_EQ(fakes.ui.logTitle, "TestFenster (100 Meldungen)");
    EXPECT_TRUE(fakes.ui.logText.ends_with(kLogSeparator + "M1"));

    // The 101st entry pushes M1 out, the title stays at 100, and a closing note counts the
    // messages kept only in the journal.
    add(101);
    EXPECT_EQ(fakes.ui.logTitle, "TestFenster (100 Meldungen)");
    EXPECT_TRUE(fakes.ui.logText.starts_with("M101" + kLogSeparator + "M100" + kLogSeparator));
    EXPECT_TRUE(fakes.ui.logText.ends_with(kLogSeparator + "M2\r\n\r\n\x85 und 1 \xE4ltere "
                                                           "Meldungen im Systemjournal"))
        << fakes.ui.logText.substr(fakes.ui.logText.size() - 80);
    // The search includes "\r" because "M1" alone is also the start of M10 to M101.
    EXPECT_EQ(fakes.ui.logText.find("M1\r"), std::string::npos);

    // M2 is dropped as well, so the note's count rises to 2 and M3 becomes the last entry.
    add(102);
    EXPECT_TRUE(fakes.ui.logText.ends_with(kLogSeparator + "M3\r\n\r\n\x85 und 2 \xE4ltere "
                                                           "Meldungen im Systemjournal"));
}

TEST_F(KeepWatchingTest, ClosingTheWindowEmptiesIt) {
    for (int n = 1; n <= 101; ++n)
        add(n);
    // After the operator closes the window, the next message starts an empty log with no count and
    // no closing note.
    fakes.ui.closeMessageLog();
    add(200);
    EXPECT_EQ(fakes.ui.logTitle, "TestFenster");
    EXPECT_EQ(fakes.ui.logText, "M200");
    add(201);
    EXPECT_EQ(fakes.ui.logTitle, "TestFenster (2 Meldungen)");
    EXPECT_EQ(fakes.ui.logText, "M201" + kLogSeparator + "M200");
}

// Off, each notification is a modal box of its own, as it always was.
TEST(KeepWatchingOff, EachNotificationIsAModalBox) {
    // polledState leaves keepWatching off, so each notification becomes its own modal box.
    fake::FakePlatform fakes;
    MonitorState state = polledState();
    composeBoardLostNotification(state, fakes.platform);
    composeBoardBackNotification(state, fakes.platform);
    EXPECT_EQ(fakes.ui.messages.size(), 2u);
    // The log window is never shown in this mode.
    EXPECT_EQ(fakes.ui.logShows, 0);
}

}  // namespace
}  // namespace torvek
