#pragma once
// Control lines are plain text; these escapes carry arbitrary bytes through them.
// Known escapes: \xHH (two hex digits), \0, \r, \n, \t and \\ for one backslash.

#include <optional>
#include <string>
#include <string_view>

namespace torvek::sim {

// The bytes the text stands for, or nothing when it holds an unknown or cut-off escape.
std::optional<std::string> decodeEscapes(std::string_view text);

// escapeAll: every blank, for a word that must not break at a blank.
enum class EdgeBlanks { escape, keep, escapeAll };

// Printable ASCII stays as it is (a backslash doubled); every other byte becomes an escape, so
// the result fits on one line and decodeEscapes gives the bytes back. A blank at either end is
// escaped too unless asked to keep it, since control lines lose blanks at their ends.
std::string escapeBytes(std::string_view bytes, EdgeBlanks edges = EdgeBlanks::escape);

}  // namespace torvek::sim
