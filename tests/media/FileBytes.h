#pragma once
// Building and patching little-endian media files for the tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvek::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes copyOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

inline std::uint32_t getLe(const Bytes& file, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | file.at(offset + i);
    return value;
}

inline void putLe(Bytes& file, std::size_t offset, int size, std::uint32_t value) {
    for (int i = 0; i < size; ++i)
        file.at(offset + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

inline void appendLe(Bytes& file, int size, std::uint32_t value) {
    file.resize(file.size() + size);
    putLe(file, file.size() - size, size, value);
}

inline void appendTag(Bytes& file, std::string_view tag) {
    file.insert(file.end(), tag.begin(), tag.end());
}

// One row of a table of damaged files: what is wrong, and how to do it to a good file.
struct Spoiled {
    std::string name;
    std::function<void(Bytes&)> spoil;
};

inline void PrintTo(const Spoiled& row, std::ostream* out) {
    *out << row.name;
}

inline std::function<void(Bytes&)> setLe(std::size_t offset, int size, std::uint32_t value) {
    return [=](Bytes& f) { putLe(f, offset, size, value); };
}

// Each piece is a heap block of its own exact size, so the sanitizer catches a read past it.
template <typename Reader>
void expectEveryPieceRefused(std::span<const std::uint8_t> whole,
                             const std::vector<std::size_t>& lengths, Reader read) {
    for (std::size_t length : lengths) {
        const Bytes piece(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(read(piece)) << "cut at " << length;
    }
}

inline std::vector<std::size_t> everyLengthBelow(std::size_t size) {
    std::vector<std::size_t> lengths(size);
    for (std::size_t i = 0; i < size; ++i)
        lengths[i] = i;
    return lengths;
}

}  // namespace torvek::testing
