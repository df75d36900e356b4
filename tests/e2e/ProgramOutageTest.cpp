// The real program while the board does not answer, or answers only in part, and when it
// answers again. For each way an answer can fail (the board switched off, connections that end
// after a few commands, a board whose power was cut, commands left unanswered, a garbled reply)
// the window keeps the values the board last sent, shows in grey those whose usable reply did
// not come, says in its title whether no reply or only some came, marks the kept values in every
// report, and notifies only what is true: one message when the board is lost or answers in part,
// one when it is back, and the one change made meanwhile, once, after it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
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
constexpr auto kPartial = "AVR-NET-IO-Torvek V1.1 - Board antwortet unvollständig";
const std::string kLost = "keine Verbindung zum Board)";
const std::string kBack = "Verbindung zum Board wiederhergestellt)";
const std::string kInPart = "Board antwortet unvollständig)";
const std::string kWhole = "Board antwortet wieder vollständig)";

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
Marks greyBoth(std::string_view first, std::string_view second) {
    Marks marks = greyOnly(first);
    for (const std::size_t label : oracle::decidedBy(second))
        marks[label] = true;
    return marks;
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
    std::string title;                // while it fails
    std::string restore;  // the control line that ends the failure, when it does not end itself
    std::vector<std::string> notices;  // the ends of the subjects, from the failure on
    // When set, every command got this reply while it failed; else it kept what it showed.
    std::optional<std::string> everyReply = std::nullopt;
};

void PrintTo(const OutageCase& c, std::ostream* out) {
    *out << c.name;
}

struct Seen {
    QStringList before;
    sim::BoardState boardBefore;
    std::size_t messagesBefore = 0;
    int clicksBefore = 0;
    QStringList under;
    Marks greyUnder{};
    QString titleUnder;
    int clicksRestored = 0;
    std::size_t messagesRestored = 0;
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

// The value places whose line in a message's status report ends with " (nicht aktuell)", in
// the order of kScreenControls; the board info is never marked.
Marks reportMarks(const test::ShownMessage& message) {
    static const std::array<QString, oracle::kScreenTexts - 1> lineStarts = {
        QStringLiteral("Schaltkontakt von 'Device 1' "),
        QStringLiteral("Schaltkontakt von 'Device 2' "),
        QStringLiteral("Schaltkontakt von 'Device 3' "),
        QStringLiteral("Schaltkontakt von 'Device 4' "),
        QStringLiteral("Messwert von 'Analog 1' "),
        QStringLiteral("Messwert von 'Analog 2' "),
        QStringLiteral("Schaltzustand von 'Digital 1' "),
        QStringLiteral("Schaltzustand von 'Digital 2' ")};
    Marks marks{};
    for (QString line : message.text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        for (std::size_t i = 0; i < lineStarts.size(); ++i) {
            if (line.startsWith(lineStarts[i]))
                marks[i] = line.endsWith(QStringLiteral(" (nicht aktuell)"));
        }
    }
    return marks;
}

Marks valuePlaces(Marks grey) {
    grey.back() = false;  // the board info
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
        seen.boardBefore = program.board().status().board;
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
            seen.messagesRestored = program.messages().size();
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

    // While it fails: the values the board last sent, or what the replies made of them, marked
    // as it says, and the title.
    if (c.everyReply) {
        oracle::PollTexts texts;
        for (const oracle::CommandRule& rule : oracle::kCommandRules)
            texts.emplace(rule.command, *c.everyReply);
        const oracle::PollProgress before =
            progressOfTrueReplies(seen.boardBefore, kExchangesPerPoll, oracle::startProgress());
        EXPECT_EQ(joined(seen.under),
                  joined(shownTexts(
                      oracle::progressAfterPoll(oracle::repliedAll(texts), before).screen)));
    } else {
        EXPECT_EQ(joined(seen.under), joined(seen.before));
    }
    EXPECT_EQ(seen.greyUnder, c.grey);
    EXPECT_EQ(seen.titleUnder.toStdString(), c.title);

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

    // Every report marks what the poll before it kept: while it fails the grey values, from the
    // return on nothing.
    const auto& messages = program.messages();
    for (std::size_t i = seen.messagesBefore; i < seen.messagesRestored; ++i)
        EXPECT_EQ(reportMarks(messages[i]), valuePlaces(c.grey))
            << notices[i - seen.messagesBefore];
    const std::size_t returned =
        seen.messagesBefore +
        static_cast<std::size_t>(std::distance(
            notices.begin(), std::ranges::find_if(notices, [](const std::string& notice) {
                return notice == kBack || notice == kWhole;
            })));
    for (std::size_t i = returned; i < messages.size(); ++i)
        EXPECT_EQ(reportMarks(messages[i]), Marks{}) << notices[i - seen.messagesBefore];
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
         kSilent,
         "fault none",
         {kLost, kBack, kDigitalClosed}},
        // Each poll gets the board's texts, then the connection closes: no value is read.
        {"ClosedAfterFourCommands",
         {"fault close-after 4", kInputCloses},
         2,
         greyAllBut("Version \\r\\n"),  // the board texts came
         kPartial,
         "fault none",
         {kInPart, kWhole, kDigitalClosed}},
        // Each poll gets every value but the digital inputs'.
        {"PortsMuted",
         {"fault mute GETPORT 1, GETPORT 2", kInputCloses},
         2,
         greyBoth("GETPORT 1 \\r\\n", "GETPORT 2 \\r\\n"),
         kPartial,
         "fault none",
         {kInPart, kWhole, kDigitalClosed}},
        // Every command answered "5": a digital reply that leaves the input as it was, kept like
        // one that never came; the other values take the "5" as they would any reply.
        {"GarbledDigitalReply",
         {"fault reply 5", kInputCloses},
         2,
         greyBoth("GETPORT 1 \\r\\n", "GETPORT 2 \\r\\n"),
         kPartial,
         "fault none",
         {"'Analog 1' runter auf 0,02)", "'Analog 2' runter auf 0,02)", kInPart, kWhole,
          kDigitalClosed, "'Analog 1' hoch auf 2,50)", "'Analog 2' hoch auf 1,00)"},
         "5"},
        // Each new connection is reset at once: as switched off, but connections are taken.
        {"ResetAtOnce",
         {"fault reset-after 0", kInputCloses},
         2,
         kAllGrey,
         kSilent,
         "fault none",
         {kLost, kBack, kDigitalClosed}},
        // The one row with a silent poll: nine replies' waits, then the link is dropped and the
        // next poll connects again. One silent poll is no outage.
        {"PowerCutOnce", {"once mute", kInputCloses}, 1, kAllGrey, kSilent, "", {kDigitalClosed}},
        // One command unanswered: only its value is kept, and its change comes a poll later. It
        // is the poll's last command, so that no reply waits behind the late one. One partial
        // poll is no outage either.
        {"LastCommandUnanswered",
         {"once late 3000 GETPORT 2", "input 2 open"},
         1,
         greyOnly("GETPORT 2 \\r\\n"),
         kPartial,
         "",
         {"'Digital 2' OFFEN)"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Outages, ProgramOutageTest, ::testing::ValuesIn(outageCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvek::e2e
