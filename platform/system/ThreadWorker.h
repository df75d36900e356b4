#pragma once
// The worker on one thread of its own, started with the first piece of work and kept until the
// worker goes: it sleeps while it has nothing to do.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Worker.h"

namespace torvek {

class ThreadWorker : public Worker {
public:
    // finished is called on the worker's thread after each piece of work has returned and been
    // let go (so that it can wake the window thread); it must be safe to call from there. What it
    // throws is dropped: the caller then sees the end only when it next asks finished().
    explicit ThreadWorker(std::function<void()> finished = {});
    ~ThreadWorker() override;  // waits for the work under way, then ends the thread
    ThreadWorker(const ThreadWorker&) = delete;
    ThreadWorker& operator=(const ThreadWorker&) = delete;

    bool start(std::function<void()> work) override;
    bool finished() override;
    void waitUntilFinished() override;

private:
    void serve(std::stop_token stop);
    void tellFinished() noexcept;

    std::function<void()> onFinished_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<void()> work_;  // set while a piece waits or runs
    bool busy_ = false;
    std::jthread thread_;  // last: it ends before the members it uses
};

}  // namespace torvek
