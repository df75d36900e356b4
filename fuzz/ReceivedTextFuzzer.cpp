// receivedText over buffers of any capacity and content and any receive result, including
// counts beyond the buffer and the negative results of a failed receive.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/LinkOperations.h"
#include "fuzz/FuzzCheck.h"
#include "state/ExchangeBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool allocated = input.ConsumeBool();
    const auto capacity = input.ConsumeIntegralInRange<std::size_t>(0, 1000);
    const int n = input.ConsumeIntegral<int>();
    const std::string content = input.ConsumeRemainingBytesAsString();

    torvek::ExchangeBuffer buffer;
    if (allocated) {
        buffer.allocate(capacity);
        std::memcpy(buffer.data(), content.data(), std::min(content.size(), capacity));
    }
    const std::string text = torvek::receivedText(buffer, n);

    if (!allocated || n <= 0) {
        FUZZ_CHECK(text.empty());
        return 0;
    }
    const std::size_t limit = std::min(static_cast<std::size_t>(n), capacity);
    FUZZ_CHECK(text.size() <= limit);
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    FUZZ_CHECK(std::memcmp(text.data(), buffer.data(), text.size()) == 0);
    // Cut at the first zero byte or at the limit, never earlier.
    FUZZ_CHECK(text.size() == limit || buffer.data()[text.size()] == 0);
    return 0;
}
