// The real program with keep-watching on, against the simulated board: the first change opens
// the message window, and while it stays open the polls go on; later changes join it, newest
// on top, each written to the journal and handed to the desktop. Closing it empties it, and QUIT
// still ends the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/e2e/ProgramScreen.h"

namespace torvek::e2e {
namespace {

using test::ProgramDriver;

// Looks the log up by object name under the main window, so it is null before the first change,
// after the log is closed, and whenever the main window is gone.
QWidget* messageLog(const ProgramDriver& program) {
    QWidget* main = program.window(WindowId::Main);
    return main ? main->findChild<QWidget*>(QStringLiteral("messageLog")) : nullptr;
}

// An empty title stands for "no log window", which is what the steps at 68 and 106 wait on.
QString logTitle(const ProgramDriver& program) {
    const QWidget* log = messageLog(program);
    return log ? log->windowTitle() : QString();
}

// Either widget missing gives an empty string, so subjectsShown then returns no subjects.
QString logText(const ProgramDriver& program) {
    const QWidget* log = messageLog(program);
    const auto* text =
        log ? log->findChild<QPlainTextEdit*>(QStringLiteral("messageLogText")) : nullptr;
    return text ? text->toPlainText() : QString();
}

// The subjects in the window's text, from the top.
std::vector<std::string> subjectsShown(const ProgramDriver& program) {
    std::vector<std::string> subjects;
    // Each message's header line starts with "AVR-NET-IO ("; its subject is everything after the
    // first " - ". For example, "AVR-NET-IO (…) - 'Digital 1' OFFEN)" gives "'Digital 1' OFFEN)".
    for (const QString& line : logText(program).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("AVR-NET-IO ("))) {
            const qsizetype dash = line.indexOf(QStringLiteral(" - "));
            subjects.push_back(line.mid(dash + 3).toStdString());
        }
    }
    return subjects;
}

TEST(KeepWatching, TheWindowGathersTheChangesWhileThePollsGoOn) {
    ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    // Without keep-watching, the later steps that expect polls to continue while the window is
    // open would not hold.
    program.settings().keepWatching = 1;
    prepareBoard(program);  // input 1 open
    ASSERT_EQ(program.tellBoard("input 2 closed"), "ok\n");
    // Holds the board's job count at the third message, so the step at 83 can wait for two further
    // polls.
    int jobsAtThird = 0;
    QWidget* firstWindow = nullptr;

    program.logIn();
    program.stepWhenMainWindowIsUp("the operator looks elsewhere; input 1 closes", [&] {
        program.moveSlider(1);
        program.window(WindowId::Main)->showMinimized();
        EXPECT_EQ(program.tellBoard("input 1 closed"), "ok\n");
    });
    program.step(
        "the window opens; input 2 opens", [&] { return !logTitle(program).isEmpty(); },
        [&] {
            EXPECT_EQ(logTitle(program), QStringLiteral("TestFenster"));
            firstWindow = messageLog(program);
            EXPECT_EQ(program.tellBoard("input 2 open"), "ok\n");
        });
    // The title counts the gathered messages, so each of these steps waits for exactly one more
    // change to arrive.
    program.step(
        "the second message; input 1 opens",
        [&] { return logTitle(program) == QStringLiteral("TestFenster (2 Meldungen)"); },
        [&] { EXPECT_EQ(program.tellBoard("input 1 open"), "ok\n"); });
    program.step(
        "the third message",
        [&] { return logTitle(program) == QStringLiteral("TestFenster (3 Meldungen)"); },
        [&] { jobsAtThird = program.boardJobs(); });
    program.step(
        "two more polls with the window open",
        [&] { return program.boardJobs() >= jobsAtThird + 2; },
        [&] {
            // Pointer equality shows that later changes joined the first window rather than
            // opening new ones.
            EXPECT_EQ(messageLog(program), firstWindow);  // one window all along
            const std::vector<std::string> newestFirst = {
                "'Digital 1' OFFEN)", "'Digital 2' OFFEN)", "'Digital 1' GESCHLOSSEN)"};
            EXPECT_EQ(subjectsShown(program), newestFirst);
            // Three messages have two 40-dash separators between them.
            EXPECT_EQ(logText(program).count(QString(40, QLatin1Char('-'))), 2);
            EXPECT_TRUE(program.messages().empty());  // no modal box
            ASSERT_EQ(program.journal().entries.size(), 3u);
            ASSERT_EQ(program.desktop().sent.size(), 3u);
            // The journal and the desktop keep arrival order, so entry i matches newestFirst[2 -
            // i]. For i = 0 that is "'Digital 1' GESCHLOSSEN)".
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(program.journal().entries[i].event, "digital");
                EXPECT_TRUE(program.desktop().sent[i].summary.ends_with(newestFirst[2 - i]));
            }
            // The first push button in the window is clicked as its OK button; the next step
            // expects that click to remove the window.
            auto* ok = messageLog(program)->findChild<QPushButton*>();
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    program.step(
        "closed, it is gone; input 2 closes", [&] { return messageLog(program) == nullptr; },
        [&] { EXPECT_EQ(program.tellBoard("input 2 closed"), "ok\n"); });
    program.step(
        "a new window with the one message", [&] { return !logTitle(program).isEmpty(); },
        [&] {
            // A fresh window carries no count in its title because it holds one message.
            EXPECT_EQ(logTitle(program), QStringLiteral("TestFenster"));
            EXPECT_EQ(subjectsShown(program), std::vector<std::string>{"'Digital 2' GESCHLOSSEN)"});
        });
    program.quit();

    EXPECT_EQ(program.run(), 0);
    EXPECT_TRUE(program.stepsDone());
    // The three earlier changes plus the one in the new window.
    EXPECT_EQ(program.journal().entries.size(), 4u);
}

}  // namespace
}  // namespace torvek::e2e
