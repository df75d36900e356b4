#pragma once
// Small values that the state keeps and the window toolkit's interface speaks in.

#include <cstdint>

namespace torvek {

using Colour = std::int32_t;  // 0x00BBGGRR: red in the lowest byte

enum class EventKind : std::int32_t { Timeout, Control, CloseRequest, Other };

}  // namespace torvek
