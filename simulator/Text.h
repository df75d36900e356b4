#pragma once
// Small text helpers shared by the command, control-line and option parsers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvek::sim {

std::string_view trimBlanks(std::string_view text);
std::string_view trimTrailingBlanks(std::string_view text);

struct SplitWord {
    std::string_view word;
    std::string_view rest;  // leading blanks removed
};
// The text up to the first blank or tab, and what follows it.
SplitWord splitWord(std::string_view text);

std::string toUpper(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Plain decimal digits only, within [low, high]; anything else gives nothing.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low,
                                         std::int64_t high);

// Four decimal fields 0-255 separated by dots, nothing else.
bool isDottedQuad(std::string_view text);

}  // namespace torvek::sim
