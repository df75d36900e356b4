// Start-up: from the click on "Anmelden" to the main window painted with the values of the
// initial poll (one start: StartupRun.h), against the simulator in this process on the address
// the build was configured for. A fresh process pays once for what the main window and the sound
// use for the first time, as the program does at every start; so the program starts itself several
// times, and each of these processes times its first start and a few repeated ones.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ClientRig.h"
#include "bench/Figures.h"
#include "bench/StartupRun.h"
#include "simulator/servers/BoardSimulator.h"

namespace torvek::bench {
namespace {

constexpr int kProcesses = 7;
constexpr int kStartsPerProcess = 4;
constexpr double kStartupGoalMs = 150.0;
struct Phases {
    std::vector<double> total, toConnecting, connecting, buildAndPoll, paint, soundOpen;
};

// One line per start, in milliseconds, for the parent to read.
void print(const Moments& m, bool first) {
    std::cout << (first ? "first" : "repeated") << ' ' << milliseconds(*m.painted - m.anmelden)
              << ' ' << milliseconds(m.connecting - m.anmelden) << ' '
              << milliseconds(m.connected - m.connecting) << ' '
              << milliseconds(m.filled - m.connected) << ' ' << milliseconds(*m.painted - m.filled)
              << ' ' << milliseconds(m.soundOpen) << std::endl;
}

bool add(Phases& first, Phases& repeated, const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    double values[6];
    in >> kind;
    for (double& v : values)
        in >> v;
    if (!in || (kind != "first" && kind != "repeated")) return false;
    Phases& p = kind == "first" ? first : repeated;
    p.total.push_back(values[0]);
    p.toConnecting.push_back(values[1]);
    p.connecting.push_back(values[2]);
    p.buildAndPoll.push_back(values[3]);
    p.paint.push_back(values[4]);
    p.soundOpen.push_back(values[5]);
    return true;
}

void reportPhases(Phases& p, const std::string& of) {
    printFigure(
        "start-up" + of + ": login closed, buffers, defaults, media (of which sound open)",
        fixed(median(p.toConnecting), 1) + " ms (" + fixed(median(p.soundOpen), 1) + " ms)");
    printFigure("start-up" + of + ": connecting window, probe and connect",
                fixed(median(p.connecting), 1) + " ms");
    printFigure("start-up" + of + ": main window built and the initial poll",
                fixed(median(p.buildAndPoll), 1) + " ms");
    printFigure("start-up" + of + ": first paint of the filled window",
                fixed(median(p.paint), 1) + " ms");
}

std::string medianAndSlowest(std::vector<double>& samples) {
    return fixed(median(samples), 1) + " ms (slowest " + fixed(quantile(samples, 1.0), 1) + " ms)";
}

void report(Phases& first, Phases& repeated) {
    const double cold = median(first.total);
    printFigure("start-up: Anmelden to the main window painted with the poll, median of " +
                    std::to_string(kProcesses) + " fresh processes",
                medianAndSlowest(first.total), "<= 150 ms", verdict(cold <= kStartupGoalMs));
    reportPhases(first, " (first)");
    printFigure("start-up: the same, repeated in a process, median of " +
                    std::to_string(kProcesses * (kStartsPerProcess - 1)),
                medianAndSlowest(repeated.total));
    reportPhases(repeated, " (repeated)");
}

// The simulator listens where this build of the program looks for the board.
sim::SimulatorConfig boardAsBuilt() {
    MonitorState state;
    applyDefaults(state);
    sim::SimulatorConfig config;
    config.host = state.settings.boardHost;
    config.port = static_cast<std::uint16_t>(state.settings.boardPort);
    return config;
}

}  // namespace
}  // namespace torvek::bench

namespace {

int startInThisProcess(char** argv) {
    using namespace torvek::bench;
    BenchApplication application(argv);
    torvek::sim::BoardSimulator simulator(boardAsBuilt());
    try {
        simulator.start();  // refuses any address but the loopback
    } catch (const std::exception& e) {
        std::cerr << "bench_startup: no simulator where the build looks for the board: " << e.what()
                  << "\n";
        return 1;
    }
    for (int start = 0; start < kStartsPerProcess; ++start) {
        const Moments moments = startOnce();
        if (!moments.painted) {
            std::cerr << "bench_startup: the main window was not painted\n";
            return 1;
        }
        print(moments, start == 0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace torvek::bench;
    if (argc > 1 && std::string(argv[1]) == "--in-this-process") return startInThisProcess(argv);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' --in-this-process";
    Phases first;
    Phases repeated;
    for (int process = 0; process < kProcesses; ++process) {
        FILE* child = ::popen(command.c_str(), "r");
        if (!child) return 1;
        char line[256];
        while (std::fgets(line, sizeof line, child))
            add(first, repeated, line);
        if (::pclose(child) != 0) return 1;
    }
    if (first.total.empty() || repeated.total.empty()) return 1;
    report(first, repeated);
}
