// The board's jobs on the worker thread, against the fake transport's board: the link and the
// buffers go to the job and come back, the replies decode as on one thread, a job the program
// leaves is cut short and sends nothing more, and a failure on the board's side is a failed
// exchange. ThreadSanitizer runs this with the real worker thread.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/BoardTraffic.h"
#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "board/PollCycle.h"
#include "platform/system/ThreadWorker.h"
#include "tests/app/AppTestSupport.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/support/Gate.h"

namespace torvek {
namespace {

using test::Gate;

// GETPORT 1 reads open, GETPORT 2 closed.
const test::BoardReadings kReadings{.port1 = "1", .port2 = "0"};

class OnTheWorker : public testing::Test {
protected:
    void SetUp() override {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        fp.transport.script = test::boardAnswering(kReadings);
        state.link = openBoardLink(fp.transport, "127.0.0.1", 50290, LinkKind::stream);
    }

    // The end of the job, taken as the loop takes it once woken.
    BoardJob waitForEnd() {
        worker.waitUntilFinished();
        return traffic.takeEnded(state);
    }

    fake::FakePlatform fp;
    MonitorState state;
    ThreadWorker worker;
    BoardTraffic traffic{worker};
};

TEST_F(OnTheWorker, PollHandsTheLinkAndBuffersOverAndDecodesAsOnOneThread) {
    Gate release;
    fp.transport.script = [&,
                           answer = test::boardAnswering(kReadings)](const std::string& command) {
        if (command.starts_with("Version ")) release.pass();  // the job waits for the test
        return answer(command);
    };
    const StaleBytes* scratch = state.link->staleBytes.get();
    ASSERT_TRUE(traffic.startPoll(state, BoardJob::poll));
    EXPECT_TRUE(traffic.pollUnderWay());
    EXPECT_FALSE(state.link.has_value()) << "the job holds the link";
    EXPECT_FALSE(state.buffers.statusBuffer.allocated()) << "and the buffers";
    EXPECT_EQ(traffic.takeEnded(state), BoardJob::none);
    release.open();

    EXPECT_EQ(waitForEnd(), BoardJob::poll);
    EXPECT_FALSE(traffic.busy());
    ASSERT_TRUE(state.link.has_value());
    EXPECT_EQ(state.link->staleBytes.get(), scratch) << "the link's scratch room moved, uncopied";
    EXPECT_TRUE(state.buffers.statusBuffer.allocated());
    decodePollReplies(state, traffic.pollReplies());
    EXPECT_EQ(state.board.ipText, "192.168.1.90\r\n");
    EXPECT_EQ(state.outputs[0].status, "GESCHLOSSEN");
    EXPECT_EQ(state.analogs[1].raw, "100");
    EXPECT_EQ(state.digitals[0].status, "OFFEN");
    EXPECT_EQ(fp.transport.sent.size(), kPollSteps.size());
}

// The start-up connect is a job on the same worker: the links are opened on its thread and
// reach the state once it has finished, while the window thread kept the windows painted.
TEST_F(OnTheWorker, TheStartUpConnectIsAJobOnTheSameWorker) {
    struct RecordingTransport : fake::FakeTransport {
        std::unique_ptr<Connection> open(LinkKind kind, std::string_view host, int port,
                                         int waitMs) override {
            openedOn.push_back(std::this_thread::get_id());
            return fake::FakeTransport::open(kind, host, port, waitMs);
        }
        std::vector<std::thread::id> openedOn;
    } transport;
    Platform platform{fp.ui,     fp.clock, fp.sound,   fp.process,
                      transport, worker,   fp.desktop, fp.journal};
    state.link.reset();
    state.settings.boardHost = "127.0.0.1";
    state.settings.boardPort = 50290;
    connectToBoard(state, platform);
    ASSERT_TRUE(state.probeLink.has_value());
    ASSERT_TRUE(state.link.has_value());
    EXPECT_EQ(fp.ui.keepPaintedCalls, 1);
    ASSERT_EQ(transport.openedOn.size(), 2u);
    for (const std::thread::id id : transport.openedOn)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(worker.finished());
    // The links' connections report to this test's transport, which ends before the state.
    state.probeLink.reset();
    state.link.reset();
}

// QUIT while the board keeps a reply back: the job's wait ends, nothing more is sent, and the
// link comes back to the state for the end sequence to close.
TEST_F(OnTheWorker, AbandonedPollStopsWaitingAndSendsNothingMore) {
    Gate interrupted;
    fp.transport.onInterrupt = [&] { interrupted.open(); };
    Gate reached;
    fp.transport.script = [&,
                           answer = test::boardAnswering(kReadings)](const std::string& command) {
        if (command.starts_with("Getgw ")) {
            reached.open();
            interrupted.pass();  // a board that answers only once the program has left
        }
        return answer(command);
    };
    ASSERT_TRUE(traffic.startPoll(state, BoardJob::poll));
    reached.pass();
    traffic.abandon(state);

    EXPECT_FALSE(traffic.busy());
    EXPECT_EQ(fp.transport.interrupts, 1);
    EXPECT_EQ(fp.transport.sent.size(), 3u) << "nothing after the third command";
    ASSERT_TRUE(state.link.has_value());
    EXPECT_TRUE(state.buffers.consoleBuffer.allocated());
}

// A failure on the board's side (here the transport throws) ends the job as nine failed
// exchanges, even those that had a reply: the poll changes no value and counts as silent.
TEST_F(OnTheWorker, FailureOnTheBoardsSideIsAFailedExchange) {
    fp.transport.script = [](const std::string& command) -> fake::Answer {
        if (command.starts_with("Getstatus ")) throw std::runtime_error("out of memory");
        return {fake::Reply::of("1\r\n")};
    };
    ASSERT_TRUE(traffic.startPoll(state, BoardJob::poll));
    EXPECT_EQ(waitForEnd(), BoardJob::poll);
    for (const std::string& text : traffic.pollReplies().texts)
        EXPECT_EQ(text, "");
    for (const ExchangeOutcome outcome : traffic.pollReplies().outcomes)
        EXPECT_EQ(outcome, ExchangeOutcome::failed);
    decodePollReplies(state, traffic.pollReplies());
    EXPECT_EQ(state.outputs[0].status, "---");
    EXPECT_EQ(state.outputs[0].latestReply, LatestReply::missed);
    EXPECT_EQ(state.analogs[0].display, "--.--");
    EXPECT_EQ(state.board.versionText, "");
    EXPECT_EQ(state.reach.latestPoll, PollAnswer::silent);
    ASSERT_TRUE(state.link.has_value());
}

TEST_F(OnTheWorker, ConsoleCommandComesBackWithItsReply) {
    buildMainWindow(state, fp.platform);
    fp.ui.control(control::commandField).text = "Getmask";  // typed after the click
    ASSERT_TRUE(traffic.startConsole(state, fp.platform, control::console, "Getip"));
    EXPECT_FALSE(fp.ui.control(control::sendButton).enabled) << "off while the board is busy";
    EXPECT_EQ(waitForEnd(), BoardJob::console);
    EXPECT_EQ(fp.transport.wire(), "Getip \\r\\n");
    finishConsoleCommand(state, fp.platform, control::console, traffic.consoleExchange());
    EXPECT_EQ(state.replyText, "192.168.1.90\r\n");
    EXPECT_EQ(fp.ui.control(control::consoleLog).lines[0], ">Getip");
    EXPECT_TRUE(fp.ui.control(control::sendButton).enabled);
}

// No worker could take the job: nothing was handed over, and the loop counts it as a failed
// exchange.
TEST(WithoutAWorker, JobThatCannotStartLeavesEverythingInTheStateAndFails) {
    fake::FakePlatform fp;
    MonitorState state;
    allocateExchangeBuffers(state);
    applyDefaults(state);
    state.link = openBoardLink(fp.transport, "127.0.0.1", 50290, LinkKind::stream);
    fp.worker.failStart = true;
    BoardTraffic traffic(fp.worker);
    EXPECT_FALSE(traffic.startPoll(state, BoardJob::poll));
    EXPECT_TRUE(state.link.has_value());
    EXPECT_TRUE(state.buffers.statusBuffer.allocated());
    traffic.endAsFailed(BoardJob::poll);
    EXPECT_EQ(traffic.takeEnded(state), BoardJob::poll);
    for (const std::string& text : traffic.pollReplies().texts)
        EXPECT_EQ(text, "");
    for (const ExchangeOutcome outcome : traffic.pollReplies().outcomes)
        EXPECT_EQ(outcome, ExchangeOutcome::failed);
    EXPECT_TRUE(fp.transport.sent.empty());
}

}  // namespace
}  // namespace torvek
