#pragma once
// Runs the built torvek-boardsim as a child process with its stdout and stderr captured,
// for the tests of its command line, control client and signal handling.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Socket.h"

namespace torvek::sim::test {

struct Finished {
    bool exitedNormally = false;
    int exitStatus = -1;
    std::string out;
    std::string err;
};

class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The next whole line of stdout, without its LF; nothing when none came in time.
    std::optional<std::string> readLine(std::chrono::milliseconds wait);
    void signal(int number);
    // Waits for the end and collects what is left of stdout and stderr; nothing on timeout.
    std::optional<Finished> finish(std::chrono::milliseconds wait);

private:
    pid_t pid_ = -1;
    net::FileDescriptor out_;
    net::FileDescriptor err_;
    std::string outBuffer_;
};

// Runs the simulator with these arguments to its end (bounded) and returns what it did.
std::optional<Finished> runSimulator(const std::vector<std::string>& args,
                                     std::chrono::milliseconds wait);

}  // namespace torvek::sim::test
