// The zoomed glyph previews: every glyph pixel as a 3 x 3 cell on a grid of
// one-pixel gray lines, four pixels a glyph pixel plus one for the last line.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"

namespace pixmodo {

constexpr std::uint32_t kZoomGridColour = 0x777777;

// The grid's side for a glyph side of so many pixels.
constexpr int ZoomedExtent(int glyphPixels) { return 4 * glyphPixels + 1; }

// The grid makes the bitmap (4W + 1) x (4H + 1), gray, with a white cell
// at (4j + 1, 4i + 1) for every glyph pixel (j, i).
void BuildZoomGrid(platform::TBitmap& grid, int width, int height);
// Fills the 3 x 3 cell that holds the point (x, y), snapped to the grid
// (x - x mod 4 + 1), with the colour; parts outside the bitmap are left.
void PaintZoomCell(platform::TBitmap& grid, int x, std::uint32_t colour, int y);

// The left preview into grid: each cell in the colour of its glyph pixel.
void PaintZoomedGlyph(platform::TBitmap& grid, const platform::TBitmap& glyph);
// The right preview into grid: each cell white where the pixel's red
// component is greater than the limit, black where it is less or equal (so
// a pixel at the limit shows black while it packs as no ink).
void PaintZoomedBlackWhite(platform::TBitmap& grid, const platform::TBitmap& glyph, int grayLimit);

}  // namespace pixmodo
