/*
 * Ties the configuration, start and stop to the ListeningThread and runs each control call on the
 * shared state under mutex_. Calls that the server thread must act on also wake it.
 */
#include "simulator/servers/BoardSimulator.h"

#include <utility>

#include "simulator/modes/Demo.h"

namespace torvek::sim {

BoardSimulator::BoardSimulator(SimulatorConfig config)
    : config_(std::move(config)), random_(config_.demoSeed) {}

BoardSimulator::~BoardSimulator() {
    stop();
}

void BoardSimulator::start() {
    if (server_.running()) return;
    // The first demo step is scheduled before the thread starts, so serveOnce never reads
    // nextDemo_ while it is being set.
    if (config_.demo) nextDemo_ = Clock::now() + nextDemoPause(random_);
    server_.start(config_.host, config_.port, config_.allowNonLoopback, [this] { serveOnce(); });
}

void BoardSimulator::stop() {
    // The thread is stopped first, so only one thread ever touches session_ at a time.
    server_.stop();
    closeSession();
}

bool BoardSimulator::setRelay(int output, bool on) {
    const std::lock_guard lock(mutex_);
    return model_.setRelay(output, on);
}

bool BoardSimulator::setInput(int input, bool open) {
    const std::lock_guard lock(mutex_);
    return model_.setInput(input, open);
}

bool BoardSimulator::setAdc(int input, int value) {
    const std::lock_guard lock(mutex_);
    return model_.setAdc(input, value);
}

void BoardSimulator::setFault(Fault fault) {
    {
        const std::lock_guard lock(mutex_);
        fault_ = std::move(fault);
        // Resetting the count and marking the change lets the server thread check for an early end
        // once, at its next turn.
        commandsSinceFault_ = 0;
        faultChanged_ = true;
    }
    server_.wake();
}

void BoardSimulator::sendUnsolicited(std::string bytes) {
    {
        const std::lock_guard lock(mutex_);
        unsolicited_.push_back(std::move(bytes));
    }
    server_.wake();
}

SimulatorStatus BoardSimulator::status() const {
    const std::lock_guard lock(mutex_);
    // pendingOneShots takes no lock of its own and relies on the one held here.
    return {model_.state(),       fault_,         clientConnected_, commandsReceived_,
            connectionsAccepted_, bytesReceived_, pendingOneShots()};
}

}  // namespace torvek::sim
