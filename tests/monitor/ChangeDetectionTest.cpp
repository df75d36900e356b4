// What a scheduled poll's change detection reports, and when it stays silent.

#include <string>
#include <vector>

#include "tests/monitor/DetectionFixture.h"
#include "tests/oracle/BoardRules.h"

namespace torvek {
namespace {

using test::ChangeDetectionTest;
using test::stampPrefix;
using test::Subjects;

// Against the fixture's reference of 512, 513 and 511 are each 1 away, inside the threshold, so
// nothing is reported, the reference stays, and the clock's date and time are never read.
TEST_F(ChangeDetectionTest, StaysSilentWhileNothingMovesBeyondItsThreshold) {
    detect();
    setReading(1, "513", "2,50");
    detect();
    setReading(1, "511", "2,49");
    detect();
    EXPECT_TRUE(fakes.ui.messages.empty());
    EXPECT_EQ(state.analogs[0].previousRaw, "512");
    EXPECT_EQ(fakes.clock.dateTimeReads, 0);
    expectIdle();
}

// Three polls reading OFFEN give one report and two reading GESCHLOSSEN give one more.
TEST_F(ChangeDetectionTest, ReportsEachChangeOnceAndNotWhileTheStateHolds) {
    state.digitals[0].status = "OFFEN";
    detect();
    detect();
    detect();
    state.digitals[0].status = "GESCHLOSSEN";
    detect();
    detect();
    EXPECT_EQ(subjects(), (Subjects{stampPrefix + "'Digital 1' OFFEN)",
                                    stampPrefix + "'Digital 1' GESCHLOSSEN)"}));
    // Two date-and-time reads per reported change; MailDisabledTest shows the same count when no
    // window opens.
    EXPECT_EQ(fakes.clock.dateTimeReads, 4);
    expectIdle();
}

TEST_F(ChangeDetectionTest, TwoInputsGiveTwoWindowsInOrderEachShowingThePollsResult) {
    struct Seen {
        std::string previous1, previous2;
        std::int32_t pending;
    };
    std::vector<Seen> seen;
    // Records both references and the pending count at the moment each window opens.
    fakes.ui.onMessage = [&](const fake::Message&) {
        seen.push_back({state.digitals[0].previousStatus, state.digitals[1].previousStatus,
                        state.notification.pending});
    };
    state.digitals[0].status = "OFFEN";
    state.digitals[1].status = "GESCHLOSSEN";
    detect();
    EXPECT_EQ(subjects(), (Subjects{stampPrefix + "'Digital 1' OFFEN)",
                                    stampPrefix + "'Digital 2' GESCHLOSSEN)"}));
    ASSERT_EQ(seen.size(), 2u);
    // The reference moves before the window opens; input 2 waits until input 1 is done.
    EXPECT_EQ(seen[0].previous1, "OFFEN");
    // Input 2's reference has not moved yet while input 1's window is open.
    EXPECT_EQ(seen[0].previous2, "OFFEN");
    EXPECT_EQ(seen[1].previous2, "GESCHLOSSEN");
    EXPECT_EQ(seen[0].pending, 1);
    // The first window already lists input 2's new status.
    EXPECT_NE(fakes.ui.messages[0].text.find("'Digital 2' = Status: GESCHLOSSEN\r\n"),
              std::string::npos);
}

TEST_F(ChangeDetectionTest, DigitalInputsComeBeforeAnalogInputsEachInNumberOrder) {
    setReading(2, "1023", "4,99");
    setReading(1, "0", "0,00");
    state.digitals[1].status = "GESCHLOSSEN";
    // Set out of order on purpose, so the subjects show that the order comes from the detection
    // itself.
    detect();
    EXPECT_EQ(subjects(), (Subjects{stampPrefix + "'Digital 2' GESCHLOSSEN)",
                                    stampPrefix + "'Analog 1' runter auf 0,00)",
                                    stampPrefix + "'Analog 2' hoch auf 4,99)"}));
}

TEST_F(ChangeDetectionTest, TakesTheStateWordsFromTheInputItself) {
    DigitalChannel& input = state.digitals[0];
    // A byte above 0x7F in the name passes into both the subject and the text unchanged.
    input.name = "T\xFCr";
    input.status = "AUF";
    input.closedText = "ZU";
    input.openText = "AUF";
    // Status, open text, closed text and reference all belong to this input, so the words AUF and
    // ZU can only come from it.
    input.previousStatus = "ZU";
    detect();
    ASSERT_EQ(fakes.ui.messages.size(), 1u);
    const std::string& text = fakes.ui.messages[0].text;
    EXPECT_EQ(subjects()[0], stampPrefix + "'T\xFCr' AUF)");
    EXPECT_NE(text.find("Nr. 1 = 'T\xFCr' den Befehl 'AUF' empfangen!\r\n\r\n"), std::string::npos);
}

TEST_F(ChangeDetectionTest, LaterInputsFollowTheSameRulesUnderTheirOwnNumbers) {
    setReading(3, "512", "2,50");  // threshold 512: a rise must exceed it
    detect();
    setReading(3, "513", "2,50");
    state.digitals[3].status = "OFFEN";
    detect();
    EXPECT_EQ(subjects(), (Subjects{stampPrefix + "'Digital 4' OFFEN)",
                                    stampPrefix + "'Analog 3' hoch auf 2,50)"}));
    ASSERT_EQ(fakes.ui.messages.size(), 2u);
    // The digital number is index 3 plus 1; the analog number is the one given to setReading.
    EXPECT_NE(fakes.ui.messages[0].text.find("Digital-Eingang Nr. 4 = 'Digital 4'"),
              std::string::npos);
    EXPECT_NE(fakes.ui.messages[1].text.find("Analog-Eingang Nr. 3 = 'Analog 3'"),
              std::string::npos);
}

struct StartStateCase {
    const char* previous;
    const char* status;
    bool reported;
};

class FirstStateTest : public ChangeDetectionTest,
                       public testing::WithParamInterface<StartStateCase> {};

// An input the start-up poll left at "---" reports the first state read for it. A text that
// is no state at all (references not yet taken) names no event and is left alone.
TEST_P(FirstStateTest, ReportsOnlyRealStates) {
    state.digitals[0].previousStatus = GetParam().previous;
    state.digitals[0].status = GetParam().status;
    detect();
    EXPECT_EQ(fakes.ui.messages.size(), GetParam().reported ? 1u : 0u);
    EXPECT_EQ(state.digitals[0].previousStatus,
              GetParam().reported ? GetParam().status : GetParam().previous);
    expectIdle();
}

// An empty reference with "---" read, and lower-case "offen" against OFFEN, are no states, so the
// reference stays as it was.
INSTANTIATE_TEST_SUITE_P(Cases, FirstStateTest,
                         testing::Values(StartStateCase{"---", "OFFEN", true},
                                         StartStateCase{"---", "GESCHLOSSEN", true},
                                         StartStateCase{"", "---", false},
                                         StartStateCase{"OFFEN", "offen", false}));

class MailDisabledTest : public ChangeDetectionTest, public testing::WithParamInterface<int> {};

TEST_P(MailDisabledTest, PresentsNothingYetClearsAndMovesTheReferences) {
    // Only 1 enables mail: 0, 2 and -1 all keep the windows away, while the references still move
    // and the clock is still read.
    state.settings.mailEnabled = GetParam();
    state.digitals[0].status = "OFFEN";
    setReading(1, "1023", "4,99");
    detect();
    EXPECT_TRUE(fakes.ui.messages.empty());
    EXPECT_EQ(state.digitals[0].previousStatus, "OFFEN");
    EXPECT_EQ(state.analogs[0].previousRaw, "1023");
    EXPECT_EQ(fakes.clock.dateTimeReads, 4);
    expectIdle();
}

INSTANTIATE_TEST_SUITE_P(Flags, MailDisabledTest, testing::Values(0, 2, -1));

// --- Only replies that came are compared ---

struct ReplyCase {
    const char* name;
    // Applied to both inputs alike.
    LatestReply latestReply;
    std::int32_t hasReference;
    bool reported;
    bool referenceMoves;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplyOutcomeTest : public ChangeDetectionTest,
                         public testing::WithParamInterface<ReplyCase> {};

// Digital input 1 reads OFFEN and analog input 1 reads 0 against references GESCHLOSSEN and 512.
TEST_P(ReplyOutcomeTest, ComparesOnlyAReplyThatCameAgainstAReference) {
    const ReplyCase& c = GetParam();
    DigitalChannel& digital = state.digitals[0];
    AnalogChannel& analog = state.analogs[0];
    digital.status = "OFFEN";
    setReading(1, "0", "0,00");
    // Both inputs share the row's hasReference, so the digital and analog paths are checked under
    // the same flags.
    for (std::int32_t* flag : {&digital.hasReference, &analog.hasReference})
        *flag = c.hasReference;
    digital.latestReply = c.latestReply;
    analog.latestReply = c.latestReply;
    detect();
    const Subjects reported = {stampPrefix + "'Digital 1' OFFEN)",
                               stampPrefix + "'Analog 1' runter auf 0,00)"};
    EXPECT_EQ(subjects(), c.reported ? reported : Subjects{});
    EXPECT_EQ(digital.previousStatus, c.referenceMoves ? "OFFEN" : "GESCHLOSSEN");
    EXPECT_EQ(analog.previousRaw, c.referenceMoves ? "0" : "512");
    // A reply that moves the reference also sets hasReference to 1; otherwise the flag is left as
    // the row set it.
    const std::int32_t hasReference = c.referenceMoves ? 1 : c.hasReference;
    EXPECT_EQ(digital.hasReference, hasReference);
    EXPECT_EQ(analog.hasReference, hasReference);
    expectIdle();
}

// Only a received reply checked against a reference reports. A received reply without a reference
// becomes the reference silently, and missed or notAsked replies keep both the reference and the
// flag.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReplyOutcomeTest,
    testing::Values(ReplyCase{"Received", LatestReply::received, 1, true, true},
                    ReplyCase{"KeptByAFailedExchange", LatestReply::missed, 1, false, false},
                    ReplyCase{"FirstReplySetsTheReferenceSilently", LatestReply::received, 0, false,
                              true},
                    ReplyCase{"KeptWithoutReference", LatestReply::missed, 0, false, false},
                    ReplyCase{"NeverAsked", LatestReply::notAsked, 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A change made while the board was silent is reported once, by the poll that reads it, against
// the value from before.
TEST_F(ChangeDetectionTest, ChangeDuringAnOutageIsReportedOnceWhenItIsRead) {
    state.digitals[0].latestReply = LatestReply::missed;
    // The two polls with missed replies compare nothing. The OFFEN read by the third poll is then
    // reported against the reference from before the outage, and the fourth poll finds it
    // unchanged.
    detect();
    detect();
    state.digitals[0].latestReply = LatestReply::received;
    state.digitals[0].status = "OFFEN";
    detect();
    detect();
    EXPECT_EQ(subjects(), Subjects{stampPrefix + "'Digital 1' OFFEN)"});
}

// --- The board's link ---

struct LinkCase {
    const char* name;
    // One character per poll of the loop: 'C' complete, 'P' partial (a value command without a
    // usable reply), 'S' silent (no reply at all).
    const char* polls;
    std::vector<std::string> subjectEnds;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkNotificationTest : public ChangeDetectionTest,
                             public testing::WithParamInterface<LinkCase> {
protected:
    // The poll as decodePollReplies leaves it: a partial poll here lacks "GETPORT 1".
    void takePoll(char poll) {
        const bool silent = poll == 'S';
        const bool portKept = poll != 'C';
        state.reach.latestPoll = silent        ? PollAnswer::silent
                                 : poll == 'P' ? PollAnswer::partial
                                               : PollAnswer::complete;
        // The outputs' replies count as received in any poll where the board answered at all.
        for (std::size_t output = 0; output < 4; ++output)
            state.outputs[output].latestReply =
                silent ? LatestReply::missed : LatestReply::received;
        // Digital input 1's reply, GETPORT 1, is missing in both partial and silent polls, so only
        // a complete poll marks it received.
        state.digitals[0].latestReply = portKept ? LatestReply::missed : LatestReply::received;
    }
    // The subjects the rules give for the same polls.
    static Subjects oracleSubjects(const char* polls) {
        // Builds its own fakes and a polled state, so the model runs apart from the fixture's
        // state.
        fake::FakePlatform modelFakes;
        MonitorState modelState = polledState();
        oracle::ChangeModel model;
        model.takeReferences(modelState);
        Subjects found;
        for (const char* poll = polls; *poll != '\0'; ++poll) {
            oracle::InputReplies came;
            // came tells the model which replies arrived: digital input 1's only in a complete
            // poll, the relays' in any poll that is not silent.
            came.digitals[0] = *poll == 'C';
            came.relays = *poll != 'S';
            for (const std::string& m :
                 model.expectedMessages(modelState, modelFakes.clock.now, came, *poll != 'S'))
                found.push_back(m.substr(0, m.find("\r\r")));
        }
        return found;
    }
};

TEST_P(LinkNotificationTest, AtMostThreeForADegradedStretchAsTheRulesSay) {
    for (const char* poll = GetParam().polls; *poll != '\0'; ++poll) {
        takePoll(*poll);
        // Runs only the link detection, once per poll, on the state takePoll left.
        detectBoardLinkChanges(state, fakes.platform);
    }
    Subjects expected;
    for (const std::string& end : GetParam().subjectEnds)
        expected.push_back(stampPrefix + end + ")");
    EXPECT_EQ(subjects(), expected);
    // The same table is checked against the model too, so the table, the model and the code must
    // all agree.
    EXPECT_EQ(oracleSubjects(GetParam().polls), expected) << "the rules disagree with the table";
    expectIdle();
}

const std::string kLost = "keine Verbindung zum Board";
const std::string kBack = "Verbindung zum Board wiederhergestellt";
const std::string kPartial = "Board antwortet unvollst\xE4ndig";
const std::string kComplete = "Board antwortet wieder vollst\xE4ndig";

// As the rows show, a degraded stretch notifies once its second poll is in: lost if that poll and
// the one before were both silent, otherwise partial. Partial can later turn to lost but not back,
// and only the matching recovery, back or complete, ends the stretch.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LinkNotificationTest,
    testing::Values(LinkCase{"Answering", "CCCC", {}}, LinkCase{"OneSilentPoll", "CSCSC", {}},
                    LinkCase{"OnePartialPoll", "CPCPC", {}},
                    LinkCase{"ALoneDegradedPollAtTheEnd", "CCP", {}},
                    LinkCase{"TwoSilentPolls", "CSS", {kLost}},
                    LinkCase{"LongOutageOnce", "SSSSSS", {kLost}},
                    LinkCase{"LostAndBack", "SSC", {kLost, kBack}},
                    LinkCase{"BackOnlyOnce", "SSCCSC", {kLost, kBack}},
                    LinkCase{"TwoOutages", "SSCSSSC", {kLost, kBack, kLost, kBack}},
                    LinkCase{"TwoPartialPolls", "PP", {kPartial}},
                    LinkCase{"LongPartialStretchOnce", "PPPPPP", {kPartial}},
                    LinkCase{"PartialAndComplete", "PPC", {kPartial, kComplete}},
                    LinkCase{"PartialThenSilentIsLost", "PSS", {kPartial, kLost}},
                    LinkCase{"SilentThenPartialIsPartial", "SP", {kPartial}},
                    LinkCase{"LostSwingingToPartialAndBack", "SSPPC", {kLost, kBack}},
                    LinkCase{"SwingingNeverTwoSilentInARow", "PSPSPS", {kPartial}},
                    LinkCase{"LostAfterPartialThenBack", "PPSSPC", {kPartial, kLost, kBack}},
                    LinkCase{"SilentSpellsApartNeverLost", "SPSPC", {kPartial, kComplete}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvek
