// The real program while the board keeps it waiting: the window still takes input. QUIT and the
// close box end the program at once in the middle of a silent poll, the initial one included;
// a console command or a status notification asked for during a poll comes after that poll, in
// its place on the wire, with its own reply and the finished poll's values.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "board/PollCycle.h"
#include "tests/support/BoardPeer.h"
#include "tests/support/ProgramDriver.h"

namespace torvek::e2e {
namespace {

using test::BoardPeer;
using test::PeerAnswer;
using test::ProgramDriver;
using Clock = std::chrono::steady_clock;

// So long that a program which waited out a reply could not end within the bound below.
constexpr int kLongReplyWaitMs = 60'000;
// Generous for a busy machine; the program's own figure is far below it (docs/performance.md).
constexpr auto kEndBound = std::chrono::seconds(5);
constexpr std::size_t kPerPoll = kPollSteps.size();

// A board that answers every command of the poll plausibly, or stays silent once told to.
class ScriptedBoard {
public:
    ScriptedBoard() : peer_([this](const std::string& command) { return answer(command); }) {}

    void fallSilent() { silent_ = true; }
    int port() const { return peer_.port(); }
    std::vector<std::string> received() const { return peer_.received(); }
    std::size_t commands() const { return peer_.received().size(); }
    bool clientGone() const { return peer_.waitForClientGone(); }
    // Each reply after this long, and ADC 1 reads 700 from the given poll on (1: the initial).
    void slowFrom(int pauseMs) { pauseMs_ = pauseMs; }
    void adcRisesFromPoll(std::size_t poll) { risesAt_ = (poll - 1) * kPerPoll; }
    // The console's command and what the board says to it.
    static constexpr const char* kConsoleLine = "VERSION \\r\\n";
    static constexpr const char* kConsoleReply = "firmware for the console";

private:
    PeerAnswer answer(const std::string& command) {
        const std::size_t index = answered_++;
        if (silent_) return {"", true};
        PeerAnswer reply{replyTo(command, index)};
        reply.pauseMs = pauseMs_;
        return reply;
    }

    std::string replyTo(const std::string& command, std::size_t index) const {
        if (command == kConsoleLine) return kConsoleReply;
        if (command == "GETADC 1 \\r\\n") return index >= risesAt_ ? "700\r\n" : "512\r\n";
        if (command == "Getstatus \\r\\n") return "S00000101\r\n";
        if (command == "Version \\r\\n") return "AVR-NET-IO\r\n";
        return "1\r\n";
    }

