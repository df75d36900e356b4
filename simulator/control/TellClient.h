#pragma once
// torvek-boardsim --tell PORT LINE: sends one control line to a running simulator's control
// port on 127.0.0.1 and prints the answer.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace torvek::sim {

inline constexpr std::chrono::milliseconds kTellTimeout{5000};

// 0 when the answer ends in "ok", 1 for an error answer, no answer or no simulator.
int tellSimulator(std::uint16_t port, std::string_view line, std::ostream& out, std::ostream& err);

}  // namespace torvek::sim
