#pragma once
// The command line of torvek-boardsim.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "simulator/servers/BoardSimulator.h"

namespace torvek::sim {

inline constexpr std::uint16_t kDefaultBoardPort = 50290;

struct Options {
    enum class Mode { serve, help, version, tell };
    Mode mode = Mode::serve;
    SimulatorConfig simulator{.port = kDefaultBoardPort};
    std::optional<std::uint16_t> controlPort;
    std::string fault;  // the text of a "fault ..." control line after "fault"; empty for none
    std::vector<std::string> once;  // texts of "once ..." control lines after "once", in order
    std::uint16_t tellPort = 0;
    std::string tellLine;
};

struct OptionsError {
    std::string message;
};

// The arguments after the program name.
std::variant<Options, OptionsError> parseOptions(const std::vector<std::string_view>& args);

std::string helpText();

}  // namespace torvek::sim
