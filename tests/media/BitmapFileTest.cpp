// The BMP header check: the two assets, and malformed headers that must be refused before a
// decoder sees them, without a read outside the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "media/Assets.h"
#include "media/BitmapFile.h"
#include "tests/media/FileBytes.h"

namespace torvek::media {
namespace {

using testing::Bytes;
using testing::copyOf;
using testing::everyLengthBelow;
using testing::expectEveryPieceRefused;
using testing::putLe;
using testing::setLe;
using testing::Spoiled;

// A negative height marks rows stored top-down. Writing −160 at offset 22 must still report a
// height of 160, just as the unchanged picture does.
TEST(BitmapFile, AcceptsBottomUpAndTopDownRows) {
    Bytes file = copyOf(boardPictureFile());
    putLe(file, 22, 4, static_cast<std::uint32_t>(-160));
    for (const Bytes& bitmap : {copyOf(boardPictureFile()), file}) {
        const auto size = readBitmapHeader(bitmap);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 120);
        EXPECT_EQ(size->height, 160);
    }
}

// Zero in the pixel data size field at offset 34 must not count as a picture with no pixels.
TEST(BitmapFile, AcceptsAPixelDataSizeOfZero) {  // allowed for uncompressed pictures
    Bytes file = copyOf(boardPictureFile());
    putLe(file, 34, 4, 0);
    EXPECT_TRUE(readBitmapHeader(file));
}

// The lengths fall on and around header boundaries (14, 54) and inside the pixel rows, down to one
// byte short of 57,654.
TEST(BitmapFile, RefusesThePictureCutShort) {
    expectEveryPieceRefused(boardPictureFile(),
                            {0, 1, 2, 6, 13, 14, 18, 30, 53, 54, 55, 360, 28'827, 57'293, 57'653},
                            readBitmapHeader);
}

// Unlike the board picture, every length below the icon's size is tried.
TEST(BitmapFile, RefusesTheIconCutShortAnywhere) {  // its rows carry fill bytes that count too
    expectEveryPieceRefused(programIconFile(), everyLengthBelow(programIconFile().size()),
                            readBitmapHeader);
}

class BitmapFileMalformed : public ::testing::TestWithParam<Spoiled> {};

TEST_P(BitmapFileMalformed, IsRefused) {
    // Each row of the table below changes one field of an intact board picture; the row's name
    // also becomes the test's name through the last argument of the instantiation.
    Bytes file = copyOf(boardPictureFile());  // damaged as the row says
    GetParam().spoil(file);
    EXPECT_FALSE(readBitmapHeader(file));
}

// Worked cases: an offset of 56 puts the last byte of 57,600 pixel bytes at 57,656, past 57,654.
// Width 121 needs 364 bytes a row, and height 161 needs 161 rows of 360 bytes; both run past the
// end.
INSTANTIATE_TEST_SUITE_P(
    Table, BitmapFileMalformed,
    ::testing::Values(
        Spoiled{"Signature", [](Bytes& f) { f[1] = 'A'; }},
        Spoiled{"FileSizePastEnd", setLe(2, 4, 57'655)},
        Spoiled{"FileSizeHuge", setLe(2, 4, 0xFFFF'FFFF)},
        Spoiled{"PixelOffsetInsideHeaders", setLe(10, 4, 40)},
        Spoiled{"PixelOffsetLeavesRowsPastEnd", setLe(10, 4, 56)},
        Spoiled{"PixelOffsetPastEnd", setLe(10, 4, 60'000)},
        Spoiled{"PixelOffsetHuge", setLe(10, 4, 0xFFFF'FFFF)},
        Spoiled{"CoreHeader", setLe(14, 4, 12)},
        Spoiled{"InfoHeaderOverlapsPixels", setLe(14, 4, 124)},
        Spoiled{"InfoHeaderHuge", setLe(14, 4, 0xFFFF'FFFF)}, Spoiled{"WidthZero", setLe(18, 4, 0)},
        Spoiled{"WidthNegative", setLe(18, 4, static_cast<std::uint32_t>(-120))},
        Spoiled{"WidthHuge", setLe(18, 4, 0x7FFF'FFFF)},
        Spoiled{"WiderRowsPastEnd", setLe(18, 4, 121)}, Spoiled{"HeightZero", setLe(22, 4, 0)},
        Spoiled{"HeightMostNegative", setLe(22, 4, 0x8000'0000)},
        Spoiled{"HeightHuge", setLe(22, 4, 0x7FFF'FFFF)},
        Spoiled{"TallerRowsPastEnd", setLe(22, 4, 161)}, Spoiled{"PlanesZero", setLe(26, 2, 0)},
        Spoiled{"PlanesTwo", setLe(26, 2, 2)}, Spoiled{"EightBits", setLe(28, 2, 8)},
        Spoiled{"ThirtyTwoBits", setLe(28, 2, 32)}, Spoiled{"RunLengthCompressed", setLe(30, 4, 1)},
        Spoiled{"BitFields", setLe(30, 4, 3)},
        Spoiled{"PixelDataSizePastEnd", setLe(34, 4, 57'601)},
        Spoiled{"PixelDataSizeHuge", setLe(34, 4, 0xFFFF'FFFF)}),
    [](const auto& info) { return info.param.name; });

TEST(BitmapFile, IconRowsNeedTheirFillBytes) {
    Bytes file = copyOf(programIconFile());
    // 48 × 3 = 144 bytes, the same padded row as 47 pixels, so the file of 54 + 144 × 37 bytes is
    // still large enough.
    putLe(file, 18, 4, 48);  // 144 bytes a row, as with 47: still fits
    EXPECT_TRUE(readBitmapHeader(file));
    // 49 × 3 = 147 pads to 148, and 148 × 37 + 54 = 5,530, more than the file's 5,382 bytes.
    putLe(file, 18, 4, 49);  // 148 bytes a row: past the end
    EXPECT_FALSE(readBitmapHeader(file));
}

}  // namespace
}  // namespace torvek::media
