// The journal's writer: entries written in order on a thread of their own, a full queue that
// drops entries and counts them into the next, a sink that throws or hangs changes nothing for
// the caller; the system's journal where none runs, and the line for a terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/JournalWriter.h"
#include "platform/system/SystemJournal.h"
#include "tests/support/Gate.h"

namespace torvek {
namespace {

constexpr auto kLongestWait = std::chrono::seconds(60);

// Keeps what the writer wrote; while holding, each write waits at the gate first.
class RecordingSink {
public:
    explicit RecordingSink(bool holding = false) : holding_(holding) {}

    JournalWriter::Sink sink() {
        return [this](const JournalEntry& entry) { write(entry); };
    }
    void open() { gate_.open(); }
    // Whether a write has begun within the wait.
    bool waitUntilEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLongestWait, [this] { return entered_ > 0; });
    }
    // What was written once count entries were, or whatever there was when the wait gave up.
    std::vector<JournalEntry> waitForWritten(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kLongestWait, [&] { return written_.size() >= count; });
        return written_;
    }
    std::thread::id writerThread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    void write(const JournalEntry& entry) {
        {
            std::lock_guard lock(mutex_);
            ++entered_;
            thread_ = std::this_thread::get_id();
        }
        changed_.notify_all();
        if (holding_) gate_.pass();
        {
            std::lock_guard lock(mutex_);
            written_.push_back(entry);
        }
        changed_.notify_all();
        if (entry.message == "throw") throw std::runtime_error("refused");
    }

    const bool holding_;
    test::Gate gate_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    std::thread::id thread_;
    std::vector<JournalEntry> written_;
};

JournalEntry entryNumber(int n) {
    return {"Meldung " + std::to_string(n), n % 2 == 0 ? 4 : 5, "digital", "127.0.0.1:50290"};
}

TEST(JournalWriter, WritesEachEntryWholeInOrderOnAThreadOfItsOwn) {
    RecordingSink sink;
    JournalWriter writer(sink.sink());
    for (int n = 0; n < 3; ++n)
        writer.record(entryNumber(n));
    const std::vector<JournalEntry> written = sink.waitForWritten(3);
    ASSERT_EQ(written.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(written[n].message, entryNumber(n).message);
        EXPECT_EQ(written[n].priority, entryNumber(n).priority);
        EXPECT_EQ(written[n].event, "digital");
        EXPECT_EQ(written[n].board, "127.0.0.1:50290");
        EXPECT_EQ(written[n].droppedBefore, 0u);
    }
    EXPECT_NE(sink.writerThread(), std::this_thread::get_id());
}

// A journal that does not take entries never holds the caller: the queue fills, entries are
// dropped, and the first one to get in again says how many.
TEST(JournalWriter, AFullQueueDropsEntriesAndTheNextOneCountsThem) {
    RecordingSink sink(true);
    JournalWriter writer(sink.sink(), 2);
    writer.record(entryNumber(0));
    ASSERT_TRUE(sink.waitUntilEntered());  // 0 is being written, the queue is empty
    for (int n = 1; n <= 5; ++n)
        writer.record(entryNumber(n));  // 1 and 2 wait, 3 to 5 are dropped
    sink.open();
    ASSERT_EQ(sink.waitForWritten(3).size(), 3u);
    writer.record(entryNumber(6));
    const std::vector<JournalEntry> written = sink.waitForWritten(4);
    ASSERT_EQ(written.size(), 4u);
    const int numbers[] = {0, 1, 2, 6};
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i].message, entryNumber(numbers[i]).message);
    EXPECT_EQ(written[2].droppedBefore, 0u);
    EXPECT_EQ(written[3].droppedBefore, 3u);
}

TEST(JournalWriter, AnEntryTheSinkRefusesIsLostAloneAndTheWriterGoesOn) {
    RecordingSink sink;
    JournalWriter writer(sink.sink());
    writer.record({"throw", 5, "status", "b:1"});
    writer.record(entryNumber(1));
    const std::vector<JournalEntry> written = sink.waitForWritten(2);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].message, entryNumber(1).message);
}

// At the end a journal that hangs is left behind rather than holding the program's end.
TEST(JournalWriter, EndsWhileTheSinkHangs) {
    auto sink = std::make_shared<RecordingSink>(true);
    {
        JournalWriter writer([sink](const JournalEntry& entry) { sink->sink()(entry); });
        writer.record(entryNumber(0));
        ASSERT_TRUE(sink->waitUntilEntered());
    }
    sink->open();  // the thread left behind ends now, its sink still alive through it
    EXPECT_EQ(sink->waitForWritten(1).size(), 1u);
}

// Where no journal runs (no socket, as in a container), writing is no error, and neither is it
// where one runs.
TEST(SystemJournal, NoJournalIsNoError) {
    EXPECT_EQ(sendToSystemJournal({"torvek test entry", 5, "status", "127.0.0.1:1", 2}), 0);
    // Through the writer, as the program writes: nothing reaches the caller.
    JournalWriter writer(systemJournalSink());
    writer.record({"torvek test entry", 5, "status", "127.0.0.1:1"});
}

TEST(SystemJournal, TheTerminalGetsTheMessageAsOneLine) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    writeMessageLine(ends[1], {"AVR-NET-IO (05.03.2012 / 14:07:09 - Status)\r\nzwei", 5, "", ""});
    ::close(ends[1]);
    std::string line(200, '\0');
    const ssize_t n = ::read(ends[0], line.data(), line.size());
    ::close(ends[0]);
    ASSERT_GT(n, 0);
    line.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(line, "AVR-NET-IO (05.03.2012 / 14:07:09 - Status)  zwei\n");
}

}  // namespace
}  // namespace torvek
