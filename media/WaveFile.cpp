/*
 * Finds the PCM format and the sample bytes of an in-memory RIFF/WAVE file. readWaveFile takes the
 * RIFF chunk's declared size as the end of the data and reads the format from the chunk that must
 * follow the form type. It then walks the later chunks with chunkAt and nextChunkOffset up to the
 * first data chunk. Any chunk that does not fit before that end rejects the whole file. The
 * returned samples view the caller's bytes and live only as long as those bytes do.
 */
#include "media/WaveFile.h"

#include "media/ByteReader.h"

namespace torvek::media {
namespace {

constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint64_t kFormatChunkOffset = 12;
constexpr std::uint32_t kPcmFormatSize = 16;
constexpr std::uint16_t kPcmFormatTag = 1;
constexpr std::uint32_t kMaxSamplesPerSecond = 384'000;

struct Chunk {
    std::uint64_t bodyOffset;
    std::uint32_t size;
};

// The chunk whose header starts at offset, if its header and body both end by limit.
std::optional<Chunk> chunkAt(const ByteReader& file, std::uint64_t offset, std::uint64_t limit) {
    const auto size = file.u32(offset + 4);
    const std::uint64_t bodyOffset = offset + kChunkHeaderSize;
    // bodyOffset is checked against limit before the subtraction, so limit - bodyOffset cannot
    // wrap.
    if (!size || bodyOffset > limit || *size > limit - bodyOffset) return std::nullopt;
    return Chunk{bodyOffset, *size};
}

// Chunk bodies of odd size are followed by one pad byte.
std::uint64_t nextChunkOffset(const Chunk& chunk) {
    // A 5-byte body at offset 20 gives 26. The result can lie one past the limit, which the loop
    // condition in readWaveFile catches.
    return chunk.bodyOffset + chunk.size + (chunk.size & 1u);
}

std::uint32_t frameBytes(const PcmFormat& format) {
    // Bytes per sample frame: 2 channels of 16 bits give 2 * 2 = 4.
    return static_cast<std::uint32_t>(format.channels * (format.bitsPerSample / 8));
}

std::optional<PcmFormat> readFormat(const ByteReader& file, const Chunk& chunk) {
    if (chunk.size < kPcmFormatSize) return std::nullopt;
    const std::uint64_t at = chunk.bodyOffset;
    const auto tag = file.u16(at);
    const auto channels = file.u16(at + 2);
    const auto rate = file.u32(at + 4);
    const auto bytesPerSecond = file.u32(at + 8);
    const auto blockAlign = file.u16(at + 12);
    const auto bits = file.u16(at + 14);
    if (!tag || !channels || !rate || !bytesPerSecond || !blockAlign || !bits) return std::nullopt;
    if (*tag != kPcmFormatTag || (*bits != 8 && *bits != 16)) return std::nullopt;
    if (*channels == 0 || *rate == 0 || *rate > kMaxSamplesPerSecond) return std::nullopt;
    const PcmFormat format{*channels, static_cast<int>(*rate), *bits};
    const std::uint32_t frameSize = frameBytes(format);
    // The redundant fields must agree with the format: 44,100 frames per second of 4 bytes need
    // block align 4 and 176,400 bytes per second.
    if (*blockAlign != frameSize || *bytesPerSecond != std::uint64_t{*rate} * frameSize) {
        return std::nullopt;
    }
    return format;
}

}  // namespace

std::optional<WaveSound> readWaveFile(std::span<const std::uint8_t> bytes) {
    const ByteReader file(bytes);
    if (!file.tagIs(0, "RIFF") || !file.tagIs(8, "WAVE")) return std::nullopt;
    const auto riff = chunkAt(file, 0, file.size());
    if (!riff) return std::nullopt;
    const std::uint64_t end =
        riff->bodyOffset + riff->size;  // bytes after the RIFF form are not ours

    if (!file.tagIs(kFormatChunkOffset, "fmt ")) return std::nullopt;
    const auto formatChunk = chunkAt(file, kFormatChunkOffset, end);
    if (!formatChunk) return std::nullopt;
    const auto format = readFormat(file, *formatChunk);
    if (!format) return std::nullopt;

    for (std::uint64_t offset = nextChunkOffset(*formatChunk);
         offset <= end && end - offset >= kChunkHeaderSize;) {
        const auto chunk = chunkAt(file, offset, end);
        if (!chunk) return std::nullopt;
        if (file.tagIs(offset, "data")) {
            // The data must hold at least one frame and whole frames only, so 10 bytes of 4-byte
            // frames are rejected.
            if (chunk->size == 0 || chunk->size % frameBytes(*format) != 0) return std::nullopt;
            return WaveSound{*format, file.slice(chunk->bodyOffset, chunk->size)};
        }
        offset = nextChunkOffset(*chunk);
    }
    return std::nullopt;
}

}  // namespace torvek::media
