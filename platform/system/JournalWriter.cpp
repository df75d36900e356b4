/*
 * Moves journal entries off the caller's thread. record() appends to a bounded queue under the
 * shared mutex and starts the writer thread with the first entry. serve() on that thread pops one
 * entry at a time and hands it to the sink with the lock released. Writer, thread and destructor
 * all meet on the one condition variable, which signals both a new entry and a finished write.
 * Drops are counted under the lock, stamped on the next entry admitted, then reset.
 */
#include "platform/system/JournalWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

namespace torvek {

namespace {

// How long the destructor waits for the queue to empty and the current write to end before it
// gives up on the thread.
constexpr std::chrono::seconds kFinishWait{1};

}  // namespace

struct JournalWriter::Shared {
    Shared(Sink s, std::size_t c) : sink(std::move(s)), capacity(c) {}

    const Sink sink;
    const std::size_t capacity;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<JournalEntry> queue;
    std::uint32_t dropped = 0;
    bool writing = false;
    bool stopping = false;

    void countDrop() {
        // Saturates instead of wrapping, so a very long run of drops never reports a small count.
        if (dropped < std::numeric_limits<std::uint32_t>::max()) ++dropped;
    }
    // Both halves are needed: an empty queue alone would let the destructor join while the sink is
    // still writing the last entry popped.
    bool idle() const { return queue.empty() && !writing; }
};

namespace {

void write(const JournalWriter::Sink& sink, const JournalEntry& entry) noexcept {
    try {
        sink(entry);
    } catch (...) {
        // One entry lost; the journal is a record, never a reason to stop watching.
    }
}

}  // namespace

// The writer's thread: one entry at a time, the lock let go while the sink writes it.
void JournalWriter::serve(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock,
                             [&shared] { return shared->stopping || !shared->queue.empty(); });
        // Reached only when stopping with nothing left, so a stop request still lets every queued
        // entry be written first.
        if (shared->queue.empty()) return;
        const JournalEntry next = std::move(shared->queue.front());
        shared->queue.pop_front();
        shared->writing = true;
        lock.unlock();
        write(shared->sink, next);
        lock.lock();
        shared->writing = false;
        // After each write this wakes the destructor, which waits on idle(), as well as any other
        // waiter.
        shared->changed.notify_all();
    }
}

JournalWriter::JournalWriter(Sink sink, std::size_t capacity)
    : shared_(std::make_shared<Shared>(std::move(sink), capacity)) {}

JournalWriter::~JournalWriter() {
    if (!thread_.joinable()) return;
    bool finished = false;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->stopping = true;
        shared_->changed.notify_all();
        finished = shared_->changed.wait_for(lock, kFinishWait, [this] { return shared_->idle(); });
    }
    if (finished) {
        thread_.join();
    } else {
        thread_.detach();  // it holds the shared part, so nothing it touches goes away
    }
}

void JournalWriter::record(const JournalEntry& entry) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->queue.size() >= shared_->capacity) {
        shared_->countDrop();
        return;
    }
    try {
        if (!thread_.joinable()) thread_ = std::thread([shared = shared_] { serve(shared); });
        shared_->queue.push_back(entry);
    } catch (const std::exception&) {  // no thread, or no memory
        shared_->countDrop();
        return;
    }
    // Stamped only once the push succeeded, so a failed push adds itself to the drops still owed.
    // Example: three entries dropped on a full queue, then the next one admitted carries
    // droppedBefore 3 and the count restarts at 0.
    shared_->queue.back().droppedBefore = shared_->dropped;
    shared_->dropped = 0;
    shared_->changed.notify_all();
}

}  // namespace torvek
