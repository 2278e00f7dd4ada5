/*
 * Checks frame drawing, turning, encoding, size prediction and list text on GIFs built in memory,
 * with no window involved. A GIF is loaded from bytes, its frames are drawn in order onto one
 * bitmap, and that bitmap may then be turned and encoded into rows of pixel bytes. Drawing depends
 * on what the bitmap already holds, so the order of calls and the reuse of a bitmap matter in
 * these tests. The predicted size is compared with the bytes that the whole chain really gives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GifFixtures.h"
#include "platform/Exceptions.h"
#include "tool/converters/GifFrames.h"

namespace pixmodo {
namespace {

using platform::TBitmap;
using platform::TGifImage;
using testing::Bytes;
using testing::GifFrameSpec;
using testing::Rgba;

// Bitmap pixels hold red in the low byte and blue in the high one, so palette entry {255, 0, 0, 0}
// reads back as 0x0000FF.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

const std::vector<Rgba> kPalette = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}};

TGifImage Load(const Bytes& bytes) {
    TGifImage gif;
    gif.LoadFromBytes(bytes.data(), bytes.size());
    return gif;
}

std::vector<std::uint32_t> PixelsOf(const TBitmap& bitmap) { return bitmap.Pixels(); }

// One bitmap goes through both calls because frame 1 relies on the red left by frame 0. Its
// indices {1, 3, 3, 2} put green at (1, 1) and blue at (2, 2); the two transparent cells stay red.
TEST(GifFrames, EachFrameIsDrawnOverTheFramesBeforeIt) {
    // 4 x 3: a red first frame, then a 2 x 2 frame at (1, 1) whose index 3
    // is transparent.
    const TGifImage gif = Load(testing::GifFile(
        4, 3, kPalette,
        {testing::SolidFrame(0, 0, 4, 3, 0), GifFrameSpec{1, 1, 2, 2, 3, {1, 3, 3, 2}}}));
    ASSERT_EQ(gif.FrameCount(), 2);
    TBitmap composite;
    DrawGifFrame(gif, 0, composite);
    EXPECT_EQ(PixelsOf(composite), std::vector<std::uint32_t>(12, kRed));
    DrawGifFrame(gif, 1, composite);
    EXPECT_EQ(PixelsOf(composite), (std::vector<std::uint32_t>{kRed, kRed, kRed, kRed,    //
                                                               kRed, kGreen, kRed, kRed,  //
                                                               kRed, kRed, kBlue, kRed}));
}

TEST(GifFrames, AFrameSmallerThanTheScreenShowsWhatTheBitmapHeld) {
    // 3 x 2 screen, a single 1 x 1 blue frame at (2, 1).
    const TGifImage gif =
        Load(testing::GifFile(3, 2, kPalette, {testing::SolidFrame(2, 1, 1, 1, 2)}));
    // Drawn first: white around the frame.
    TBitmap fresh;
    DrawGifFrame(gif, 0, fresh);
    EXPECT_EQ(PixelsOf(fresh),
              (std::vector<std::uint32_t>{kWhite, kWhite, kWhite, kWhite, kWhite, kBlue}));
    // After a 2 x 2 black picture: its pixels stay where they overlap.
    TBitmap earlier(2, 2);
    // The bitmap grows from 2 x 2 to the 3 x 2 screen: the new third column starts white, then the
    // frame turns (2, 1) blue.
    earlier.Fill(kBlack);
    DrawGifFrame(gif, 0, earlier);
    EXPECT_EQ(PixelsOf(earlier),
              (std::vector<std::uint32_t>{kBlack, kBlack, kWhite, kBlack, kBlack, kBlue}));
}

// The only frame has index 0, so 1 is just past the end. The bitmap must still be 1 x 1 and white
// after both throws, which means the index is checked before the bitmap takes the 3 x 2 screen
// size.
TEST(GifFrames, AMissingFrameLeavesTheBitmapAsItWas) {
    const TGifImage gif =
        Load(testing::GifFile(3, 2, kPalette, {testing::SolidFrame(0, 0, 3, 2, 1)}));
    TBitmap composite(1, 1);
    EXPECT_THROW(DrawGifFrame(gif, 1, composite), platform::Exception);
    EXPECT_THROW(DrawGifFrame(gif, -1, composite), platform::Exception);
    EXPECT_EQ(composite.Width(), 1);
    EXPECT_EQ(composite.Pixel(0, 0), kWhite);
}

TEST(GifFrames, QuarterTurnsOfANonSquareFrame) {
    // 3 x 2:  1 2 3
    //         4 5 6
    TBitmap frame(3, 2);
    // Cell i goes to column i % 3, row i / 3: i = 4 puts the value 5 at (1, 1). Six distinct
    // values make a wrong turn or a mirrored one visible.
    for (int i = 0; i < 6; ++i) frame.SetPixel(i % 3, i / 3, static_cast<std::uint32_t>(i + 1));
    const struct {
        Rotation rotation;
        int width, height;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {Rotation::None, 3, 2, {1, 2, 3, 4, 5, 6}},
        {Rotation::Right90, 2, 3, {4, 1, 5, 2, 6, 3}},
        // The old top-left pixel lands in the new bottom-left corner.
        {Rotation::Left90, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const auto& c : cases) {
        const TBitmap turned = RotateBitmap(frame, c.rotation);
        EXPECT_EQ(turned.Width(), c.width);
        EXPECT_EQ(turned.Height(), c.height);
        EXPECT_EQ(PixelsOf(turned), c.pixels);
    }
}

// No selection (-1) and items past the end fall back to R5G6B5 instead of failing.
TEST(GifFrames, OnlyItemOneOfTheFormatBoxChoosesR8G8B8) {
    EXPECT_EQ(GifPixelFormat(1), PixelFormat::R8G8B8);
    for (int item : {-1, 0, 2, 7}) EXPECT_EQ(GifPixelFormat(item), PixelFormat::R5G6B5) << item;
}

// Ten pixels are padded to twelve, so the two added pixels take 4 bytes in R5G6B5 and 6 in R8G8B8.
TEST(GifFrames, NandFlashRowsArePaddedToFourPixels) {
    TBitmap frame(10, 10);
    frame.Fill(kRed);
    const struct {
        PixelFormat format;
        bool nandFlash;
        std::size_t rowData, rowPadding;
    } cases[] = {
        {PixelFormat::R5G6B5, false, 20, 0},
        {PixelFormat::R5G6B5, true, 20, 4},
        {PixelFormat::R8G8B8, false, 30, 0},
        {PixelFormat::R8G8B8, true, 30, 6},
    };
    for (const auto& c : cases) {
        EncodeOptions options;
        options.nandFlash = c.nandFlash;
        const std::vector<std::uint8_t> data = EncodeGifFrame(frame, c.format, options);
        const std::size_t row = c.rowData + c.rowPadding;
        ASSERT_EQ(data.size(), 10 * row);
        for (std::size_t y = 0; y < 10; ++y) {
            for (std::size_t i = 0; i < row; ++i) {
                // Red is 0xF800 in R5G6B5, stored low byte first as 00 F8. R8G8B8 stores blue,
                // green, red, so the third byte of each pixel is FF. Padding bytes are FF in both
                // formats.
                const std::uint8_t expected = i >= c.rowData ? 0xFF
                                              : c.format == PixelFormat::R5G6B5
                                                  ? (i % 2 == 0 ? 0x00 : 0xF8)
                                                  : (i % 3 == 2 ? 0xFF : 0x00);
                ASSERT_EQ(data[y * row + i], expected) << "row " << y << " byte " << i;
            }
        }
    }
}

// In R5G6B5 both turns and the unturned frame give 30 bytes without padding. With it, 3 rows of 8
// pixels make 48 bytes, but 5 rows of 4 pixels make 40.
TEST(GifFrames, TheSizeKnownBeforeDrawingIsWhatEachFrameGives) {
    // 5 x 3: not square, and neither side a multiple of 4, so the turns and
    // the NandFlash padding each change the size.
    const TGifImage gif =
        Load(testing::GifFile(5, 3, kPalette, {testing::SolidFrame(1, 1, 2, 1, 2)}));
    for (PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::R8G8B8}) {
        for (Rotation rotation : {Rotation::None, Rotation::Right90, Rotation::Left90}) {
            for (bool nandFlash : {false, true}) {
                EncodeOptions options;
                options.nandFlash = nandFlash;
                TBitmap composite;
                DrawGifFrame(gif, 0, composite);
                const std::vector<std::uint8_t> data =
                    EncodeGifFrame(RotateBitmap(composite, rotation), format, options);
                EXPECT_EQ(GifFrameDataSize(gif, format, rotation, nandFlash),
                          static_cast<std::int64_t>(data.size()))
                    << static_cast<int>(format) << " " << static_cast<int>(rotation) << " "
                    << nandFlash;
            }
        }
    }
}

// Address plus size may equal 0x7FFFFFFF but not pass it: kLast - 200 takes 200 bytes, not 201.
// The 64-bit type lets kLast + 1 be written without overflow.
TEST(GifFrames, TheListAddressesEndAtTheLargestSigned32BitValue) {
    constexpr std::int64_t kLast = 0x7FFFFFFF;
    const struct {
        std::int64_t address, bytes;
        bool fits;
    } cases[] = {
        {0, 0, true},
        {0, kLast, true},
        {0, kLast + 1, false},
        {kLast - 200, 200, true},
        {kLast - 200, 201, false},
        {kLast, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitsListAddresses(c.address, c.bytes), c.fits) << c.address << " + " << c.bytes;
    }
}

// Width and height are decimal, address and size are eight upper-case hex digits, and an address
// above the signed range prints as unsigned. A frame line carries its own newline; a GIF line does
// not.
TEST(GifFrames, ListLines) {
    EXPECT_EQ(GifFileLine(0), u"//0");
    EXPECT_EQ(GifFileLine(3), u"//3");
    EXPECT_EQ(GifFrameLine(10, 10, 0x2000, 200, u"b.gif", 0),
              u"{10, 10, 0x00002000, 0x000000C8},//b.gif-Frames0\n");
    EXPECT_EQ(GifFrameLine(64, 32, 0xABCDEF12, 0x1000, u"a.gif", 12),
              u"{64, 32, 0xABCDEF12, 0x00001000},//a.gif-Frames12\n");
}

}  // namespace
}  // namespace pixmodo
