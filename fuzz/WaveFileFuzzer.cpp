// The WAV reader over any bytes: what it accepts is 8- or 16-bit PCM whose samples are whole
// frames lying inside the file.
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "media/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto sound = torvek::media::readWaveFile(file);
    if (!sound) return 0;
    const torvek::PcmFormat& format = sound->format;
    FUZZ_CHECK(format.bitsPerSample == 8 || format.bitsPerSample == 16);
    FUZZ_CHECK(format.channels >= 1 && format.samplesPerSecond >= 1);
    const auto frame = static_cast<std::size_t>(format.channels * format.bitsPerSample / 8);
    const std::span<const std::uint8_t> samples = sound->samples;
    FUZZ_CHECK(!samples.empty() && samples.size() % frame == 0);
    FUZZ_CHECK(samples.data() >= data && samples.data() + samples.size() <= data + size);
    return 0;
}