    std::atomic<bool> silent_ = false;
    std::atomic<int> pauseMs_ = 0;
    std::atomic<std::size_t> risesAt_ = SIZE_MAX;
    std::atomic<std::size_t> answered_ = 0;
    BoardPeer peer_;
};

enum class EndBy { quitButton, closeBox };
enum class During { initialPoll, laterPoll };

struct EndCase {
    const char* name;
    EndBy endBy;
    During during;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EndWhileTheBoardIsSilent : public testing::TestWithParam<EndCase> {};

// The click comes while a reply is awaited: that exchange is abandoned, nothing more is sent,
// no notification of the cut poll is shown, and the end sequence runs as always.
TEST_P(EndWhileTheBoardIsSilent, EndsAtOnceWithStatusZeroSendingNothingMore) {
    const EndCase& c = GetParam();
    ScriptedBoard board;
    ProgramDriver program;
    program.settings().boardPort = board.port();
    program.settings().replyWaitMs = kLongReplyWaitMs;
    if (c.during == During::initialPoll) board.fallSilent();

    std::optional<Clock::time_point> endedAt;
    std::size_t commandsAtEnd = 0;
    int clicksAtEnd = 0;
    program.logIn();
    if (c.during == During::laterPoll) {
        program.step(
            "the initial poll is over", [&] { return program.window(WindowId::Main); },
            [&] {
                board.fallSilent();
                program.moveSlider(1);
            });
    }
    const std::size_t expectedCommands = c.during == During::initialPoll ? 1 : kPerPoll + 1;
    program.stepAnyMoment(
        "a reply is awaited",
        [&] {
            return program.window(WindowId::Main) && program.boardBusy() &&
                   board.commands() == expectedCommands;
        },
        [&] {
            commandsAtEnd = board.commands();
            clicksAtEnd = program.clicks();
            endedAt = Clock::now();
            if (c.endBy == EndBy::quitButton) {
                program.click(WindowId::Main, control::quitButton);
            } else {
                program.window(WindowId::Main)->close();
            }
        });

    EXPECT_EQ(program.run(), 0);
    ASSERT_TRUE(endedAt.has_value());
    EXPECT_LT(Clock::now() - *endedAt, kEndBound);
    // The program closed its connection: once the board's side finds the end, everything the
    // program sent before it has arrived.
    ASSERT_TRUE(board.clientGone());
    EXPECT_EQ(board.commands(), commandsAtEnd) << "something was sent after the click";
    EXPECT_EQ(program.clicks(), clicksAtEnd + 1) << "only the end's click";
    EXPECT_TRUE(program.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndWhileTheBoardIsSilent,
    testing::Values(EndCase{"QuitDuringTheInitialPoll", EndBy::quitButton, During::initialPoll},
                    EndCase{"CloseBoxDuringTheInitialPoll", EndBy::closeBox, During::initialPoll},
                    EndCase{"QuitDuringALaterPoll", EndBy::quitButton, During::laterPoll},
                    EndCase{"CloseBoxDuringALaterPoll", EndBy::closeBox, During::laterPoll}),
    [](const auto& info) { return std::string(info.param.name); });

QString consoleLog(const ProgramDriver& program) {
    const auto* log =
        qobject_cast<QPlainTextEdit*>(program.control(WindowId::Main, control::consoleLog));
    return log ? log->toPlainText() : QString();
}

// Clicked while the second poll waits for its replies, the console's command goes out after
// that poll's ninth command and the log shows the board's reply to it. What is typed after the
// click is not part of the command.
TEST(ClickDuringASlowPoll, ConsoleCommandFollowsThePollsNinthCommandWithItsOwnReply) {
    ScriptedBoard board;
    ProgramDriver program;
    program.settings().boardPort = board.port();
    program.logIn();
    program.stepWhenMainWindowIsUp("type a command", [&] {
        QTest::keyClicks(program.control(WindowId::Main, control::commandField), "VERSION");
        board.slowFrom(100);
        program.moveSlider(1);
    });
    program.stepAnyMoment(
        "the second poll is under way",
        [&] { return program.boardBusy() && board.commands() > kPerPoll; },
        [&] { program.click(WindowId::Main, control::sendButton); });
    program.stepAnyMoment(
        "type on after the click", [] { return true; },
        [&] { QTest::keyClicks(program.control(WindowId::Main, control::commandField), "0"); });
    QString shownLog;
    program.step(
        "the console shows its reply",
        [&] { return consoleLog(program).contains(ScriptedBoard::kConsoleReply); },
        [&] { shownLog = consoleLog(program); });
    program.quit();

    EXPECT_EQ(program.run(), 0);
    const std::vector<std::string> wire = board.received();
    ASSERT_GE(wire.size(), 2 * kPerPoll + 1);
    for (std::size_t i = 0; i < kPerPoll; ++i)
        EXPECT_EQ(wire[kPerPoll + i], kPollSteps[i].command) << "the second poll, command " << i;
    EXPECT_EQ(wire[2 * kPerPoll], ScriptedBoard::kConsoleLine);
    EXPECT_EQ(shownLog,
              QStringLiteral(">VERSION\n") + QString::fromLatin1(ScriptedBoard::kConsoleReply));
}

// The status notification asked for during a poll reports that poll's values, after that
// poll's own notification of the change it found.
TEST(ClickDuringASlowPoll, StatusNotificationReportsTheFinishedPoll) {
    ScriptedBoard board;
    ProgramDriver program;
    program.settings().boardPort = board.port();
    board.adcRisesFromPoll(2);
    program.logIn();
    program.stepWhenMainWindowIsUp("a poll every second", [&] {
        board.slowFrom(100);
        program.moveSlider(1);
    });
    program.stepAnyMoment(
        "the second poll is under way",
        [&] { return program.boardBusy() && board.commands() > kPerPoll; },
        [&] { program.click(WindowId::Main, control::mailButton); });
    program.step(
        "the status notification was shown", [&] { return program.messages().size() >= 2; }, [] {});
    program.quit();

    EXPECT_EQ(program.run(), 0);
    const std::vector<test::ShownMessage>& shown = program.messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("'Analog 1' hoch auf 3,41)")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("- Status)"))) << shown[1].text.toStdString();
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("3,41"))) << shown[1].text.toStdString();
}

}  // namespace
}  // namespace torvek::e2e
