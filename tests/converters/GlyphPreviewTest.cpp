// The zoomed previews: the grid, the snapping of cells, and the black and
// white rule at the gray limit.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tool/converters/GlyphPreview.h"

namespace pixmodo {
namespace {

using platform::TBitmap;

// Each cell is 3 x 3 pixels and shares its one pixel wide lines with its neighbours, so 2 x 1
// cells need 2 * 4 + 1 = 9 by 1 * 4 + 1 = 5 pixels.
TEST(GlyphPreview, GridHasGrayLinesAroundWhiteCells) {
    TBitmap grid;
    BuildZoomGrid(grid, 2, 1);
    ASSERT_EQ(grid.Width(), 9);
    ASSERT_EQ(grid.Height(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool line = x % 4 == 0 || y % 4 == 0;
            EXPECT_EQ(grid.Pixel(x, y), line ? kZoomGridColour : 0xFFFFFFu) << x << "," << y;
        }
    }
}

TEST(GlyphPreview, CellsSnapToTheGrid) {
    TBitmap grid;
    BuildZoomGrid(grid, 2, 2);
    // Any pixel of a cell may be given: 6 / 4 = 1 gives the left edge 1 * 4 + 1 = 5, and 3 / 4 = 0
    // gives the top edge 1.
    PaintZoomCell(grid, 6, 0x123456, 3);  // snaps to (5, 1)
    for (int y = 1; y <= 3; ++y)
        for (int x = 5; x <= 7; ++x) EXPECT_EQ(grid.Pixel(x, y), 0x123456u);
    EXPECT_EQ(grid.Pixel(4, 1), kZoomGridColour);
    EXPECT_EQ(grid.Pixel(5, 5), 0xFFFFFFu);
}

TEST(GlyphPreview, PixelAtTheLimitShowsBlack) {
    TBitmap glyph(3, 1);
    glyph.SetPixel(0, 0, 0xC8C8C8);  // 200: black at limit 200
    glyph.SetPixel(1, 0, 0xC9C9C9);  // 201: white
    glyph.SetPixel(2, 0, 0x00FF00);  // red 0: black
    TBitmap grid;
    PaintZoomedBlackWhite(grid, glyph, 200);
    // The middle of the cell in column c lies at x = 4 * c + 2, hence 2, 6 and 10.
    EXPECT_EQ(grid.Pixel(2, 2), 0x000000u);
    EXPECT_EQ(grid.Pixel(6, 2), 0xFFFFFFu);
    EXPECT_EQ(grid.Pixel(10, 2), 0x000000u);
    PaintZoomedGlyph(grid, glyph);
    EXPECT_EQ(grid.Pixel(10, 3), 0x00FF00u);
    EXPECT_EQ(grid.Pixel(12, 2), kZoomGridColour);
}

TEST(GlyphPreview, TooLargeAGridIsRefusedBeforeAllocating) {
    TBitmap grid;
    // The sides would be 4 * 2^20 + 1 pixels long, a product far beyond 32 bits.
    EXPECT_THROW(BuildZoomGrid(grid, 1 << 20, 1 << 20), platform::Exception);
    EXPECT_TRUE(grid.Empty());
}

}  // namespace
}  // namespace pixmodo
