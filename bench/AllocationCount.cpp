// Counts the heap allocations of each thread by standing in for malloc, calloc and realloc,
// which hand the work on to glibc's own allocator. Every allocation is seen this way: the
// standard library's operator new and Qt's containers both end in malloc. Linked only into the
// benchmark programs that report allocations.
#include "bench/AllocationCount.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}

namespace {
thread_local std::uint64_t allocations = 0;
}

extern "C" {

void* malloc(std::size_t size) {
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    ++allocations;
    return __libc_realloc(pointer, size);
}

}  // extern "C"

namespace torvek::bench {

std::uint64_t allocationsOnThisThread() {
    return allocations;
}

}  // namespace torvek::bench
