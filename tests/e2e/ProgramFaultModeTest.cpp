// The real program against a misbehaving board. For each fault mode of the simulated board the
// program keeps polling, its loop keeps waking between polls, it shows what the decoding rules
// make of the bytes that its receives got, it presents the notifications the changes call for,
// and QUIT still ends it with status 0.

#include <gtest/gtest.h>

#include <QStringList>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/Controls.h"
#include "simulator/Escapes.h"
#include "simulator/modes/Fault.h"
#include "state/MonitorState.h"
#include "tests/e2e/ProgramScreen.h"
#include "tests/e2e/ScreenRules.h"
#include "tests/e2e/WireModel.h"
#include "tests/support/ProgramDriver.h"

namespace torvek::e2e {
namespace {

using test::ProgramDriver;

// When every command got the same reply, the screen shows this.
struct SameReplyScreen {
    std::string relay;
    std::string analog;
    std::string digital;
    std::string boardText;  // each of the four settings texts

    Screen screen() const {
        Screen all;
        all.relays.fill(relay);
        all.analogs.fill(analog);
        all.digitals.fill(digital);
        all.boardInfo = boardInfoText(boardText, boardText, boardText, boardText);
        return all;
    }
};

struct FaultCase {
    std::string name;
    std::string controlLine;               // to the simulator once the main window is up
    int polls;                             // watched under the fault
    std::optional<SameReplyScreen> shows;  // when not set: as the decoding rules allow
    // The ends of the notification subjects in order, where the bytes decide them alone.
    std::optional<std::vector<std::string>> notices;
    // When not 0: the watched poll is on a new connection whose first so many exchanges get the
    // board's own replies, and the others fail as the connection ends again.
    int answeredThenFailed = 0;
    bool showsAsBefore = false;  // no reply came: the window shows what it showed before
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

struct Observed {
    QStringList before;
    sim::BoardState board;
    int clicksBefore = 0;
    std::size_t messagesBefore = 0;
    int polls = 0;
    QStringList after;
};

struct ParsedFault {
    sim::Fault fault;
    std::string unsolicited;
};

ParsedFault parseFault(const std::string& controlLine) {
    const auto command = sim::parseFaultCommand(std::string_view(controlLine).substr(6));
    if (const auto* unsolicited = std::get_if<sim::UnsolicitedBytes>(&command)) {
        return {{}, unsolicited->bytes};
    }
    return {std::get<sim::Fault>(command), {}};
}

class ProgramFaultModeTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProgramFaultModeTest, ProgramKeepsPollingShowsTheDecodedRepliesAndQuits) {
    const FaultCase& c = GetParam();
    ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    prepareBoard(program);
    Observed seen;
    CountdownWatch countdown;

    program.logIn();
    program.stepWhenMainWindowIsUp("apply the fault", [&] {
        program.moveSlider(2);  // polls two seconds apart, so the countdown has two values
        seen.before = readScreen(program);
        seen.board = program.board().status().board;
        seen.clicksBefore = program.clicks();
        seen.messagesBefore = program.messages().size();
        EXPECT_EQ(program.tellBoard(c.controlLine), "ok\n");
    });
    program.step(
        "polls under the fault", [&] { return program.clicks() >= seen.clicksBefore + c.polls; },
        [&] {
            seen.polls = program.clicks() - seen.clicksBefore;
            seen.after = readScreen(program);
            countdown.arm(program);
        });
    program.step(
        "the countdown moves before the next poll",
        [&] { return countdown.movedWithoutPoll(program); }, [] {});
    program.quit();

    EXPECT_EQ(program.run(), 0);
    ASSERT_TRUE(program.stepsDone());
    ASSERT_EQ(seen.before.size(), static_cast<qsizetype>(kScreenControls.size()));

    const BoardStream plain = boardStream({}, seen.board, 1);
    const Verdict baseline = canShow(plain, plain, oracle::startProgress(), 1, seen.before);
    EXPECT_TRUE(baseline.possible)
        << "before the fault the window shows\n  " << joined(seen.before) << "\n"
        << baseline.why;

    const ParsedFault fault = parseFault(c.controlLine);
    // Before the fault every poll got the board's own replies.
    const oracle::PollProgress before =
        progressOfTrueReplies(seen.board, kExchangesPerPoll, oracle::startProgress());
    const Verdict verdict =
        canShow(boardStream(fault.fault, seen.board, seen.polls, fault.unsolicited),
                boardStream(fault.fault, seen.board, seen.polls), before, seen.polls, seen.after);
    EXPECT_TRUE(verdict.possible) << "after " << seen.polls << " polls the window shows\n  "
                                  << joined(seen.after) << "\n"
                                  << verdict.why;
    if (c.shows) {
        EXPECT_EQ(joined(seen.after), joined(shownTexts(c.shows->screen())));
    }
    if (c.showsAsBefore) {
        EXPECT_EQ(joined(seen.after), joined(seen.before));
    }
    if (c.answeredThenFailed > 0) {
        const oracle::PollProgress expected =
            progressOfTrueReplies(seen.board, c.answeredThenFailed, before);
        EXPECT_EQ(joined(seen.after), joined(shownTexts(expected.screen)));
    }

