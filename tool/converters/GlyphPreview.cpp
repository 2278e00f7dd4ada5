/*
 * Paints a glyph enlarged: both previews first rebuild the gray grid for the glyph's size and then
 * recolour one cell a pixel, in its own colour or in black and white.
 */
#include "tool/converters/GlyphPreview.h"

namespace pixmodo {

using platform::TBitmap;

void BuildZoomGrid(TBitmap& grid, int width, int height) {
    // 64-bit sizes: the bitmap refuses what is too large before anything
    // is allocated.
    platform::CheckBitmapSize(4LL * width + 1, 4LL * height + 1);
    // ZoomedExtent works in int, so it may run only after the 64-bit size check.
    grid.SetSize(ZoomedExtent(width), ZoomedExtent(height));
    grid.Fill(kZoomGridColour);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) PaintZoomCell(grid, 4 * j + 1, 0xFFFFFF, 4 * i + 1);
    }
}

void PaintZoomCell(TBitmap& grid, int x, std::uint32_t colour, int y) {
    // A point on a cell or on the line before it leads to the same corner: 4, 5 and 7 all give 5,
    // so callers may pass 4 * j or 4 * j + 1.
    x = x - x % 4 + 1;
    y = y - y % 4 + 1;
    for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) grid.SetPixel(x + dx, y + dy, colour);
    }
}

void PaintZoomedGlyph(TBitmap& grid, const TBitmap& glyph) {
    BuildZoomGrid(grid, glyph.Width(), glyph.Height());
    for (int i = 0; i < glyph.Height(); ++i) {
        const std::uint32_t* row = glyph.ScanLine(i);
        for (int j = 0; j < glyph.Width(); ++j) PaintZoomCell(grid, 4 * j, row[j], 4 * i);
    }
}

void PaintZoomedBlackWhite(TBitmap& grid, const TBitmap& glyph, int grayLimit) {
    BuildZoomGrid(grid, glyph.Width(), glyph.Height());
    for (int i = 0; i < glyph.Height(); ++i) {
        const std::uint32_t* row = glyph.ScanLine(i);
        for (int j = 0; j < glyph.Width(); ++j) {
            const int red = static_cast<int>(row[j] & 0xFFu);
            PaintZoomCell(grid, 4 * j, red > grayLimit ? 0xFFFFFF : 0x000000, 4 * i);
        }
    }
}

}  // namespace pixmodo
