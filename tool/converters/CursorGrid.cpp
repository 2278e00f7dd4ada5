/*
 * Converts between the cursor's two drawing scales: the large grid that is shown, with 9 pixels to
 * a cell, and a small bitmap with one pixel to a cell. A shape is drawn by reading the grid into
 * cells, calling DrawShape on them and painting the cells back. CellSamplePoint ties the scales
 * together, as its point lies inside the cell for reading and for painting alike.
 */
#include "tool/converters/CursorGrid.h"

#include "platform/Canvas.h"

namespace pixmodo::cursor {

using platform::TBitmap;

TBitmap EmptyGrid(int columns, int rows, std::uint32_t background) {
    // The extra pixel holds the closing line at the right and bottom: 32 cells need 9 * 32 + 1 =
    // 289 pixels.
    TBitmap grid(kCellPitch * columns + 1, kCellPitch * rows + 1);
    grid.Fill(background);
    for (int x = 0; x < grid.Width(); x += kCellPitch) {
        for (int y = 0; y < grid.Height(); ++y) grid.SetPixel(x, y, kGridLineColour);
    }
    for (int y = 0; y < grid.Height(); y += kCellPitch) {
        for (int x = 0; x < grid.Width(); ++x) grid.SetPixel(x, y, kGridLineColour);
    }
    return grid;
}

void PaintCellOn(TBitmap& grid, int x, int y, std::uint32_t colour) {
    // Rounds down to the cell's grid line and steps past it: x = 13 gives 13 - 4 + 1 = 10, so
    // columns 10 to 17 are filled. A point on the line itself, such as x = 9, belongs to the cell
    // on its right.
    const int left = x - x % kCellPitch + 1;
    const int top = y - y % kCellPitch + 1;
    for (int py = top; py < top + kCellPitch - 1; ++py) {
        for (int px = left; px < left + kCellPitch - 1; ++px) grid.SetPixel(px, py, colour);
    }
}

void GridToCells(const TBitmap& grid, TBitmap& cells) {
    for (int r = 0; r < cells.Height(); ++r) {
        for (int c = 0; c < cells.Width(); ++c) {
            cells.SetPixel(c, r, grid.Pixel(CellSamplePoint(c), CellSamplePoint(r)));
        }
    }
}

void CellsToGrid(const TBitmap& cells, TBitmap& grid) {
    for (int r = 0; r < cells.Height(); ++r) {
        for (int c = 0; c < cells.Width(); ++c) {
            PaintCellOn(grid, CellSamplePoint(c), CellSamplePoint(r), cells.Pixel(c, r));
        }
    }
}

void DrawShape(TBitmap& cells, PenFunction function, int startX, int startY, int endX, int endY,
               std::uint32_t pen, std::uint32_t brush) {
    platform::TCanvas canvas(cells);
    canvas.PenColor = pen;
    canvas.PenWidth = 1;
    canvas.BrushColor = brush;
    canvas.BrushStyle = platform::TBrushStyle::bsSolid;
    switch (function) {
        case PenFunction::Line:
            canvas.MoveTo(startX, startY);
            canvas.LineTo(endX, endY);
            break;
        case PenFunction::Ellipse:
            canvas.Ellipse(startX, startY, endX, endY);
            break;
        case PenFunction::Rectangle:
            canvas.Rectangle(startX, startY, endX, endY);
            break;
        // A dot is no shape between two cells, so the cells stay as they are.
        case PenFunction::Dot:
        default:
            break;
    }
}

}  // namespace pixmodo::cursor
