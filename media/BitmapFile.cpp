/*
 * Accepts an in-memory bitmap only when it is a 24-bit, uncompressed, single-plane picture whose
 * pixel rows fit the file. readHeader copies the fixed fields of the file header and the info
 * header. readBitmapHeader then makes a top-down height positive and checks the sides and the
 * format. Only after that does layoutFits multiply the sides into a byte count, so the product
 * stays small. Every read goes through ByteReader's bounds.
 */
#include "media/BitmapFile.h"

#include "media/ByteReader.h"

namespace torvek::media {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kMinInfoHeaderSize =
    40;  // BITMAPINFOHEADER; later versions only add fields
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kNoCompression = 0;
// Sides up to this bound keep rowBytes times height well inside 64 bits: at most 98,304 bytes per
// row times 32,767 rows.
constexpr std::int64_t kMaxSide = 32'767;

struct Header {
    std::uint32_t fileSize;
    std::uint32_t pixelOffset;
    std::uint32_t infoSize;
    std::int64_t width;
    std::int64_t height;
    std::uint16_t planes;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t pixelDataSize;
};

std::int64_t asSigned(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

std::optional<Header> readHeader(const ByteReader& file) {
    // The 54 bytes checked here cover every field read below, the last of which ends at byte 38,
    // so each dereference has a value.
    if (!file.tagIs(0, "BM") || !file.holds(0, kFileHeaderSize + kMinInfoHeaderSize)) {
        return std::nullopt;
    }
    return Header{.fileSize = *file.u32(2),
                  .pixelOffset = *file.u32(10),
                  .infoSize = *file.u32(14),
                  .width = asSigned(*file.u32(18)),
                  .height = asSigned(*file.u32(22)),
                  .planes = *file.u16(26),
                  .bitsPerPixel = *file.u16(28),
                  .compression = *file.u32(30),
                  .pixelDataSize = *file.u32(34)};
}

bool layoutFits(const ByteReader& file, const Header& h) {
    const std::uint64_t headersEnd = kFileHeaderSize + std::uint64_t{h.infoSize};
    // Rows are padded to a multiple of four bytes. Width 1 gives 3 + 3 = 6, masked to 4; width 120
    // gives 360 exactly.
    const std::uint64_t rowBytes =
        (static_cast<std::uint64_t>(h.width) * 3 + 3) & ~std::uint64_t{3};
    const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(h.height);
    return h.fileSize <= file.size() && h.infoSize >= kMinInfoHeaderSize &&
           h.pixelOffset >= headersEnd && file.holds(h.pixelOffset, pixelBytes) &&
           (h.pixelDataSize == 0 || file.holds(h.pixelOffset, h.pixelDataSize));
}

}  // namespace

std::optional<BitmapSize> readBitmapHeader(std::span<const std::uint8_t> bytes) {
    const ByteReader file(bytes);
    auto header = readHeader(file);
    if (!header) return std::nullopt;
    Header& h = *header;
    if (h.height < 0) h.height = -h.height;  // top row first; int64 holds -INT32_MIN
    if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height > kMaxSide) {
        return std::nullopt;
    }
    if (h.planes != 1 || h.bitsPerPixel != kBitsPerPixel || h.compression != kNoCompression) {
        return std::nullopt;
    }
    if (!layoutFits(file, h)) return std::nullopt;
    return BitmapSize{static_cast<int>(h.width), static_cast<int>(h.height)};
}

}  // namespace torvek::media
