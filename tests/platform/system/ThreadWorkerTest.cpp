// The worker thread: one piece of work at a time, its end seen by the caller and told to the
// window thread, the work let go before that, an exception kept inside (a failed wake-up too),
// no memory for the thread taken as work that cannot start, and a worker that sleeps while it
// has nothing to do.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/system/ThreadWorker.h"
#include "tests/support/Gate.h"

namespace {

// While set, every allocation of this thread fails, as when memory has run out.
thread_local bool allocationsFail = false;

}  // namespace

// The whole test program allocates through these; only the thread that set the flag fails.
// Kept out of line: inlined next to an allocation GCC cannot see as ours, the free() would be
// taken for a mismatch (-Wmismatched-new-delete).
void* operator new(std::size_t size) {
    if (allocationsFail) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace torvek {
namespace {

using test::Gate;

TEST(ThreadWorker, RunsTheWorkAwayFromTheCallerAndTellsWhenItHasReturned) {
    std::atomic<int> finishedCalls = 0;
    ThreadWorker worker([&] { ++finishedCalls; });
    Gate gate;
    std::thread::id ranOn;
    ASSERT_TRUE(worker.start([&] {
        ranOn = std::this_thread::get_id();
        gate.pass();
    }));
    EXPECT_FALSE(worker.finished());
    EXPECT_FALSE(worker.start([] {})) << "a second piece while the first runs";
    gate.open();
    worker.waitUntilFinished();
    EXPECT_TRUE(worker.finished());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // The caller may start the next piece as soon as it sees the first finished.
    int second = 0;
    ASSERT_TRUE(worker.start([&] { second = 2; }));
    worker.waitUntilFinished();
    EXPECT_EQ(second, 2);
}

TEST(ThreadWorker, TellsTheEndAfterTheWorkIsSeenFinished) {
    std::atomic<bool> seenFinished = false;
    ThreadWorker* self = nullptr;
    Gate told;
    ThreadWorker worker([&] {
        seenFinished = self->finished();
        told.open();
    });
    self = &worker;
    ASSERT_TRUE(worker.start([] {}));
    told.pass();
    EXPECT_TRUE(seenFinished) << "a wake-up before the end is visible would be lost";
}

// What the work captured may be the caller's own: it is gone before the work counts as
// finished, so the caller may reuse or free it as soon as it sees the end.
TEST(ThreadWorker, LetsTheWorkGoBeforeItCountsAsFinished) {
    struct Held {
        Held(Gate& letGo, Gate& release) : letGo_(letGo), release_(release) {}
        ~Held() {
            letGo_.open();
            release_.pass();
        }
        Gate& letGo_;
        Gate& release_;
    };
    Gate letGo;
    Gate release;
    std::atomic<bool> goneWhenTold = false;
    std::weak_ptr<Held> watched;
    ThreadWorker worker([&] { goneWhenTold = watched.expired(); });
    {
        auto held = std::make_shared<Held>(letGo, release);
        watched = held;
        ASSERT_TRUE(worker.start([held = std::move(held)] {}));
    }
    letGo.pass();  // the work has returned and its captures are being destroyed
    EXPECT_FALSE(worker.finished()) << "finished while the work still held its captures";
    release.open();
    worker.waitUntilFinished();
    EXPECT_TRUE(watched.expired());
    // The first piece was told before a second one runs.
    ASSERT_TRUE(worker.start([] {}));
    worker.waitUntilFinished();
    EXPECT_TRUE(goneWhenTold);
}

TEST(ThreadWorker, AnExceptionEndsOnlyThatPiece) {
    ThreadWorker worker;
    ASSERT_TRUE(worker.start([] { throw std::runtime_error("the board's side failed"); }));
    worker.waitUntilFinished();
    int ran = 0;
    ASSERT_TRUE(worker.start([&] { ran = 1; }));
    worker.waitUntilFinished();
    EXPECT_EQ(ran, 1);
}

TEST(ThreadWorker, GoesWithWorkUnderWayOnlyOnceItHasReturned) {
    std::atomic<bool> returned = false;
    Gate gate;
    std::thread opener;
    {
        ThreadWorker worker;
        ASSERT_TRUE(worker.start([&] {
            gate.pass();
            returned = true;
        }));
        opener = std::thread([&] { gate.open(); });
    }  // the destructor waits for the work
    EXPECT_TRUE(returned);
    opener.join();
}

// A wake-up that cannot be posted (no memory for it) is lost, not the program: the end is
// still seen by the next look, and the worker takes more work.
TEST(ThreadWorker, AWakeUpThatThrowsIsDropped) {
    std::atomic<int> tellings = 0;
    ThreadWorker worker([&] {
        ++tellings;
        throw std::bad_alloc();
    });
    for (int piece = 1; piece <= 2; ++piece) {
        ASSERT_TRUE(worker.start([] {}));
        worker.waitUntilFinished();
        EXPECT_TRUE(worker.finished());
    }
    ASSERT_TRUE(worker.start([] {}));  // the second telling has come once this one may start
    worker.waitUntilFinished();
    EXPECT_GE(tellings, 2);
}

// No memory for the thread: the work does not start and nothing ends the program; once memory
// is back the worker starts as if nothing had happened.
TEST(ThreadWorker, NoMemoryForTheThreadIsWorkThatCannotStart) {
    ThreadWorker worker;
    int ran = 0;
    std::function<void()> work = [&] { ran = 1; };
    allocationsFail = true;
    const bool started = worker.start(std::move(work));
    allocationsFail = false;
    EXPECT_FALSE(started);
    EXPECT_TRUE(worker.finished());
    ASSERT_TRUE(worker.start([&] { ran = 2; }));
    worker.waitUntilFinished();
    EXPECT_EQ(ran, 2);
}

TEST(ThreadWorker, WithNothingStartedItHasNothingToWaitFor) {
    ThreadWorker worker;
    EXPECT_TRUE(worker.finished());
    worker.waitUntilFinished();
}

}  // namespace
}  // namespace torvek
