// The cursor tool's drawing grid: one 9 x 9 cell a cursor pixel (a 1-pixel
// grid line and an 8 x 8 interior), and the 32 x 32 bitmap of one pixel a
// cell on which lines, ellipses and rectangles are drawn in cell units.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"

namespace pixmodo::cursor {

constexpr int kCellPitch = 9;
constexpr std::uint32_t kGridLineColour = 0x777777;

// The point of a cell whose colour is the cell's colour.
constexpr int CellSamplePoint(int cell) { return kCellPitch * cell + 5; }

// A grid of columns x rows cells filled with the background colour and its
// grid lines.
platform::TBitmap EmptyGrid(int columns, int rows, std::uint32_t background);

// Fills the 8 x 8 interior of the cell that holds the grid pixel (x, y);
// what falls outside the grid is left out.
void PaintCellOn(platform::TBitmap& grid, int x, int y, std::uint32_t colour);

// cells(c, r) := the grid's colour at the sample point of cell (c, r).
void GridToCells(const platform::TBitmap& grid, platform::TBitmap& cells);
// Paints every cell of the grid in the colour of cells(c, r).
void CellsToGrid(const platform::TBitmap& cells, platform::TBitmap& grid);

enum class PenFunction { Dot = 0, Line = 1, Ellipse = 2, Rectangle = 3 };

// Draws a line from the start cell to the end cell (the end cell left out),
// or an ellipse or rectangle between the two corners (the larger column and
// row left out) outlined in pen and filled with brush.
void DrawShape(platform::TBitmap& cells, PenFunction function, int startX, int startY, int endX,
               int endY, std::uint32_t pen, std::uint32_t brush);

}  // namespace pixmodo::cursor
