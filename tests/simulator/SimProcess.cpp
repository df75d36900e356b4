/*
 * Starts the simulator binary with posix_spawn, with its stdout and stderr redirected into two
 * pipes whose read ends the object keeps. readLine reads stdout into outBuffer_ up to a deadline
 * and hands out whole lines. finish polls waitpid, then returns the exit status along with the
 * buffered stdout and whatever both pipes still hold. The destructor kills and reaps a child that
 * finish has not reaped; finish sets pid_ to -1 so this never happens twice. runSimulator combines
 * these steps for a run from start to end.
 */
#include "tests/simulator/SimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

// posix_spawn needs the environment to hand to the child, and no header is included for this
// declaration.
extern char** environ;

namespace torvek::sim::test {

namespace {

using namespace std::chrono_literals;

struct Pipe {
    net::FileDescriptor read;
    net::FileDescriptor write;
};

// O_CLOEXEC keeps these ends out of the exec'd child. The dup2 copies made for stdout and stderr
// do not carry the flag, so those are the only pipe descriptors the child holds. On failure both
// descriptors are left invalid.
Pipe makePipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    return {net::FileDescriptor(fds[0]), net::FileDescriptor(fds[1])};
}

// Everything the pipe still holds once its writer has ended.
std::string drain(int fd) {
    // Each read waits up to one second. The loop stops at end of file, on a read error, or after a
    // second without data, and returns what came before that.
    std::string text;
    char buffer[4096];
    while (net::waitReadable(fd, 1000ms)) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
    Pipe out = makePipe();
    Pipe err = makePipe();
    std::vector<std::string> argvText{TORVEK_BOARDSIM_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    // The binary path serves as argv[0]. If the spawn fails, pid_ is -1, so started() is false and
    // finish returns nothing.
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Only the read ends are kept. The write ends close when out and err leave scope here, so once
    // the child exits the pipes reach end of file and drain can stop.
    out_ = std::move(out.read);
    err_ = std::move(err.read);
}

SimProcess::~SimProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// Leftover bytes after the LF stay in outBuffer_ for the next call and for finish. For example, a
// buffer of "a\nb" returns "a" and keeps "b".
std::optional<std::string> SimProcess::readLine(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::size_t end = std::string::npos;
    while ((end = outBuffer_.find('\n')) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remaining time is computed again on each pass, so all reads together stay within
        // `wait`.
        if (left <= 0ms || !net::waitReadable(out_.get(), left)) return std::nullopt;
        char buffer[1024];
        const ssize_t count = ::read(out_.get(), buffer, sizeof buffer);
        // At end of file or on an error, a partial line stays buffered and finish returns it as
        // part of out.
        if (count <= 0) return std::nullopt;
        outBuffer_.append(buffer, static_cast<std::size_t>(count));
    }
    std::string line = outBuffer_.substr(0, end);
    outBuffer_.erase(0, end + 1);
    return line;
}

void SimProcess::signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
}

std::optional<Finished> SimProcess::finish(std::chrono::milliseconds wait) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = 0;
    // WNOHANG polling every 10 ms keeps the wait bounded. On timeout pid_ is left set, so the
    // destructor still kills the child.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    // The child is reaped, so the destructor must not signal this pid again.
    pid_ = -1;
    Finished finished;
    finished.exitedNormally = WIFEXITED(status);
    // A child ended by a signal reports -1 and exitedNormally false.
    finished.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Whatever readLine already buffered comes first, followed by the rest of the pipe.
    finished.out = outBuffer_ + drain(out_.get());
    finished.err = drain(err_.get());
    return finished;
}

std::optional<Finished> runSimulator(const std::vector<std::string>& args,
                                     std::chrono::milliseconds wait) {
    SimProcess process(args);
    if (!process.started()) return std::nullopt;
    return process.finish(wait);
}

}  // namespace torvek::sim::test