    const auto notices = noticeEnds(program.messages(), seen.messagesBefore);
    std::cout << c.name << " after " << seen.polls << " poll(s) shows: " << shownForLog(seen.after)
              << "\n  notifications:";
    for (const std::string& notice : notices)
        std::cout << " " << notice;
    std::cout << "\n";
    if (c.notices) {
        EXPECT_EQ(notices, *c.notices);
    }
}

// Replies that came and held nothing (a zero byte first) decode as empty texts.
const SameReplyScreen kEmptyReplies{"OFFEN", "0,00", "GESCHLOSSEN", ""};
const std::vector<std::string> kAllFell = {
    "'Digital 1' GESCHLOSSEN)", "'Analog 1' runter auf 0,00)", "'Analog 2' runter auf 0,00)"};

std::string replyOfEveryByte() {
    std::string bytes;
    for (int byte = 1; byte <= 0xFF; ++byte)
        bytes += static_cast<char>(byte);
    return "fault reply " + sim::escapeBytes(bytes);
}

std::vector<FaultCase> faultCases() {
    const std::string garbage = "\x80\x81\x8d\x8f\x90\x9d\x9f\xa0\xfe\xff\x01\x1b[2J\x07\t\x7f<&>";
    return {
        {"NoFault", "fault none", 1, std::nullopt, std::vector<std::string>{}},
        // After the drop the next poll connects again: the board's texts are back, and what the
        // replies that never came would have decided keeps its value.
        // Two polls in a row answered in part: one notification says so.
        {"CloseAfterFourCommands", "fault close-after 4", 2, std::nullopt,
         std::vector<std::string>{"Board antwortet unvollständig)"}, 4},
        {"ResetAfterOneCommand", "fault reset-after 1", 2, std::nullopt,
         std::vector<std::string>{"Board antwortet unvollständig)"}, 1},
        // One poll without any reply: every value kept, nothing notified.
        {"NeverAnswers", "fault silent", 1, std::nullopt, std::vector<std::string>{}, 0, true},
        {"ZeroBytes", "fault reply \\0\\0\\0\\0", 1, kEmptyReplies, kAllFell},
        {"GarbageCutAtZeroByte",
         "fault reply \\x80\\x81\\x8d\\x8f\\x90\\x9d\\x9f\\xa0\\xfe\\xff\\x01\\x1b[2J\\x07\\t"
         "\\x7f<&>\\0tail",
         1, SameReplyScreen{"OFFEN", "0,00", "GESCHLOSSEN", garbage}, kAllFell},
        {"EveryByteValue", replyOfEveryByte(), 1, std::nullopt, std::nullopt},
        {"HugeExponent", "fault reply 1e400\\r\\n", 1,
         SameReplyScreen{"OFFEN", "1797", "OFFEN", "1e400\r\n"},
         std::vector<std::string>{"'Digital 2' OFFEN)", "'Analog 1' runter auf 1797)",
                                  "'Analog 2' runter auf 1797)"}},
        {"NegativeBelowRounding", "fault reply -0.1\\r\\n", 1,
         SameReplyScreen{"OFFEN", "0,00", "GESCHLOSSEN", "-0.1\r\n"}, kAllFell},
        {"HexadecimalReading", "fault reply $FFFF\\r\\n", 1,
         SameReplyScreen{"OFFEN", "0,00", "GESCHLOSSEN", "$FFFF\r\n"},
         std::vector<std::string>{"'Digital 1' GESCHLOSSEN)", "'Analog 1' hoch auf 0,00)",
                                  "'Analog 2' hoch auf 0,00)"}},
        {"BinaryReading", "fault reply %101\\r\\n", 1,
         SameReplyScreen{"OFFEN", "0,00", "GESCHLOSSEN", "%101\r\n"}, kAllFell},
        {"MarkupInTexts", "fault reply <img src=x>\\r\\n", 1,
         SameReplyScreen{"OFFEN", "0,00", "GESCHLOSSEN", "<img src=x>\r\n"}, kAllFell},
        {"ThirtyDigitNumber", "fault reply 123456789012345678901234567890\\r\\n", 1,
         SameReplyScreen{"OFFEN", "6028", "OFFEN", "123456789012345678901234567890\r\n"},
         std::vector<std::string>{"'Digital 2' OFFEN)", "'Analog 1' hoch auf 6028)",
                                  "'Analog 2' hoch auf 6028)"}},
        {"DelayWithinTheWait", "fault delay 300", 1, std::nullopt, std::vector<std::string>{}},
        {"DelayBeyondTheWait", "fault delay " + std::to_string(kReplyWaitMs + 500), 1, std::nullopt,
         std::nullopt},
        {"RepliesInTwoPieces", "fault split 300", 2, std::nullopt, std::nullopt},
        {"Replies150Bytes", "fault long 150", 2, std::nullopt, std::nullopt},
        {"Replies1000Bytes", "fault long 1000", 2, std::nullopt, std::nullopt},
        {"UnsolicitedBytes", "fault unsolicited 1\\r\\n", 1, std::nullopt, std::nullopt},
    };
}

INSTANTIATE_TEST_SUITE_P(FaultModes, ProgramFaultModeTest, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvek::e2e
