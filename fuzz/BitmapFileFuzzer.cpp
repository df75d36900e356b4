// The bitmap header check over any bytes: an accepted picture has a sane size, and its headers
// and every padded 24-bit pixel row lie inside the file.
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "media/BitmapFile.h"

namespace {

std::uint32_t u32At(const std::uint8_t* data, std::size_t offset) {
    return static_cast<std::uint32_t>(data[offset] | data[offset + 1] << 8 |
                                      data[offset + 2] << 16) |
           static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = torvek::media::readBitmapHeader(std::span(data, size));
    if (!picture) return 0;
    FUZZ_CHECK(size >= 54 && data[0] == 'B' && data[1] == 'M');
    FUZZ_CHECK(picture->width >= 1 && picture->width <= 32767);
    FUZZ_CHECK(picture->height >= 1 && picture->height <= 32767);
    const std::uint64_t pixelOffset = u32At(data, 10);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(picture->width) * 3 + 3) / 4 * 4;
    FUZZ_CHECK(pixelOffset >= 14 + 40);
    FUZZ_CHECK(pixelOffset + rowBytes * static_cast<std::uint64_t>(picture->height) <= size);
    return 0;
}
