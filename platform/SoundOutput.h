#pragma once

#include <cstdint>
#include <span>

namespace torvek {

struct PcmFormat {
    int channels;
    int samplesPerSecond;
    int bitsPerSample;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual bool open() = 0;
    // Keeps a copy of the samples ready to play; false when they cannot be prepared.
    virtual bool load(const PcmFormat& format, std::span<const std::uint8_t> samples) = 0;
    // Starts the loaded sound and returns at once; restarts it when it is still sounding.
    virtual void play() = 0;
    // Releases the sound and the output.
    virtual void close() = 0;
};

}  // namespace torvek
