#pragma once
// Everything the simulated board remembers. Channel arrays are indexed from 0 for channel 1.

#include <array>
#include <string>

#include "simulator/board/LcdDisplay.h"

namespace torvek::sim {

inline constexpr int kRelayCount = 8;
inline constexpr int kInputCount = 4;
inline constexpr int kAdcCount = 4;
inline constexpr int kAdcMax = 1023;

struct BoardState {
    std::array<bool, kRelayCount> relayOn{};
    std::array<bool, kInputCount> inputOpen{};
    std::array<int, kAdcCount> adc{512, 205, 0, 1023};
    // Only texts: the simulator never uses these addresses on the network.
    std::string ip = "192.168.1.90";
    std::string mask = "255.255.255.0";
    std::string gateway = "192.168.1.1";
    LcdDisplay lcd;

    friend bool operator==(const BoardState&, const BoardState&) = default;
};

// "1" for on, "0" for off, outputs 8 down to 1: the order of the board's status reply.
inline std::string outputDigits(const BoardState& state) {
    std::string digits;
    for (auto relay = state.relayOn.rbegin(); relay != state.relayOn.rend(); ++relay) {
        digits += *relay ? '1' : '0';
    }
    return digits;
}

}  // namespace torvek::sim
