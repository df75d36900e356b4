// The WAV reader: the click, well-formed variations, and malformed files that must be refused
// without a read outside them (the sanitizer build checks that part).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "media/Assets.h"
#include "media/WaveFile.h"
#include "tests/media/FileBytes.h"

namespace torvek::media {
namespace {

using testing::appendLe;
using testing::appendTag;
using testing::Bytes;
using testing::copyOf;
using testing::everyLengthBelow;
using testing::expectEveryPieceRefused;
using testing::putLe;
using testing::setLe;
using testing::Spoiled;

// Fields of a "fmt " chunk for wave() to write. The defaults are the click's channels, rate and
// bits as ReadsTheClick expects them, with tag 1 for PCM.
struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22'050;
    std::uint16_t bits = 16;
    std::uint32_t extraBytes = 0;  // cbSize and what follows, in a longer "fmt " chunk
};

// Writes the tag, the unpadded body size and the body. An odd body gets one pad byte that the size
// does not count, since RIFF keeps chunks at even offsets.
void appendChunk(Bytes& file, std::string_view tag, const Bytes& body) {
    appendTag(file, tag);
    appendLe(file, 4, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) file.push_back(0);
}

// The dependent fields are derived so that they agree: for the defaults the frame is 1 * 16 / 8 =
// 2 bytes and the bytes per second 22050 * 2 = 44100. extraBytes adds zeros after the 16 standard
// bytes, so 2 gives an 18-byte chunk.
Bytes formatBody(const Format& f) {
    Bytes body;
    const std::uint32_t frame = f.channels * f.bits / 8u;
    appendLe(body, 2, f.tag);
    appendLe(body, 2, f.channels);
    appendLe(body, 4, f.rate);
    appendLe(body, 4, f.rate * frame);
    appendLe(body, 2, frame);
    appendLe(body, 2, f.bits);
    body.resize(body.size() + f.extraBytes);
    return body;
}

// A RIFF/WAVE form of the given chunks after a "fmt " chunk.
Bytes wave(const Format& f, const std::function<void(Bytes&)>& chunksAfterFormat) {
    Bytes file;
    appendTag(file, "RIFF");
    appendLe(file, 4, 0);
    appendTag(file, "WAVE");
    // With the 16-byte body the "fmt " size sits at 16 and the format fields at 20 to 35. A data
    // chunk that follows directly has its tag at 36, its size at 40 and samples from 44; the
    // malformed table patches the click at these offsets.
    appendChunk(file, "fmt ", formatBody(f));
    chunksAfterFormat(file);
    // The RIFF size was written as 0 and is patched once every chunk is in: the file size less the
    // 8 bytes of "RIFF" and the size field itself.
    putLe(file, 4, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

// Bytes 1, 8, 15 and so on, so a wrong offset shows up as a wrong byte. samplesOf(8) equals the
// first 8 bytes of samplesOf(20), so those two differ only in size.
Bytes samplesOf(std::size_t count) {
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return samples;
}

// The data span must be the data chunk's bytes, inside the file that was read.
void expectSamples(const Bytes& file, const WaveSound& sound, const Bytes& expected) {
    ASSERT_EQ(sound.samples.size(), expected.size());
    // The span must point into file itself, not into a copy, and must end inside it.
    EXPECT_GE(sound.samples.data(), file.data());
    EXPECT_LE(sound.samples.data() + sound.samples.size(), file.data() + file.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sound.samples.begin()));
}

TEST(WaveFile, ReadsTheClick) {
    const Bytes file = copyOf(clickSoundFile());
    const auto sound = readWaveFile(file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format.channels, 1);
    EXPECT_EQ(sound->format.samplesPerSecond, 22'050);
    EXPECT_EQ(sound->format.bitsPerSample, 16);
    expectSamples(file, *sound, Bytes(file.begin() + 44, file.end()));
}

struct WellFormed {
    std::string name;
    Format format;
    std::function<void(Bytes&)> chunks;
    Bytes expected;
};

void PrintTo(const WellFormed& row, std::ostream* out) {
    *out << row.name;
}

class WaveFileWellFormed : public ::testing::TestWithParam<WellFormed> {};

TEST_P(WaveFileWellFormed, YieldsTheDataChunk) {
    const WellFormed& c = GetParam();
    const Bytes file = wave(c.format, c.chunks);
    const auto sound = readWaveFile(file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format.channels, c.format.channels);
    // rate is unsigned in Format and int in the result, hence the cast.
    EXPECT_EQ(sound->format.samplesPerSecond, static_cast<int>(c.format.rate));
    EXPECT_EQ(sound->format.bitsPerSample, c.format.bits);
    expectSamples(file, *sound, c.expected);
}

// 20 bytes is even, so no pad byte, and it is 10 whole frames both for 16-bit mono and for 8-bit
// stereo.
const Bytes kData = samplesOf(20);
const Bytes kOtherData = samplesOf(8);

INSTANTIATE_TEST_SUITE_P(
    Variations, WaveFileWellFormed,
    ::testing::Values(WellFormed{"OtherChunksBeforeData",
                                 {},
                                 [](Bytes& f) {
                                     // The LIST and fact bodies have to be stepped over by their
                                     // sizes before data is reached.
                                     appendChunk(f, "LIST", samplesOf(12));
                                     appendChunk(f, "fact", samplesOf(4));
                                     appendChunk(f, "data", kData);
                                 },
                                 kData},
                      WellFormed{"OddChunkIsPaddedToEvenSize",
                                 {},
                                 [](Bytes& f) {
                                     appendChunk(f, "note",
                                                 samplesOf(3));  // 3 bytes and a pad byte
                                     appendChunk(f, "data", kData);
                                 },
                                 kData},
                      WellFormed{"FirstOfTwoDataChunks",
                                 {},
                                 [](Bytes& f) {
                                     // Both bodies begin with the same 8 bytes, so only the
                                     // expected 20-byte size shows that the first chunk was taken.
                                     appendChunk(f, "data", kData);
                                     appendChunk(f, "data", kOtherData);
                                 },
                                 kData},
                      WellFormed{"LongerFormatChunk",
                                 {.extraBytes = 2},
                                 [](Bytes& f) { appendChunk(f, "data", kData); },
                                 kData},
                      WellFormed{"EightBitStereo",
                                 {.channels = 2, .rate = 8'000, .bits = 8},
                                 [](Bytes& f) { appendChunk(f, "data", kData); },
                                 kData}),
    [](const auto& info) { return info.param.name; });

// The appended 8 bytes look like a data chunk with a huge size, but the RIFF size still ends the
// form before them, so they must not be read.
TEST(WaveFile, IgnoresBytesAfterTheRiffForm) {
    Bytes file = wave({}, [](Bytes& f) { appendChunk(f, "data", kData); });
    file.insert(file.end(), {'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF});
    const auto sound = readWaveFile(file);
    ASSERT_TRUE(sound);
    expectSamples(file, *sound, kData);
}

TEST(WaveFile, RefusesTheClickCutShortAnywhere) {
    // Every length from 0 up to one byte short of the whole file, each as its own heap block.
    expectEveryPieceRefused(clickSoundFile(), everyLengthBelow(clickSoundFile().size()),
                            readWaveFile);
}

class WaveFileMalformed : public ::testing::TestWithParam<Spoiled> {};

TEST_P(WaveFileMalformed, IsRefused) {
    Bytes file = copyOf(clickSoundFile());  // damaged as the row says
    GetParam().spoil(file);
    EXPECT_FALSE(readWaveFile(file));
}

// Offsets follow the layout noted in wave(). 20 + 0xFFFF'FFF8 wraps a 32-bit sum to 12; 14 is
// below the 16 standard bytes; 1359 is odd, so no whole number of 2-byte frames; 44099 is one
// short of 22050 * 2; block align 4 does not match mono 16-bit.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveFileMalformed,
    ::testing::Values(
        Spoiled{"RiffTag", [](Bytes& f) { f[0] = 'X'; }},
        Spoiled{"WaveTag", [](Bytes& f) { f[11] = 'X'; }},
        Spoiled{"FmtTag", [](Bytes& f) { f[12] = 'F'; }},
        Spoiled{"DataTag", [](Bytes& f) { f[36] = 'D'; }},
        Spoiled{"RiffSizePastEnd", setLe(4, 4, 1'397)},
        Spoiled{"RiffSizeHuge", setLe(4, 4, 0xFFFF'FFFF)},
        Spoiled{"RiffEndsBeforeData", setLe(4, 4, 1'000)},
        Spoiled{"FmtSizePastEnd", setLe(16, 4, 1'400)},
        Spoiled{"FmtSizeHuge", setLe(16, 4, 0xFFFF'FFF8)},
        Spoiled{"FmtSizeTooSmall", setLe(16, 4, 14)},
        Spoiled{"FmtSizeZero", setLe(16, 4, 0)},
        Spoiled{"DataSizePastEnd", setLe(40, 4, 1'361)},
        Spoiled{"DataSizeHuge", setLe(40, 4, 0xFFFF'FFFF)},
        Spoiled{"DataSizeZero", setLe(40, 4, 0)},
        Spoiled{"DataSizeNotWholeSamples", setLe(40, 4, 1'359)},
        Spoiled{"NotPcm", setLe(20, 2, 3)},
        Spoiled{"NoChannels", setLe(22, 2, 0)},
        Spoiled{"RateZero", setLe(24, 4, 0)},
        Spoiled{"RateHuge", setLe(24, 4, 0xFFFF'FFFF)},
        Spoiled{"BytesPerSecondWrong", setLe(28, 4, 44'099)},
        Spoiled{"BlockAlignWrong", setLe(32, 2, 4)},
        Spoiled{"TwentyFourBits",
                  [](Bytes& f) {
                      // Bytes per second and block align are made to agree with 24 bits (22050 * 3
                      // = 66150, align 3), so only the bit depth is left to refuse.
                      putLe(f, 28, 4, 66'150);
                      putLe(f, 32, 2, 3);
                      putLe(f, 34, 2, 24);
                  }},
        Spoiled{"FmtNotFirst",
                  [](Bytes& f) {
                      // A 2-byte chunk goes in before "fmt " and the RIFF size is updated to
                      // match, so only the chunk order is wrong.
                      const Bytes junk{'J', 'U', 'N', 'K', 2, 0, 0, 0, 0, 0};
                      f.insert(f.begin() + 12, junk.begin(), junk.end());
                      putLe(f, 4, 4, static_cast<std::uint32_t>(f.size() - 8));
                  }},
        Spoiled{"DataHeaderWithoutSamples",
                  [](Bytes& f) {
                      // Keeps the 44-byte header and makes the RIFF size agree with it (44 - 8 =
                      // 36), while the data size at 40 still claims the samples that were cut off.
                      f.resize(44);
                      putLe(f, 4, 4, 36);
                  }}),
    [](const auto& info) { return info.param.name; });

TEST(WaveFile, RefusesAChunkBeforeDataThatRunsPastTheEnd) {
    const Bytes file = wave({}, [](Bytes& f) {
        appendTag(f, "LIST");
        // A size near 2^32: added to the chunk's offset it can wrap a 32-bit sum, so the chunk
        // must be refused rather than stepped over to a wrapped position.
        appendLe(f, 4, 0xFFFF'FFF0);
        appendChunk(f, "data", kData);
    });
    EXPECT_FALSE(readWaveFile(file));
}

TEST(WaveFile, RefusesAFileWithoutData) {
    // Neither a form with a LIST chunk but no data nor one holding only "fmt " gives samples.
    EXPECT_FALSE(readWaveFile(wave({}, [](Bytes& f) { appendChunk(f, "LIST", samplesOf(6)); })));
    EXPECT_FALSE(readWaveFile(wave({}, [](Bytes&) {})));
}

}  // namespace
}  // namespace torvek::media
