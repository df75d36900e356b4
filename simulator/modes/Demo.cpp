/*
 * Changes one of the two watched inputs at random. Half the time it flips that input's digital
 * state; otherwise it moves the analog reading by a random step that wraps round the ADC range.
 * nextDemoPause draws the wait before the next step. Both use the caller's generator, so the same
 * seed repeats the same steps and pauses.
 */
#include "simulator/modes/Demo.h"

namespace torvek::sim {

namespace {

constexpr int kWatchedChannels = 2;

// Index 0 or 1, reported as input 1 or 2.
std::size_t pickWatchedChannel(std::mt19937& random) {
    return std::uniform_int_distribution<std::size_t>(0, kWatchedChannels - 1)(random);
}

}  // namespace

std::string applyDemoStep(BoardState& state, std::mt19937& random) {
    const std::size_t channel = pickWatchedChannel(random);
    const std::string number = std::to_string(channel + 1);
    if (std::bernoulli_distribution(0.5)(random)) {
        state.inputOpen[channel] = !state.inputOpen[channel];
        return "input " + number + (state.inputOpen[channel] ? " open" : " closed");
    }
    // Going round the range keeps every step at least kDemoMinAnalogStep away from the old value.
    const int range = kAdcMax + 1;
    const int step =
        std::uniform_int_distribution<int>(kDemoMinAnalogStep, range - kDemoMinAnalogStep)(random);
    // The new value differs from the old by `step` one way round and by range - step the other.
    // Both are at least kDemoMinAnalogStep, because step is drawn from [kDemoMinAnalogStep, range
    // - kDemoMinAnalogStep].
    state.adc[channel] = (state.adc[channel] + step) % range;
    return "adc " + number + " " + std::to_string(state.adc[channel]);
}

std::chrono::milliseconds nextDemoPause(std::mt19937& random) {
    // Drawn in whole milliseconds, from 20000 to 30000 inclusive.
    const auto low = std::chrono::milliseconds(kDemoMinPause).count();
    const auto high = std::chrono::milliseconds(kDemoMaxPause).count();
    return std::chrono::milliseconds(
        std::uniform_int_distribution<std::chrono::milliseconds::rep>(low, high)(random));
}

}  // namespace torvek::sim
