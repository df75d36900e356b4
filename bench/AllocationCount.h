#pragma once

#include <cstdint>

namespace torvek::bench {

// malloc, calloc and realloc calls the calling thread has made so far.
std::uint64_t allocationsOnThisThread();

}  // namespace torvek::bench
