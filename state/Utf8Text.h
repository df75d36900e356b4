#pragma once
// Windows-1252 text as UTF-8, for what leaves the program outside the window (the system's
// journal): the state's texts are Windows-1252, and readers of the journal expect UTF-8.

#include <string>
#include <string_view>

namespace torvek {

// Every byte as its character; the five bytes the code page leaves unassigned become U+FFFD.
std::string utf8FromCp1252(std::string_view text);

}  // namespace torvek
