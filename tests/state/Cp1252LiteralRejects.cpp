// Compiled only, once per case: each text must stop the build with the reason it names.
#include "state/Cp1252Literal.h"

namespace torvek {

#if defined(REJECT_ARROW)
constexpr std::string_view kText = u8"→"_cp1252;  // outside the code page
#elif defined(REJECT_UNASSIGNED)
constexpr std::string_view kText = u8"\u0081"_cp1252;  // a byte the code page leaves unassigned
#elif defined(REJECT_CUT)
constexpr std::string_view kText = u8"T\xC3"_cp1252;  // the last character cut short
#elif defined(REJECT_OVERLONG)
constexpr std::string_view kText = u8"\xE0\x81\xBF"_cp1252;  // "\x7F" in three bytes
#endif

}  // namespace torvek
