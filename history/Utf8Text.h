#pragma once

#include <string>
#include <string_view>

namespace torvek {

// The state's Windows-1252 bytes as UTF-8; the five bytes the code page leaves unassigned
// become U+FFFD.
std::string utf8FromCp1252(std::string_view text);

}  // namespace torvek
