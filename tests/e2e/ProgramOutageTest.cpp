// The real program while the board does not answer, and when it answers again. For each way an
// answer can fail (the board switched off, connections that end after a few commands, a board
// whose power was cut, one command left unanswered) the window keeps the values the board last
// sent, shows in grey those whose reply did not come, says in its title when no reply came at
// all, and notifies only what is true: one message when the board is lost, one when it is back,
// and the one change made meanwhile, once.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <array>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/ProgramScreen.h"
#include "tests/e2e/ScreenRules.h"

namespace torvek::e2e {
namespace {

using test::ProgramDriver;

constexpr auto kAnswering = "AVR-NET-IO-Torvek V1.1";
constexpr auto kSilent = "AVR-NET-IO-Torvek V1.1 - keine Verbindung zum Board";
const std::string kLost = "keine Verbindung zum Board)";
const std::string kBack = "Verbindung zum Board wiederhergestellt)";

using Marks = std::array<bool, oracle::kScreenTexts>;

// The labels the reply to a command decides are grey, or all others are.
Marks greyOnly(std::string_view command, bool grey = true) {
    Marks marks;
    marks.fill(!grey);
    for (const std::size_t label : oracle::decidedBy(command))
        marks[label] = grey;
    return marks;
}
Marks greyAllBut(std::string_view command) {
    return greyOnly(command, false);
}
const Marks kAllGrey = [] {
    Marks marks;
    marks.fill(true);
    return marks;
}();

struct OutageCase {
    std::string name;
    std::vector<std::string> outage;  // control lines: the failure and the change made meanwhile
    int pollsUnderIt;                 // watched before the board answers again
    Marks grey;                       // in the order of kScreenControls
    bool titleSilent;
    std::string restore;  // the control line that ends the failure, when it does not end itself
    std::vector<std::string> notices;  // the ends of the subjects, from the failure on
};

void PrintTo(const OutageCase& c, std::ostream* out) {
    *out << c.name;
}

struct Seen {
    QStringList before;
    std::size_t messagesBefore = 0;
    int clicksBefore = 0;
    QStringList under;
    Marks greyUnder{};
    QString titleUnder;
    int clicksRestored = 0;
    QStringList after;
    Marks greyAfter{};
    QString titleAfter;
    sim::BoardState boardAfter;
};

Marks greyLabels(const ProgramDriver& program) {
    Marks grey{};
    for (std::size_t i = 0; i < kScreenControls.size(); ++i) {
        const QLabel* label = program.label(kScreenControls[i]);
        grey[i] = label && label->palette().color(QPalette::WindowText) == QColor(0x80, 0x80, 0x80);
    }
    return grey;
}

QString mainTitle(const ProgramDriver& program) {
    const QWidget* window = program.window(WindowId::Main);
    return window ? window->windowTitle() : QString();
}

class ProgramOutageTest : public ::testing::TestWithParam<OutageCase> {};

TEST_P(ProgramOutageTest, KeepsTheLastValuesMarksThemAndNotifiesOnlyWhatIsTrue) {
    const OutageCase& c = GetParam();
    ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    prepareBoard(program);  // input 1 open, reading 1 at 512
    Seen seen;

    program.logIn();
    program.stepWhenMainWindowIsUp("the board fails", [&] {
        program.moveSlider(1);
        seen.before = readScreen(program);
        seen.messagesBefore = program.messages().size();
        seen.clicksBefore = program.clicks();
        for (const std::string& line : c.outage)
            EXPECT_EQ(program.tellBoard(line), "ok\n") << line;
    });
    program.step(
        "polls while it fails",
        [&] { return program.clicks() >= seen.clicksBefore + c.pollsUnderIt; },
        [&] {
            seen.under = readScreen(program);
            seen.greyUnder = greyLabels(program);
            seen.titleUnder = mainTitle(program);
            if (!c.restore.empty()) {
                EXPECT_EQ(program.tellBoard(c.restore), "ok\n");
            }
            seen.clicksRestored = program.clicks();
        });
    program.step(
        "polls once it answers again",
        // The second poll after: a reply that came late into the first one's first exchange (a
        // late answer to the previous poll's last command) is thrown away before the second's.
        [&] {
            return program.clicks() > seen.clicksRestored + 1 &&
                   mainTitle(program).toStdString() == kAnswering && greyLabels(program) == Marks{};
        },
        [&] {
            seen.after = readScreen(program);
            seen.greyAfter = greyLabels(program);
            seen.titleAfter = mainTitle(program);
            seen.boardAfter = program.board().status().board;
        });
    program.quit();

    EXPECT_EQ(program.run(), 0);
    ASSERT_TRUE(program.stepsDone());

    // While it fails: the values the board last sent, marked as it says, and the title.
    EXPECT_EQ(joined(seen.under), joined(seen.before));
    EXPECT_EQ(seen.greyUnder, c.grey);
    EXPECT_EQ(seen.titleUnder.toStdString(), c.titleSilent ? kSilent : kAnswering);

    // Back: the board's true values, the change made meanwhile among them, nothing grey.
    const oracle::PollProgress truth =
        progressOfTrueReplies(seen.boardAfter, kExchangesPerPoll, oracle::startProgress());
    EXPECT_EQ(joined(seen.after), joined(shownTexts(truth.screen)));
    EXPECT_EQ(seen.greyAfter, Marks{});
    EXPECT_EQ(seen.titleAfter.toStdString(), kAnswering);

    const auto notices = noticeEnds(program.messages(), seen.messagesBefore);
    std::cout << c.name << " notifications:";
    for (const std::string& notice : notices)
        std::cout << " " << notice;
    std::cout << "\n";
    EXPECT_EQ(notices, c.notices);
}

// The change made while the board fails is read only once it answers again.
const std::string kInputCloses = "input 1 closed";
const std::string kDigitalClosed = "'Digital 1' GESCHLOSSEN)";

std::vector<OutageCase> outageCases() {
    return {
        {"SwitchedOff",
         {"fault off", kInputCloses},
         2,
         kAllGrey,
         true,
         "fault none",
         {kLost, kBack, kDigitalClosed}},
        // Each poll gets the board's texts, then the connection closes.
        {"ClosedAfterFourCommands",
         {"fault close-after 4", kInputCloses},
         2,
         greyAllBut("Version \\r\\n"),  // the board texts came
         false,
         "fault none",
         {kDigitalClosed}},
        // Each new connection is reset at once: as switched off, but connections are taken.
        {"ResetAtOnce",
         {"fault reset-after 0", kInputCloses},
         2,
         kAllGrey,
         true,
         "fault none",
         {kLost, kBack, kDigitalClosed}},
        // The one row with a silent poll: nine replies' waits, then the link is dropped and the
        // next poll connects again. One silent poll is no outage.
        {"PowerCutOnce", {"once mute", kInputCloses}, 1, kAllGrey, true, "", {kDigitalClosed}},
        // One command unanswered: only its value is kept, and its change comes a poll later. It
        // is the poll's last command, so that no reply waits behind the late one.
        {"LastCommandUnanswered",
         {"once late 3000 GETPORT 2", "input 2 open"},
         1,
         greyOnly("GETPORT 2 \\r\\n"),
         false,
         "",
         {"'Digital 2' OFFEN)"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Outages, ProgramOutageTest, ::testing::ValuesIn(outageCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvek::e2e
