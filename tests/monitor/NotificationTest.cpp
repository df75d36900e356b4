// Date stamps, the status report, dispatch and the "Mail senden" notification.

#include "monitor/Notification.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "tests/fakes/FakePlatform.h"
#include "tests/monitor/PolledState.h"

namespace torvek {
namespace {

using fake::FakePlatform;
using test::polledReport;
using test::polledState;

// One clock reading and the date and time texts it must produce.
struct StampCase {
    LocalDateTime now;
    const char* date;
    const char* time;
};

class StampDateTimeTest : public testing::TestWithParam<StampCase> {};

// Day, month, hour, minute and second are padded to two digits, while the year is written as it
// is. A three-digit year therefore stays three digits.
TEST_P(StampDateTimeTest, WritesTwoDigitFieldsAndThePlainYear) {
    FakePlatform fakes;
    fakes.clock.now = GetParam().now;
    MonitorState state = polledState();
    stampDateTime(state, fakes.clock);
    EXPECT_EQ(state.notification.dateText, GetParam().date);
    EXPECT_EQ(state.notification.timeText, GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, StampDateTimeTest,
    testing::Values(StampCase{{2012, 3, 5, 14, 7, 9}, "05.03.2012", "14:07:09"},
                    StampCase{{1999, 12, 31, 23, 59, 59}, "31.12.1999", "23:59:59"},
                    StampCase{{2000, 1, 1, 0, 0, 0}, "01.01.2000", "00:00:00"},
                    StampCase{{2038, 10, 10, 10, 10, 10}, "10.10.2038", "10:10:10"},
                    StampCase{{999, 9, 9, 9, 9, 9}, "09.09.999", "09:09:09"}));

// Hands out one scripted reading per call.
class SteppingClock : public fake::FakeClock {
public:
    // Consumed from the front, one reading per call, so the list must hold as many readings as the
    // code under test takes.
    std::deque<LocalDateTime> readings;
    LocalDateTime localDateTime() override {
        // Calls the base so that its read count, checked as dateTimeReads, still advances.
        FakeClock::localDateTime();
        LocalDateTime next = readings.front();
        readings.pop_front();
        return next;
    }
};

TEST(StampDateTime, ReadsTheDateFirstAndTheTimeInASecondReading) {
    SteppingClock clock;
    // The two readings straddle the turn of the year. Taking the date from the first and the time
    // from the second yields "31.12.2012" with "00:00:00", and the test pins that order.
    clock.readings = {{2012, 12, 31, 23, 59, 59}, {2013, 1, 1, 0, 0, 0}};
    MonitorState state = polledState();
    stampDateTime(state, clock);
    EXPECT_EQ(clock.dateTimeReads, 2);
    EXPECT_EQ(state.notification.dateText, "31.12.2012");
    EXPECT_EQ(state.notification.timeText, "00:00:00");
}

TEST(StatusReport, IsAppendedWholeAndLeavesSubjectAndPendingAlone) {
    MonitorState state = polledState();
    state.notification.subject = "S";
    state.notification.body = "Ereignis\r\n\r\n";
    // The report is appended after the existing body. Setting the subject and pending stays the
    // composer's job.
    appendStatusReport(state);
    EXPECT_EQ(state.notification.body, "Ereignis\r\n\r\n" + polledReport());
    EXPECT_EQ(state.notification.subject, "S");
    EXPECT_EQ(state.notification.pending, 0);
}

// Board texts stored without a line end are inserted unchanged, so the labels that follow run on
// directly.
TEST(StatusReport, BoardTextsWithoutLineBreakRunOnIntoTheNextLabel) {
    MonitorState state = polledState();
    state.board.versionText = "V1.0";
    state.board.ipText = "10.0.0.1";
    state.board.gatewayText = "10.0.0.254";
    state.board.maskText = "255.0.0.0";
    appendStatusReport(state);
    const std::string expectedStart =
        "V1.0\r\nIP-Adresse: 10.0.0.1Gateway: 10.0.0.254Subnetz: 255.0.0.0"
        "\r\nSchaltkontakt von 'Device 1' = Status: GESCHLOSSEN\r\n";
    EXPECT_EQ(state.notification.body.substr(0, expectedStart.size()), expectedStart);
}

TEST(StatusReport, InsertsEmptyAndUnusualTextsUnchanged) {
    MonitorState state = polledState();
    // Empty board texts leave only the labels. An output name with quotes and a high byte is
    // inserted verbatim, and an empty unit leaves a bare space before the line end.
    state.board = {};
    state.outputs[7].name = " 'Tor' \xE4";
    state.analogs[3].unit = "";
    appendStatusReport(state);
    const std::string& body = state.notification.body;
    const std::string expectedStart = "\r\nIP-Adresse: Gateway: Subnetz: \r\nSchaltkontakt";
    EXPECT_EQ(body.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(body.find("\r\nSchaltkontakt von ' 'Tor' \xE4' = Status: ---\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(body.find("\r\nMesswert von 'Analog 4' = --.-- \r\n\r\n"), std::string::npos);
}

// The flags set before dispatch and whether a window must appear.
struct DispatchCase {
    std::int32_t pending;
    std::int32_t mailEnabled;
    bool presented;
};

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

// Only pending and mailEnabled both equal to 1 present the message, while 0, 2 and -1 each
// suppress it. Either way the subject, body and pending are cleared, but the date and time texts
// survive.
TEST_P(DispatchTest, PresentsOnlyWhenBothFlagsAreOneAndAlwaysReturnsToIdle) {
    FakePlatform fakes;
    MonitorState state = polledState();
    state.settings.mailEnabled = GetParam().mailEnabled;
    // The fields are, in order: subject, body, pending, dateText, timeText.
    state.notification = {"Betreff", "Text\r\n", GetParam().pending, "05.03.2012", "14:07:09"};
    dispatchNotification(state, fakes.platform);
    if (GetParam().presented) {
        ASSERT_EQ(fakes.ui.messages.size(), 1u);
        EXPECT_EQ(fakes.ui.messages[0].caption, "TestFenster");
        // The window text is the subject, "\r\r", then the body.
        EXPECT_EQ(fakes.ui.messages[0].text, "Betreff\r\rText\r\n");
    } else {
        EXPECT_TRUE(fakes.ui.messages.empty());
    }
    EXPECT_EQ(state.notification.subject, "");
    EXPECT_EQ(state.notification.body, "");
    EXPECT_EQ(state.notification.pending, 0);
    EXPECT_EQ(state.notification.dateText, "05.03.2012");
    EXPECT_EQ(state.notification.timeText, "14:07:09");
}

INSTANTIATE_TEST_SUITE_P(Flags, DispatchTest,
                         testing::Values(DispatchCase{1, 1, true}, DispatchCase{0, 1, false},
                                         DispatchCase{2, 1, false}, DispatchCase{-1, 1, false},
                                         DispatchCase{1, 0, false}, DispatchCase{1, 2, false},
                                         DispatchCase{1, -1, false}));

// The status notification reports the state as it stands but runs no detection. The change set up
// below therefore stays undetected, and the references keep their polled values.
TEST(StatusNotification, ClicksBeforePresentingAndLeavesTheReferencesAlone) {
    FakePlatform fakes;
    MonitorState state = polledState();
    state.digitals[0].status = "OFFEN";  // a change not yet detected stays undetected
    state.analogs[0].raw = "0";
    // Starts at -1 so that a window that never appears shows up as a failure.
    int playsWhenShown = -1;
    // Records the play count at the moment the window is shown, proving the click came first.
    fakes.ui.onMessage = [&](const fake::Message&) { playsWhenShown = fakes.sound.plays; };
    composeStatusNotification(state, fakes.platform);
    EXPECT_EQ(playsWhenShown, 1);
    EXPECT_EQ(fakes.sound.plays, 1);
    ASSERT_EQ(fakes.ui.messages.size(), 1u);
    EXPECT_EQ(state.digitals[0].previousStatus, "GESCHLOSSEN");
    EXPECT_EQ(state.analogs[0].previousRaw, "512");
    EXPECT_EQ(state.notification.subject, "");
    EXPECT_EQ(state.notification.body, "");
    EXPECT_EQ(state.notification.pending, 0);
}

// With mail disabled, the stamp is still taken, and the composed notification is then cleared
// without being shown.
TEST(StatusNotification, WithMailDisabledIsComposedButNotPresented) {
    FakePlatform fakes;
    MonitorState state = polledState();
    state.settings.mailEnabled = 0;
    composeStatusNotification(state, fakes.platform);
    EXPECT_TRUE(fakes.ui.messages.empty());
    EXPECT_EQ(state.notification.dateText, "05.03.2012");
    EXPECT_EQ(state.notification.body, "");
    EXPECT_EQ(state.notification.pending, 0);
}

}  // namespace
}  // namespace torvek
