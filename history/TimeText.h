#pragma once

#include <cstdint>
#include <string>

namespace torvek {

// ISO 8601 local time to the second with its offset, as in "2012-03-05T14:07:09+01:00".
std::string isoLocalTime(std::int64_t epochMs, std::int32_t utcOffsetSeconds);
// The same without the offset and with a blank for the "T", for people: "2012-03-05 14:07:09".
std::string readableLocalTime(std::int64_t epochMs, std::int32_t utcOffsetSeconds);

}  // namespace torvek
