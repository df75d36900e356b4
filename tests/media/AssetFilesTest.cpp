// The embedded assets against their published layout, byte by byte, and against the files in
// media/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "media/Assets.h"
#include "media/BitmapFile.h"
#include "media/WaveFile.h"
#include "tests/media/FileBytes.h"

namespace torvek {
namespace {

using testing::Bytes;
using testing::copyOf;
using testing::getLe;

// One header field the test expects, read little-endian: where it starts, how many bytes it spans,
// the value it must hold, and the label printed when it differs.
struct Field {
    std::size_t offset;
    int size;
    std::uint32_t value;
    const char* name;
};

// Each field is checked with EXPECT rather than ASSERT, so one wrong field does not hide the
// others; the failure message names the field and its offset.
void expectFields(const Bytes& file, std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        EXPECT_EQ(getLe(file, f.offset, f.size), f.value) << f.name << " at offset " << f.offset;
    }
}

// Packs four characters into the value a little-endian four-byte read of them yields, the first
// character in the lowest byte. That lets tag("RIFF") be compared directly with getLe(file, 0, 4).
// The array holds five characters to take a literal with its terminator, which is not used.
std::uint32_t tag(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<unsigned char>(text[1]) << 8 | static_cast<unsigned char>(text[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

// Reads the named file under TORVEK_MEDIA_DIR in binary mode; a file that cannot be opened gives
// empty Bytes, so the comparison fails rather than the test stopping.
Bytes sourceFile(const std::string& name) {
    std::ifstream in(std::string(TORVEK_MEDIA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Expects an uncompressed 24-bit picture: 54 bytes of headers, then height rows padded to a
// multiple of four bytes, and nothing after them. For width 47, 141 bytes of pixels round up to
// 144; for width 120, 360 bytes need no fill.
void expectBitmapHeader(const Bytes& file, std::uint32_t width, std::uint32_t height) {
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    // ASSERT here leaves only this helper on a wrong size, so the caller's own checks still run;
    // the field reads below would otherwise index past a short file.
    ASSERT_EQ(file.size(), 54 + rowBytes * height);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    expectFields(file, {{2, 4, static_cast<std::uint32_t>(file.size()), "file size"},
                        {6, 2, 0, "reserved"},
                        {8, 2, 0, "reserved"},
                        {10, 4, 54, "pixel offset"},
                        {14, 4, 40, "info header size"},
                        {18, 4, width, "width"},
                        {22, 4, height, "height"},
                        {26, 2, 1, "planes"},
                        {28, 2, 24, "bits per pixel"},
                        {30, 4, 0, "compression"},
                        {34, 4, rowBytes * height, "pixel data size"},
                        {38, 4, 2835, "horizontal pixels per metre"},
                        {42, 4, 2835, "vertical pixels per metre"},
                        {46, 4, 0, "colours used"},
                        {50, 4, 0, "important colours"}});
}

TEST(AssetFiles, BoardPictureHeaderIsTheTable) {
    const Bytes file = copyOf(boardPictureFile());
    // 57,654 = 54 header bytes + 360 bytes a row × 160 rows, and 57,600 is the pixel part alone.
    EXPECT_EQ(file.size(), 57'654u);
    expectBitmapHeader(file, 120, 160);
    EXPECT_EQ(getLe(file, 34, 4), 57'600u);
}

TEST(AssetFiles, ProgramIconIs47By37In24BitWithPaddedRows) {
    const Bytes file = copyOf(programIconFile());
    expectBitmapHeader(file, 47, 37);
    // 54 + 144 × 37 = 5,382, with each row padded from 141 to 144 bytes.
    EXPECT_EQ(file.size(), 54u + 144u * 37u);
    // The three fill bytes at the end of every row must be zero.
    for (std::size_t row = 0; row < 37; ++row) {  // fill bytes after 141 bytes of pixels
        for (std::size_t pad = 141; pad < 144; ++pad)
            EXPECT_EQ(file[54 + row * 144 + pad], 0);
    }
}

TEST(AssetFiles, ClickSoundHeaderIsTheTable) {
    const Bytes file = copyOf(clickSoundFile());
    // 1,404 = 8 bytes of RIFF tag and size + 1,396, and 44 header bytes + 1,360 data bytes. Bytes
    // per second is 22,050 samples × a block alignment of 2.
    EXPECT_EQ(file.size(), 1'404u);
    expectFields(file, {{0, 4, tag("RIFF"), "chunk tag"},
                        {4, 4, 1'396, "RIFF size"},
                        {8, 4, tag("WAVE"), "form type"},
                        {12, 4, tag("fmt "), "chunk tag"},
                        {16, 4, 16, "fmt size"},
                        {20, 2, 1, "format tag"},
                        {22, 2, 1, "channels"},
                        {24, 4, 22'050, "samples per second"},
                        {28, 4, 44'100, "bytes per second"},
                        {32, 2, 2, "block alignment"},
                        {34, 2, 16, "bits per sample"},
                        {36, 4, tag("data"), "chunk tag"},
                        {40, 4, 1'360, "data size"}});
}

// The embedded bytes must equal the files in media/ exactly, so changing one without the other
// fails here.
TEST(AssetFiles, EmbeddedBytesAreTheFilesInMedia) {
    EXPECT_EQ(copyOf(boardPictureFile()), sourceFile("board.bmp"));
    EXPECT_EQ(copyOf(clickSoundFile()), sourceFile("click.wav"));
    EXPECT_EQ(copyOf(programIconFile()), sourceFile("icon.bmp"));
}

TEST(AssetFiles, OurReadersAcceptTheAssets) {
    const auto picture = media::readBitmapHeader(boardPictureFile());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 120);
    EXPECT_EQ(picture->height, 160);
    const auto icon = media::readBitmapHeader(programIconFile());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 47);
    EXPECT_EQ(icon->height, 37);

    const auto click = media::readWaveFile(clickSoundFile());
    ASSERT_TRUE(click);
    EXPECT_EQ(click->format.channels, 1);
    EXPECT_EQ(click->format.samplesPerSecond, 22'050);
    EXPECT_EQ(click->format.bitsPerSample, 16);
    // The samples point into the embedded bytes at offset 44, the end of the header checked above;
    // they are not a separate copy.
    EXPECT_EQ(click->samples.data(), clickSoundFile().data() + 44);
    EXPECT_EQ(click->samples.size(), 1'360u);
}

struct Rgb {
    int r, g, b;
};

// Reads three-byte pixels from offset 54 straight through; this works only because 120-pixel rows
// of 360 bytes carry no fill bytes. Bytes are stored blue first, so they are reordered to red,
// green, blue.
std::vector<Rgb> boardPixels() {
    const auto file = boardPictureFile();
    std::vector<Rgb> pixels;
    for (std::size_t at = 54; at + 3 <= file.size(); at += 3) {
        pixels.push_back({file[at + 2], file[at + 1], file[at]});
    }
    return pixels;
}

TEST(AssetFiles, PictureIsAGreenBoardOnALittleOverHalfPureWhite) {
    const auto pixels = boardPixels();
    ASSERT_EQ(pixels.size(), 120u * 160u);
    int white = 0, green = 0, blue = 0;
    for (const Rgb& p : pixels) {
        white += p.r == 255 && p.g == 255 && p.b == 255;
        // Green and blue are counted by how far one channel exceeds the others, not by exact
        // colours.
        green += p.g > p.r + 40 && p.g > p.b + 30;
        blue += p.b > p.r + 80 && p.b > p.g + 50;
    }
    const double n = static_cast<double>(pixels.size());
    EXPECT_GT(white / n, 0.5);
    EXPECT_LT(white / n, 0.6);
    EXPECT_GT(green / n, 0.2);  // the board
    EXPECT_GT(blue / n, 0.02);  // the screw terminals
}

// Decodes 16-bit little-endian signed samples from offset 44 onward: 1,360 bytes give 680 samples.
std::vector<int> clickSamples() {
    const auto file = clickSoundFile();
    std::vector<int> samples;
    for (std::size_t at = 44; at + 2 <= file.size(); at += 2) {
        samples.push_back(static_cast<std::int16_t>(file[at] | file[at + 1] << 8));
    }
    return samples;
}

TEST(AssetFiles, ClickIsQuietShortAndFreeOfPops) {
    const auto samples = clickSamples();
    ASSERT_EQ(samples.size(), 680u);
    int peak = 0;
    for (int s : samples)
        peak = std::max(peak, std::abs(s));
    // The peak must be about a tenth of full scale, within 0.01 of it, which is roughly 2,950 to
    // 3,600.
    EXPECT_NEAR(peak / 32768.0, 0.1, 0.01);
    // Smooth ends: it starts and stops near silence and fades.
    EXPECT_LT(std::abs(samples.front()), 100);
    EXPECT_LT(std::abs(samples.back()), 100);
    auto energy = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return sum;
    };
    // The first quarter (samples 0 to 169) must carry over twenty times the energy of the last
    // quarter (510 to 679), which is the fade.
    EXPECT_GT(energy(0, 170), 20 * energy(510, 680));
}

}  // namespace
}  // namespace torvek
