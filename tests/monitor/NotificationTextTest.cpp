// The whole text of each kind of notification, byte for byte, at 05.03.2012 14:07:09.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monitor/ChangeDetection.h"
#include "monitor/Notification.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/monitor/PolledState.h"

namespace torvek {
namespace {

using test::polledReport;

struct TextCase {
    const char* name;
    std::function<void(MonitorState&)> change;
    void (*run)(MonitorState&, Platform&);
    std::string expected;
};

// What the loop runs after a scheduled poll.
void runDetection(MonitorState& state, Platform& platform) {
    detectBoardLinkChanges(state, platform);
    detectDigitalChanges(state, platform);
    detectAnalogChanges(state, platform);
}

// The second poll of the loop in a row without a reply.
void loseTheBoard(MonitorState& s) {
    s.reach.silent = 1;
    s.reach.silentLoopPolls = 1;
    for (DigitalChannel& input : s.digitals)
        input.latestReply = LatestReply::missed;
    for (AnalogChannel& input : s.analogs)
        input.latestReply = LatestReply::missed;
}

const TextCase textCases[] = {
    {"DigitalInput1Opens", [](MonitorState& s) { s.digitals[0].status = "OFFEN"; }, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - 'Digital 1' OFFEN)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board von Digital-Eingang Nr. 1 = "
     "'Digital 1' den Befehl 'OFFEN' empfangen!\r\n\r\n" +
         polledReport({.digital1 = "OFFEN"})},
    {"DigitalInput2Closes", [](MonitorState& s) { s.digitals[1].status = "GESCHLOSSEN"; },
     runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - 'Digital 2' GESCHLOSSEN)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board von Digital-Eingang Nr. 2 = "
     "'Digital 2' den Befehl 'GESCHLOSSEN' empfangen!\r\n\r\n" +
         polledReport({.digital2 = "GESCHLOSSEN"})},
    {"AnalogInput1Rises",
     [](MonitorState& s) {
         s.analogs[0].raw = "1023";
         s.analogs[0].display = "4,99";
     },
     runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - 'Analog 1' hoch auf 4,99)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board von Analog-Eingang Nr. 1 = "
     "'Analog 1' eine Messwerterh\xF6hung auf '4,99' Volt empfangen!\r\n\r\n" +
         polledReport({.analog1 = "4,99"})},
    {"AnalogInput2Falls",
     [](MonitorState& s) {
         s.analogs[1].raw = "0";
         s.analogs[1].display = "0,00";
     },
     runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - 'Analog 2' runter auf 0,00)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board von Analog-Eingang Nr. 2 = "
     "'Analog 2' eine Messwertreduktion auf '0,00' Volt empfangen!\r\n\r\n" +
         polledReport({.analog2 = "0,00"})},
    {"MailButton", [](MonitorState&) {}, composeStatusNotification,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Status)\r\r" + polledReport()},
    {"MailButtonWhileTheBoardIsSilent", [](MonitorState& s) { s.reach.silent = 1; },
     composeStatusNotification,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Status, keine Verbindung zum Board)\r\r" +
         polledReport()},
    // The report shows the values kept from before the board went silent.
    {"BoardLost", loseTheBoard, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - keine Verbindung zum Board)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht "
     "geantwortet!\r\n\r\n" +
         polledReport()},
    {"BoardBack", [](MonitorState& s) { s.reach.lossNotified = 1; }, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Verbindung zum Board wiederhergestellt)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board wieder geantwortet!\r\n\r\n" +
         polledReport()},
};

class NotificationTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NotificationTextTest, PresentsSubjectEmptyLineAndBodyByteForByte) {
    fake::FakePlatform fakes;
    MonitorState state = test::polledState();
    GetParam().change(state);
    GetParam().run(state, fakes.platform);
    ASSERT_EQ(fakes.ui.messages.size(), 1u);
    EXPECT_EQ(fakes.ui.messages[0].caption, "TestFenster");
    EXPECT_EQ(fakes.ui.messages[0].text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotificationTextTest, testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvek
