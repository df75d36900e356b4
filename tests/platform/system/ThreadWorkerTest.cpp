// The worker thread: one piece of work at a time, its end seen by the caller and told to the
// window thread, an exception kept inside, and a worker that sleeps while it has nothing to do.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/system/ThreadWorker.h"
#include "tests/support/Gate.h"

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

TEST(ThreadWorker, WithNothingStartedItHasNothingToWaitFor) {
    ThreadWorker worker;
    EXPECT_TRUE(worker.finished());
    worker.waitUntilFinished();
}

}  // namespace
}  // namespace torvek
