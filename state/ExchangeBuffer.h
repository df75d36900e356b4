#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace torvek {

// A fixed byte buffer of capacity N, N + 1 bytes long: the last byte stays zero so
// the text in it always ends inside it. Allocated once, zero-filled, never resized.
class ExchangeBuffer {
public:
    void allocate(std::size_t capacity) {
        capacity_ = capacity;
        bytes_ = std::make_unique<std::uint8_t[]>(capacity + 1);  // value-initialised: zeros
    }
    std::size_t capacity() const { return capacity_; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    bool allocated() const { return bytes_ != nullptr; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_ = 0;
};

}  // namespace torvek
