#pragma once
// The board's command set as the console lists it.

#include <array>
#include <cstddef>
#include <string>

namespace torvek {

inline constexpr std::size_t kCommandOverviewLineCount = 20;

// The lines in order, Windows-1252; command and description are separated by fixed runs of
// blanks so the descriptions line up in the log's proportional font.
std::array<std::string, kCommandOverviewLineCount> commandOverviewLines();

}  // namespace torvek
