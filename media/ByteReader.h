#pragma once
// Bounded little-endian reads from a file held in memory. A read past the end yields nothing,
// so the parsers built on it cannot step outside the file whatever its header claims.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace torvek::media {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    // True when [offset, offset + length) lies inside the file; never overflows.
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        if (!holds(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(at(offset) | at(offset + 1) << 8);
    }

    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        if (!holds(offset, 4)) return std::nullopt;
        return static_cast<std::uint32_t>(at(offset) | at(offset + 1) << 8 | at(offset + 2) << 16 |
                                          static_cast<std::uint32_t>(at(offset + 3)) << 24);
    }

    bool tagIs(std::uint64_t offset, std::string_view tag) const {
        if (!holds(offset, tag.size())) return false;
        for (std::size_t i = 0; i < tag.size(); ++i) {
            if (at(offset + i) != static_cast<std::uint8_t>(tag[i])) return false;
        }
        return true;
    }

    // Only for a range that holds() has accepted.
    std::span<const std::uint8_t> slice(std::uint64_t offset, std::uint64_t length) const {
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

private:
    std::uint32_t at(std::uint64_t offset) const {
        return bytes_[static_cast<std::size_t>(offset)];
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace torvek::media
