// Steadiness: 10,000 polls in one process, with the real Qt main window, against the simulator
// on 127.0.0.1. The readings change with every poll, so every value label gets a new text and
// is repainted, as in a busy run. Resident memory and open descriptors are read after a warm-up
// and again at the end; a program that keeps nothing per poll shows no growth.

#include <string>

#include "app/DisplayRefresh.h"
#include "bench/ClientRig.h"
#include "bench/Figures.h"

namespace torvek::bench {
namespace {

constexpr int kWarmUpPolls = 2048;  // every reading shown twice
constexpr int kPolls = 10'000;
constexpr int kReportEvery = 2'500;

// Both analog readings and digital input 1 move with every poll.
void pollOnce(ClientRig& rig, int n) {
    rig.simulator.setAdc(1, n % 1024);
    rig.simulator.setAdc(2, (n * 7) % 1024);
    rig.simulator.setInput(1, n % 2 == 0);
    pollBoard(rig.state);
    refreshDisplay(rig.state, rig.ui);
    ClientRig::processPendingEvents();
}

struct Usage {
    long residentKiB;
    int descriptors;
};

// Listing the descriptors takes a buffer from the heap, so it comes before the memory is read;
// and the first reading comes after one of each, so the measuring leaves no mark of its own.
Usage usageNow() {
    const int descriptors = openDescriptors();
    return {residentKiB(), descriptors};
}

std::string signedText(long value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

}  // namespace
}  // namespace torvek::bench

int main(int, char** argv) {
    using namespace torvek::bench;
    BenchApplication application(argv);
    ClientRig rig;
    for (int n = 0; n < kWarmUpPolls; ++n)
        pollOnce(rig, n);
    usageNow();
    const Usage before = usageNow();
    const auto start = Clock::now();
    std::string path = std::to_string(before.residentKiB);
    for (int n = 1; n <= kPolls; ++n) {
        pollOnce(rig, n);
        if (n % kReportEvery == 0) path += " > " + std::to_string(residentKiB());
    }
    const double seconds = milliseconds(Clock::now() - start) / 1000.0;
    const Usage after = usageNow();
    const long memoryGrowth = after.residentKiB - before.residentKiB;
    const int descriptorGrowth = after.descriptors - before.descriptors;
    printFigure("steadiness: resident memory growth over 10,000 polls",
                signedText(memoryGrowth) + " KiB", "0", verdict(memoryGrowth <= 0));
    printFigure("steadiness: open descriptor growth over 10,000 polls",
                signedText(descriptorGrowth), "0", verdict(descriptorGrowth <= 0));
    printFigure("steadiness: resident KiB every 2,500 polls", path);
    printFigure("steadiness: descriptors open, polls per second",
                std::to_string(after.descriptors) + ", " + fixed(kPolls / seconds, 0));
}
