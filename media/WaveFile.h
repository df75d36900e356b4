#pragma once
// Reads an uncompressed PCM RIFF/WAVE file held in memory.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/SoundOutput.h"

namespace torvek::media {

struct WaveSound {
    PcmFormat format;
    std::span<const std::uint8_t> samples;  // inside the file given to readWaveFile
};

// The format from the "fmt " chunk at offset 12 and the bytes of the first "data" chunk after it.
// Nothing for anything else: a short file, wrong tags, a chunk running past the end of the file,
// a format other than 8- or 16-bit PCM, or no whole sample frame to play.
std::optional<WaveSound> readWaveFile(std::span<const std::uint8_t> file);

}  // namespace torvek::media
