#pragma once
// Checks the header of an uncompressed 24-bit Windows bitmap held in memory before a decoder sees
// it.

#include <cstdint>
#include <optional>
#include <span>

namespace torvek::media {

struct BitmapSize {
    int width;
    int height;  // always positive; the rows may be stored either way up
};

// The picture's size when the file is a 24-bit, uncompressed, single-plane bitmap whose headers
// and every pixel row lie inside the file; nothing otherwise.
std::optional<BitmapSize> readBitmapHeader(std::span<const std::uint8_t> file);

}  // namespace torvek::media
