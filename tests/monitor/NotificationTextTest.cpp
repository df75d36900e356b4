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

using test::kKeptMark;
using test::polledReport;
using test::ReportValues;

// Each case starts from polledState(), applies its change, runs either the loop's detection steps
// or composeStatusNotification against a FakePlatform, and then demands exactly one message in the
// fake UI, captioned "TestFenster", whose text equals the expected string byte for byte. Every
// expected text is a subject, then "\r\r", then for events a sentence ending in "\r\n\r\n", and
// last polledReport() with the values or kept marks the change implies.
struct TextCase {
    // Becomes the test's name suffix through the instantiation's name generator, so it must stay
    // unique and made of letters and digits.
    const char* name;
    std::function<void(MonitorState&)> change;
    // A plain function pointer, so only capture-free functions of this signature fit, such as
    // runDetection or composeStatusNotification.
    void (*run)(MonitorState&, Platform&);
    std::string expected;
};

// What the loop runs after a scheduled poll.
void runDetection(MonitorState& state, Platform& platform) {
    // Link first, then digital, then analog inputs: the order in which ChangeModel lists its
    // events, which matters when one poll raises several.
    detectBoardLinkChanges(state, platform);
    detectDigitalChanges(state, platform);
    detectAnalogChanges(state, platform);
}

// Every value the poll reads kept, as after a poll without a reply.
void keepEveryPolledValue(MonitorState& s) {
    // A poll reads only outputs 1 to 4, digital inputs 1 and 2 and analog inputs 1 and 2, so only
    // these are missed, and the report ends each of their lines with the kept mark.
    for (std::size_t i = 0; i < 4; ++i)
        s.outputs[i].latestReply = LatestReply::missed;
    for (std::size_t i = 0; i < 2; ++i) {
        s.digitals[i].latestReply = LatestReply::missed;
        s.analogs[i].latestReply = LatestReply::missed;
    }
}

// The second poll of the loop in a row without a reply.
void loseTheBoard(MonitorState& s) {
    // Both counts are at one for the earlier silent poll, so this silent poll is the stretch's
    // second, and the expected text tells it as the loss.
    s.reach.latestPoll = PollAnswer::silent;
    s.reach.degradedLoopPolls = 1;
    s.reach.silentLoopPolls = 1;
    keepEveryPolledValue(s);
}

// The second poll in a row in which "GETPORT 1" and "GETPORT 2" got no usable reply.
void portsUnanswered(MonitorState& s) {
    // With one earlier degraded poll and a partial latest one, this is the stretch's second
    // partial poll; only the digital inputs are missed, so the expected report marks only their
    // lines.
    s.reach.latestPoll = PollAnswer::partial;
    s.reach.degradedLoopPolls = 1;
    s.digitals[0].latestReply = LatestReply::missed;
    s.digitals[1].latestReply = LatestReply::missed;
}

// Leaves the four values as polledState set them and puts the kept mark on every relay, analog and
// digital line.
const ReportValues kEveryPolledValueKept{
    .relaysMark = kKeptMark, .analogsMark = kKeptMark, .digitalsMark = kKeptMark};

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
         // From the reference 512 that polledState set, this is a rise of 511; the display is set
         // by hand to the text that the subject and the report show.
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
         // From the reference 205 down to 0, a fall of 205; "0,00" is the text that the subject,
         // the body and the report show.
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
    {"MailButtonWhileTheBoardIsSilent",
     [](MonitorState& s) {
         // A silent latest poll with no stretch counts: the expected subject adds the
         // no-connection remark, and the report marks every read line as kept.
         s.reach.latestPoll = PollAnswer::silent;
         keepEveryPolledValue(s);
     },
     composeStatusNotification,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Status, keine Verbindung zum Board)\r\r" +
         polledReport(kEveryPolledValueKept)},
    {"MailButtonWhileTheBoardAnswersInPart",
     [](MonitorState& s) {
         // Keeps the partial latest poll and the missed digital inputs but takes back the earlier
         // degraded poll; the subject still shows the partial answer.
         portsUnanswered(s);
         s.reach.degradedLoopPolls = 0;
     },
     composeStatusNotification,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Status, Board antwortet unvollst\xE4ndig)\r\r" +
         polledReport({.digitalsMark = kKeptMark})},
    // The report shows the values kept from before the board went silent, marked as such.
    {"BoardLost", loseTheBoard, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - keine Verbindung zum Board)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht "
     "geantwortet!\r\n\r\n" +
         polledReport(kEveryPolledValueKept)},
    {"BoardAnswersInPart", portsUnanswered, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Board antwortet unvollst\xE4ndig)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht "
     "auf jeden Befehl geantwortet!\r\n\r\n" +
         polledReport({.digitalsMark = kKeptMark})},
    {"BoardBack", [](MonitorState& s) { s.reach.lossNotified = 1; }, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Verbindung zum Board wiederhergestellt)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board wieder geantwortet!\r\n\r\n" +
         polledReport()},
    {"BoardCompleteAgain", [](MonitorState& s) { s.reach.partialNotified = 1; }, runDetection,
     "AVR-NET-IO (05.03.2012 / 14:07:09 - Board antwortet wieder vollst\xE4ndig)\r\r"
     "Am 05.03.2012 um 14:07:09 hat das AVR-NET-IO-Board wieder auf jeden Befehl "
     "geantwortet!\r\n\r\n" +
         polledReport()},
};

class NotificationTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NotificationTextTest, PresentsSubjectEmptyLineAndBodyByteForByte) {
    fake::FakePlatform fakes;
    MonitorState state = test::polledState();
    GetParam().change(state);
    GetParam().run(state, fakes.platform);
    // ASSERT rather than EXPECT, because with no message the indexing below would read past the
    // end.
    ASSERT_EQ(fakes.ui.messages.size(), 1u);
    EXPECT_EQ(fakes.ui.messages[0].caption, "TestFenster");
    EXPECT_EQ(fakes.ui.messages[0].text, GetParam().expected);
}

// The lambda turns each case's name into its test name, e.g.
// Kinds/NotificationTextTest.PresentsSubjectEmptyLineAndBodyByteForByte/BoardLost.
INSTANTIATE_TEST_SUITE_P(Kinds, NotificationTextTest, testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvek
