// Demo mode: each step changes one watched input so that the client notices it, and the
// pauses between steps stay within 20 to 30 seconds.
#include "simulator/modes/Demo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace torvek::sim {
namespace {

// How many of the watched channels (inputs 1 and 2) differ, and the largest analog move.
struct Difference {
    int changedChannels = 0;
    int analogMove = 0;
};

// Only channels 1 and 2 count: each input and each ADC value that differs adds one, and analogMove
// is the largest absolute ADC change.
Difference compare(const BoardState& before, const BoardState& after) {
    Difference difference;
    for (std::size_t i = 0; i < 2; ++i) {
        difference.changedChannels += before.inputOpen[i] != after.inputOpen[i];
        difference.changedChannels += before.adc[i] != after.adc[i];
        difference.analogMove =
            std::max(difference.analogMove, std::abs(before.adc[i] - after.adc[i]));
    }
    return difference;
}

TEST(BoardSimDemo, EachStepChangesOneWatchedInputNoticeably) {
    // A fixed seed makes the 500 steps the same on every run.
    std::mt19937 random(7);
    BoardState state;
    int digitalSteps = 0;
    for (int step = 0; step < 500; ++step) {
        const BoardState before = state;
        const std::string change = applyDemoStep(state, random);
        const Difference difference = compare(before, state);
        ASSERT_EQ(difference.changedChannels, 1) << change;
        // A step either moves no ADC value, because an input flipped, or moves one by at least
        // kDemoMinAnalogStep.
        EXPECT_TRUE(difference.analogMove == 0 || difference.analogMove >= kDemoMinAnalogStep)
            << change;
        EXPECT_GE(state.adc[0], 0);
        EXPECT_LE(state.adc[0], kAdcMax);
        EXPECT_GE(state.adc[1], 0);
        EXPECT_LE(state.adc[1], kAdcMax);
        // Relays, input 3 and ADC 4 are never touched.
        EXPECT_EQ(before.relayOn, state.relayOn);
        EXPECT_EQ(before.inputOpen[2], state.inputOpen[2]);
        EXPECT_EQ(before.adc[3], state.adc[3]);
        // One changed channel with no analog move means an input flipped.
        digitalSteps += difference.analogMove == 0;
    }
    EXPECT_GT(digitalSteps, 100);  // both kinds of change happen
    EXPECT_LT(digitalSteps, 400);
}

TEST(BoardSimDemo, DescribesTheChangeAsAControlLine) {
    std::mt19937 random(3);
    BoardState state;
    for (int step = 0; step < 20; ++step) {
        const std::string change = applyDemoStep(state, random);
        const bool input = change == "input 1 open" || change == "input 1 closed" ||
                           change == "input 2 open" || change == "input 2 closed";
        // An ADC description names the value after the step.
        const bool adc = change == "adc 1 " + std::to_string(state.adc[0]) ||
                         change == "adc 2 " + std::to_string(state.adc[1]);
        EXPECT_TRUE(input || adc) << change;
    }
}

TEST(BoardSimDemo, PausesLastTwentyToThirtySeconds) {
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        // Each pause drawn from the generator must fall within kDemoMinPause to kDemoMaxPause
        // inclusive.
        const auto pause = nextDemoPause(random);
        EXPECT_GE(pause, kDemoMinPause);
        EXPECT_LE(pause, kDemoMaxPause);
    }
}

}  // namespace
}  // namespace torvek::sim
