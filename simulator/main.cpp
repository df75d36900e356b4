// torvek-boardsim: a simulated AVR-NET-IO board, so the client can be tried and tested
// without one. See --help.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

#include "simulator/Options.h"
#include "simulator/control/ControlChannel.h"
#include "simulator/control/TellClient.h"
#include "simulator/servers/BoardSimulator.h"
#include "simulator/servers/ControlServer.h"

namespace {

using namespace torvek::sim;

// Exit codes: 2 when the options do not parse, 1 when the board or the control port cannot be
// started.
constexpr int kExitUsage = 2;
constexpr int kExitCannotServe = 1;

// Blocked before any thread starts, so every thread inherits the mask and only sigwait
// below ever sees the stop signals.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return signals;
}

void waitForStopSignal(const sigset_t& signals) {
    // Loops until sigwait succeeds, that is until SIGINT or SIGTERM is taken. Which of the two
    // came is not used.
    int received = 0;
    while (sigwait(&signals, &received) != 0) {
    }
}

int serve(const Options& options) {
    // Runs first, so the mask is in place before simulator.start or control->start.
    const sigset_t signals = blockStopSignals();
    SimulatorConfig config = options.simulator;
    config.demoSeed = std::random_device{}();  // a different demo every run
    BoardSimulator simulator(config);
    std::optional<ControlServer> control;
    try {
        simulator.start();
        // Startup faults and one-shots go through the same parser as lines sent to the control
        // port. Their answers are not used here.
        if (!options.fault.empty()) executeControlLine(simulator, "fault " + options.fault);
        for (const auto& once : options.once)
            executeControlLine(simulator, "once " + once);
        if (options.controlPort) {
            // The callback holds `simulator` by reference. `control` is declared after it, so it
            // is stopped and destroyed first.
            control.emplace(*options.controlPort, [&simulator](std::string_view line) {
                return executeControlLine(simulator, line);
            });
            control->start();
        }
    } catch (const std::runtime_error& error) {
        std::cerr << "torvek-boardsim: " << error.what() << "\n";
        return kExitCannotServe;
    }
    std::cout << "torvek-boardsim: board on " << options.simulator.host << ":" << simulator.port();
    if (control) std::cout << ", control on 127.0.0.1:" << control->port();
    std::cout << std::endl;
    waitForStopSignal(signals);
    // The control server stops before the board, so no control line reaches a simulator that is
    // stopping.
    if (control) control->stop();
    simulator.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is skipped, so the options see only the arguments.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseOptions(args);
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::cerr << "torvek-boardsim: " << error->message << "\nTry torvek-boardsim --help.\n";
        return kExitUsage;
    }
    // After the error case has returned, `parsed` holds Options.
    const auto& options = std::get<Options>(parsed);
    switch (options.mode) {
        case Options::Mode::help:
            std::cout << helpText();
            return 0;
        case Options::Mode::version:
            std::cout << "torvek-boardsim " << TORVEK_VERSION << "\n";
            return 0;
        case Options::Mode::tell:
            return tellSimulator(options.tellPort, options.tellLine, std::cout, std::cerr);
        case Options::Mode::serve:
            break;
    }
    return serve(options);
}
