#include "platform/system/ThreadWorker.h"

#include <exception>
#include <utility>

namespace torvek {

ThreadWorker::ThreadWorker(std::function<void()> finished) : onFinished_(std::move(finished)) {}

ThreadWorker::~ThreadWorker() {
    waitUntilFinished();
    if (thread_.joinable()) {
        thread_.request_stop();  // wakes the wait through the stop token
        thread_.join();
    }
}

// A thread that cannot be had, for want of threads or of memory, is work that cannot start.
bool ThreadWorker::start(std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        if (busy_) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
            } catch (const std::exception&) {
                return false;
            }
        }
        work_ = std::move(work);
        busy_ = true;
    }
    changed_.notify_all();
    return true;
}

bool ThreadWorker::finished() {
    const std::lock_guard lock(mutex_);
    return !busy_;
}

void ThreadWorker::waitUntilFinished() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

// Nothing may leave the thread: a wake-up that cannot be posted (no memory for it) is lost, and
// the waiter finds the end at its next look instead.
void ThreadWorker::tellFinished() noexcept {
    if (!onFinished_) return;
    try {
        onFinished_();
    } catch (...) {
    }
}

void ThreadWorker::serve(std::stop_token stop) {
    while (true) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait(lock, stop, [this] { return static_cast<bool>(work_); })) return;
            work = std::move(work_);
            work_ = nullptr;
        }
        try {
            work();
        } catch (...) {  // the work ends there; what it left is the caller's to judge
        }
        // What the work captured is the caller's again once it counts as finished.
        work = nullptr;
        {
            const std::lock_guard lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
        tellFinished();
    }
}

}  // namespace torvek
