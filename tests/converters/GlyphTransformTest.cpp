// Quarter turns, mirroring and the gray conversion of glyph cells.
#include <gtest/gtest.h>

#include <vector>

#include "tool/converters/GlyphTransform.h"

namespace pixmodo {
namespace {

using platform::TBitmap;

// A cell whose every pixel holds its own number.
TBitmap Numbered(int width, int height) {
    TBitmap cell(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cell.SetPixel(x, y, static_cast<std::uint32_t>(y * width + x));
    return cell;
}

std::vector<std::uint32_t> Rows(const TBitmap& cell) { return cell.Pixels(); }

TEST(GlyphTransform, QuarterTurnsSwapTheSizeAndMovePixels) {
    // 3 x 2 source:  0 1 2
    //                3 4 5
    const TBitmap source = Numbered(3, 2);
    const TBitmap right = RotateGlyphBitmap(source, GlyphTurn::Right90);
    EXPECT_EQ(right.Width(), 2);
    EXPECT_EQ(right.Height(), 3);
    EXPECT_EQ(Rows(right), (std::vector<std::uint32_t>{3, 0, 4, 1, 5, 2}));
    const TBitmap left = RotateGlyphBitmap(source, GlyphTurn::Left90);
    EXPECT_EQ(left.Width(), 2);
    EXPECT_EQ(left.Height(), 3);
    EXPECT_EQ(Rows(left), (std::vector<std::uint32_t>{2, 5, 1, 4, 0, 3}));
    EXPECT_EQ(Rows(RotateGlyphBitmap(source, GlyphTurn::None)), Rows(source));
    // A turn to the right undone by one to the left.
    EXPECT_EQ(Rows(RotateGlyphBitmap(right, GlyphTurn::Left90)), Rows(source));
}

TEST(GlyphTransform, MirroringKeepsAnOddMiddleInPlace) {
    TBitmap cell = Numbered(3, 3);
    MirrorGlyphColumns(cell);
    EXPECT_EQ(Rows(cell), (std::vector<std::uint32_t>{2, 1, 0, 5, 4, 3, 8, 7, 6}));
    MirrorGlyphRows(cell);
    EXPECT_EQ(Rows(cell), (std::vector<std::uint32_t>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    TBitmap even = Numbered(2, 2);
    MirrorGlyphRows(even);
    EXPECT_EQ(Rows(even), (std::vector<std::uint32_t>{2, 3, 0, 1}));
    TBitmap empty(0, 4);
    MirrorGlyphColumns(empty);
    MirrorGlyphRows(empty);
    EXPECT_EQ(empty.Height(), 4);
}

TEST(GlyphTransform, GrayLevelOfColoursAndNeutralGrays) {
    struct Case {
        std::uint32_t colour;
        int gray;
    };
    for (const Case& c : std::vector<Case>{
             {0xC8C8C8, 199},  // neutral grays lose one
             {0x010101, 0},
             {0xFEFEFE, 253},
             {0x000000, 0},
             {0x0000FF, 76},   // pure red
             {0x00FF00, 149},  // pure green
             {0xFF0000, 29},   // pure blue
             {0xEFE09C, 205},  // the ink of the code page rendering
         }) {
        EXPECT_EQ(GrayLevel(c.colour), c.gray) << std::hex << c.colour;
    }
    // Every neutral gray between black and white loses exactly one.
    for (std::uint32_t v = 1; v <= 254; ++v) {
        EXPECT_EQ(GrayLevel(v | v << 8 | v << 16), v - 1) << v;
    }
}

TEST(GlyphTransform, GrayConversionGivesEveryPixelItsGrayLevel) {
    // Every colour class: neutral grays, black, and colours of unequal parts.
    TBitmap cell(256, 4);
    for (int x = 0; x < 256; ++x) {
        const std::uint32_t v = static_cast<std::uint32_t>(x);
        cell.SetPixel(x, 0, v | v << 8 | v << 16);
        cell.SetPixel(x, 1, v);
        cell.SetPixel(x, 2, (255 - v) << 8 | v << 16);
        cell.SetPixel(x, 3, 0xEFE09C ^ v);
    }
    TBitmap gray = cell;
    ConvertGlyphToGray(gray);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint32_t colour = cell.Pixel(x, y);
            const std::uint32_t g = GrayLevel(colour);
            const std::uint32_t expected = colour == 0xFFFFFF ? colour : g | g << 8 | g << 16;
            ASSERT_EQ(gray.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(GlyphTransform, GrayConversionLeavesWhiteAlone) {
    TBitmap cell(3, 1);
    cell.SetPixel(0, 0, 0xFFFFFF);
    cell.SetPixel(1, 0, 0xC8C8C8);
    cell.SetPixel(2, 0, 0xFF0000);
    ConvertGlyphToGray(cell);
    EXPECT_EQ(Rows(cell), (std::vector<std::uint32_t>{0xFFFFFF, 0xC7C7C7, 0x1D1D1D}));
}

}  // namespace
}  // namespace pixmodo
