/*
 * Helpers shared by the end-to-end tests. They put the simulated board into a known state, read
 * the window's value labels in kScreenControls order, and turn those texts into strings to compare
 * or log. They also work out what the decoding rules make of the board's true replies and collect
 * the ends of notification subjects. CountdownWatch needs arm first; movedWithoutPoll then reports
 * a changed countdown text only when no poll came in between.
 */
#include "tests/e2e/ProgramScreen.h"

#include <gtest/gtest.h>

#include "app/Controls.h"
#include "board/PollCycle.h"
#include "tests/e2e/WireModel.h"

namespace torvek::e2e {

void prepareBoard(test::ProgramDriver& program) {
    // A failing ASSERT here returns only from this helper, so the calling test runs on.
    for (const char* line : {"relay 1 on", "relay 3 on", "input 1 open", "adc 1 512", "adc 2 205"})
        ASSERT_EQ(program.tellBoard(line), "ok\n") << line;
}

QStringList readScreen(const test::ProgramDriver& program) {
    QStringList texts;
    for (const int number : kScreenControls)
        texts << program.labelText(number);
    return texts;
}

std::string joined(const QStringList& texts) {
    return texts.join(QStringLiteral(" | ")).toStdString();
}

std::string shownForLog(const QStringList& texts) {
    std::string line;
    for (const QString& text : texts) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            line += u >= 0x20 && u < 0x7F ? std::string(1, static_cast<char>(u))
                                          : "\\u" + QString::number(u, 16).toStdString();
        }
        line += " | ";
    }
    return line;
}

oracle::PollProgress progressOfTrueReplies(const sim::BoardState& board, int answered,
                                           const oracle::PollProgress& before) {
    oracle::PollReceipt receipt;
    for (const BoardPiece& piece : boardStream({}, board, 1).pieces) {
        // Commands are numbered from 1, so answered = 4 keeps the first four exchanges and skips
        // the rest.
        if (piece.command < 1 || piece.command > answered) continue;
        const auto exchange = static_cast<std::size_t>(piece.command - 1);
        const std::string_view command = kPollSteps.at(exchange).command;
        // Each reply is cut to its rule's receive limit before it is decoded.
        receipt[std::string(command)] =
            receivedText(std::string_view(piece.bytes).substr(0, ruleOf(command).receiveLimit));
    }
    return oracle::progressAfterPoll(receipt, before);
}

Screen screenOfTrueReplies(const sim::BoardState& board, int answered, const Screen& before) {
    oracle::PollProgress progress;
    // Values that no counted reply decides stay as they were in before.
    progress.screen = before;
    return progressOfTrueReplies(board, answered, progress).screen;
}

Screen digitalsOf(const QStringList& shown) {
    Screen screen;
    // A list of the wrong size gives an empty Screen.
    if (shown.size() == static_cast<qsizetype>(kScreenControls.size())) {
        for (std::size_t i = 0; i < screen.digitals.size(); ++i) {
            const std::string port = "GETPORT " + std::to_string(i + 1) + " \\r\\n";
            const auto label = static_cast<qsizetype>(oracle::decidedBy(port).front());
            screen.digitals[i] = shown[label].toStdString();
        }
    }
    return screen;
}

std::vector<std::string> noticeEnds(const std::vector<test::ShownMessage>& messages,
                                    std::size_t from) {
    std::vector<std::string> ends;
    for (std::size_t i = from; i < messages.size(); ++i) {
        const test::ShownMessage& m = messages[i];
        EXPECT_EQ(m.title, QStringLiteral("TestFenster"));
        EXPECT_EQ(m.format, Qt::PlainText);
        const QString subject = m.text.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(subject.startsWith(QStringLiteral("AVR-NET-IO ("))) << subject.toStdString();
        // Keeps everything after the first " - ", so "AVR-NET-IO (…) - keine Verbindung zum
        // Board)" yields "keine Verbindung zum Board)".
        ends.push_back(subject.section(QStringLiteral(" - "), 1).toStdString());
    }
    return ends;
}

void CountdownWatch::arm(const test::ProgramDriver& program) {
    text_ = program.labelText(control::countdownLabel);
    clicks_ = program.clicks();
}

bool CountdownWatch::movedWithoutPoll(const test::ProgramDriver& program) {
    // A poll since arm re-arms first, so a reset countdown is not taken as movement.
    if (program.clicks() != clicks_) arm(program);
    return program.labelText(control::countdownLabel) != text_;
}

}  // namespace torvek::e2e
