#pragma once
// Demo mode: the inputs the client watches (digital and analog inputs 1 and 2) change by
// themselves now and then, so a user sees notifications without touching anything.

#include <chrono>
#include <random>
#include <string>

#include "simulator/board/BoardState.h"

namespace torvek::sim {

inline constexpr std::chrono::seconds kDemoMinPause{20};
inline constexpr std::chrono::seconds kDemoMaxPause{30};
// An analog step moves at least this far, well beyond any sensible change threshold.
inline constexpr int kDemoMinAnalogStep = 150;

// One change: either a digital input toggles or an analog reading jumps. Returns what changed,
// in the words of the control lines ("input 1 open", "adc 2 734").
std::string applyDemoStep(BoardState& state, std::mt19937& random);
std::chrono::milliseconds nextDemoPause(std::mt19937& random);

}  // namespace torvek::sim
