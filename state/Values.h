#pragma once
// Small values that the state keeps and the window toolkit's interface speaks in.

#include <cstdint>

namespace torvek {

using Colour = std::int32_t;  // 0x00BBGGRR: red in the lowest byte

enum class EventKind : std::int32_t { Timeout, Control, CloseRequest, Other };

// What the latest poll did about a value: it was not asked for (never polled, or no poll yet),
// its reply came and set it, or its exchange failed and the value kept what it held.
enum class LatestReply : std::int32_t { notAsked, received, missed };

}  // namespace torvek
