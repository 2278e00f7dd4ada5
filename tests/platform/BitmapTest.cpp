// The plain bitmap: sizing rules, pixel access, memory layout and the size
// limit.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

using namespace platform;

namespace {

TEST(TBitmap, StartsEmptyAndNewAreaIsWhite) {
    TBitmap empty;
    EXPECT_TRUE(empty.Empty());
    // An empty bitmap has no inside, so even (0, 0) reads as outside. The set top byte tells this
    // value from white, 0x00FFFFFF.
    EXPECT_EQ(empty.Pixel(0, 0), 0xFFFFFFFFu);
    TBitmap bitmap(3, 2);
    EXPECT_FALSE(bitmap.Empty());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixel(x, y), 0x00FFFFFFu);
    EXPECT_TRUE(TBitmap(0, 5).Empty());
}

// Each pixel holds 10 * y + x, so a misplaced one shows where it came from. Copying the old pixels
// as one block would put 10, the start of row 1, at (3, 0) once the width is 4.
TEST(TBitmap, ResizingKeepsTheOverlappingTopLeftArea) {
    TBitmap bitmap(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) bitmap.SetPixel(x, y, static_cast<std::uint32_t>(10 * y + x));
    bitmap.SetSize(4, 3);
    const std::uint32_t grown[3][4] = {
        {0, 1, 2, 0xFFFFFF}, {10, 11, 12, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.Pixel(x, y), grown[y][x]) << x << "," << y;
    bitmap.SetWidth(2);
    bitmap.SetHeight(1);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(bitmap.Pixel(1, 0), 1u);
    EXPECT_EQ(bitmap.Pixel(0, 1), 0xFFFFFFFFu);
}

TEST(TBitmap, OutsideReadsAllOnesAndWritesAreIgnored) {
    TBitmap bitmap(2, 2);
    bitmap.Fill(0);
    // Each coordinate needs its own check before the index is formed: (2, 0) would give index 2,
    // which is pixel (0, 1), and the INT_MAX pair would overflow.
    const int outside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MAX, INT_MAX}, {INT_MIN, 0}};
    for (const auto& at : outside) {
        bitmap.SetPixel(at[0], at[1], 0x123456);
        EXPECT_EQ(bitmap.Pixel(at[0], at[1]), 0xFFFFFFFFu);
    }
    for (std::uint32_t pixel : bitmap.Pixels()) EXPECT_EQ(pixel, 0u);
    // A row pointer has no value to spare for "outside", so a bad row raises instead.
    EXPECT_THROW(bitmap.ScanLine(2), Exception);
    EXPECT_THROW(bitmap.ScanLine(-1), Exception);
}

TEST(TBitmap, PixelsAreTheBytesRedGreenBlueInMemory) {
    TBitmap bitmap(2, 2);
    bitmap.SetPixel(1, 1, 0x00563412);  // red 0x12, green 0x34, blue 0x56
    const auto* row = reinterpret_cast<const unsigned char*>(bitmap.ScanLine(1));
    // The second pixel starts at byte 4, and a little-endian machine stores 0x00563412 as 12 34 56
    // 00.
    EXPECT_EQ(row[4], 0x12);
    EXPECT_EQ(row[5], 0x34);
    EXPECT_EQ(row[6], 0x56);
    // Rows follow each other from the top down without padding, two pixels apart.
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 2);
}

TEST(TBitmap, CopiesAreIndependent) {
    TBitmap original(2, 1);
    original.SetPixelFormat(TPixelFormat::pf8bit);
    TBitmap copy = original;
    copy.SetPixel(0, 0, 7);
    EXPECT_EQ(original.Pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(copy.Pixel(0, 0), 7u);
    EXPECT_EQ(copy.PixelFormat(), TPixelFormat::pf8bit);
    // Assignment must copy the pixels just as construction does, or the later write of 9 would
    // show in both.
    original = copy;
    copy.SetPixel(0, 0, 9);
    EXPECT_EQ(original.Pixel(0, 0), 7u);
}

// The product has to be checked in a wide type: INT_MAX x INT_MAX wraps to 1 in 32 bits and would
// pass as tiny. 16385 x 16384 is one row above 2^28 pixels. A refused size leaves the old size and
// pixels as they were.
TEST(TBitmap, RefusesSizesBeyondTheLimitWithoutChanging) {
    const int refused[][2] = {{-1, 1},        {1, -1},      {30000, 30000},
                              {16385, 16384}, {INT_MAX, 2}, {INT_MAX, INT_MAX}};
    for (const auto& size : refused) {
        TBitmap bitmap(2, 3);
        bitmap.SetPixel(1, 2, 5);
        EXPECT_THROW(bitmap.SetSize(size[0], size[1]), Exception) << size[0] << "x" << size[1];
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 3);
        EXPECT_EQ(bitmap.Pixel(1, 2), 5u);
        EXPECT_THROW(TBitmap(size[0], size[1]), Exception);
    }
    TBitmap wide(1 << 20, 1);  // a long row within the pixel limit is fine
    EXPECT_EQ(wide.Pixel((1 << 20) - 1, 0), 0x00FFFFFFu);
}

}  // namespace
