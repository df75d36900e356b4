#pragma once
// Work that must not hold the window thread (the board's exchanges): one piece at a time,
// away from it. platform/system runs it on a thread of its own; tests run it at once.

#include <functional>

namespace torvek {

class Worker {
public:
    virtual ~Worker() = default;

    // Starts work, which must not throw; false when it could not be started (no thread could
    // be had, or the work before it has not finished), and then it does not run.
    virtual bool start(std::function<void()> work) = 0;
    // True once the work started last has returned: from then on what it used is the caller's
    // again. Never blocks.
    virtual bool finished() = 0;
    // Blocks until the work started last has returned; for the end of the program, once that
    // work was told to stop waiting.
    virtual void waitUntilFinished() = 0;
};

}  // namespace torvek
