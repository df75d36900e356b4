#pragma once
// A latch for tests with threads: one side waits at the gate until the other opens it, so the
// test decides when a piece of work goes on, without sleeping.

#include <condition_variable>
#include <mutex>

namespace torvek::test {

class Gate {
public:
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

}  // namespace torvek::test
