// The drawing grid of the cursor tool and the shapes drawn in cell units.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tool/converters/CursorGrid.h"

namespace pixmodo::cursor {
namespace {

using platform::TBitmap;
using Cells = std::set<std::pair<int, int>>;

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Colours hold blue in the high byte and red in the low one, so 0x0000FF is red and teal is
// 0x808000.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kTeal = 0x808000;

// The cells of a 32 x 32 cell bitmap that hold a colour.
Cells CellsOf(const TBitmap& cells, std::uint32_t colour) {
    // Entries are (column, row) pairs in a set, so comparisons do not depend on the order in which
    // cells were drawn.
    Cells found;
    for (int r = 0; r < cells.Height(); ++r) {
        for (int c = 0; c < cells.Width(); ++c) {
            if (cells.Pixel(c, r) == colour) found.insert({c, r});
        }
    }
    return found;
}

TBitmap WhiteCells() {
    TBitmap cells(32, 32);
    cells.Fill(kWhite);
    return cells;
}

// Each cell takes one line pixel and eight interior pixels, and one more line closes the grid: 32
// * 9 + 1 = 289.
TEST(CursorGrid, EmptyGridHasLinesEveryNinthPixel) {
    const TBitmap grid = EmptyGrid(32, 32, kWhite);
    ASSERT_EQ(grid.Width(), 289);
    ASSERT_EQ(grid.Height(), 289);
    for (int i = 0; i < 289; ++i) {
        const bool line = i % 9 == 0;
        // Row 4 and column 4 run through the interior of the first cells, so only the lines that
        // cross them show up.
        EXPECT_EQ(grid.Pixel(i, 4), line ? kGridLineColour : kWhite) << i;
        EXPECT_EQ(grid.Pixel(4, i), line ? kGridLineColour : kWhite) << i;
        EXPECT_EQ(grid.Pixel(i, 288), kGridLineColour) << i;
    }
}

TEST(CursorGrid, PaintingACellFillsItsInteriorOnly) {
    TBitmap grid = EmptyGrid(32, 32, kWhite);
    // Pixel (34, 19) divided by 9 gives cell (3, 2), whose interior spans x 28 to 35 and y 19 to
    // 26.
    PaintCellOn(grid, 9 * 3 + 7, 9 * 2 + 1, kRed);  // any pixel of cell (3, 2)
    // The window reaches two pixels beyond the interior on each side: the grid line and the first
    // pixel of the neighbouring cell, both of which must stay unpainted.
    for (int y = 17; y <= 28; ++y) {
        for (int x = 26; x <= 37; ++x) {
            const bool inside = x >= 28 && x <= 35 && y >= 19 && y <= 26;
            const std::uint32_t expected =
                inside ? kRed : (x % 9 == 0 || y % 9 == 0 ? kGridLineColour : kWhite);
            EXPECT_EQ(grid.Pixel(x, y), expected) << x << "," << y;
        }
    }
    // The last grid line belongs to no cell: nothing is painted outside.
    const TBitmap before = grid;
    // 288 / 9 is 32, one past the last cell index 31.
    PaintCellOn(grid, 288, 288, kRed);
    EXPECT_EQ(grid.Pixels(), before.Pixels());
}

// Uses the two opposite corner cells, so a wrong offset at either end of the grid shows. Cell 31
// has its interior from 31 * 9 + 1 = 280 to 287.
TEST(CursorGrid, CellsGoToTheGridAndBack) {
    TBitmap cells = WhiteCells();
    cells.SetPixel(0, 0, kRed);
    cells.SetPixel(31, 31, kTeal);
    TBitmap grid = EmptyGrid(32, 32, kWhite);
    CellsToGrid(cells, grid);
    EXPECT_EQ(grid.Pixel(1, 1), kRed);
    EXPECT_EQ(grid.Pixel(8, 8), kRed);
    EXPECT_EQ(grid.Pixel(9, 9), kGridLineColour);
    EXPECT_EQ(grid.Pixel(287, 287), kTeal);
    TBitmap back(32, 32);
    GridToCells(grid, back);
    // Compares the whole bitmap, so the white cells must survive the round trip as well as the two
    // coloured ones.
    EXPECT_EQ(back.Pixels(), cells.Pixels());
}

// The end point is exclusive: a line from column 2 to 6 covers 2 to 5, and backwards from 6 to 2
// it covers 6 to 3. Rectangle corners are put in order first, so (3, 3) to (1, 1) covers columns
// and rows 1 and 2. Cells left of the bitmap are dropped.
TEST(CursorGrid, ShapesLeaveOutTheirEndColumnAndRow) {
    struct Case {
        const char* what;
        PenFunction function;
        int x0, y0, x1, y1;
        Cells outline;
        Cells filled;
    };
    const Case cases[] = {
        {"line", PenFunction::Line, 2, 2, 6, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}, {}},
        {"line backwards", PenFunction::Line, 6, 3, 2, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}, {}},
        {"line of one cell", PenFunction::Line, 7, 7, 7, 7, {}, {}},
        {"rectangle",
         PenFunction::Rectangle,
         2,
         2,
         6,
         5,
         {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {5, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}},
         {{3, 3}, {4, 3}}},
        {"rectangle from its lower right",
         PenFunction::Rectangle,
         3,
         3,
         1,
         1,
         {{1, 1}, {2, 1}, {1, 2}, {2, 2}},
         {}},
        {"rectangle past the left edge",
         PenFunction::Rectangle,
         -3,
         0,
         2,
         2,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {}},
        {"dot draws nothing", PenFunction::Dot, 1, 1, 5, 5, {}, {}},
    };
    for (const Case& c : cases) {
        TBitmap cells = WhiteCells();
        cells.SetPixel(3, 3, kRed);  // a cell the fill paints over
        DrawShape(cells, c.function, c.x0, c.y0, c.x1, c.y1, kTeal, kWhite);
        EXPECT_EQ(CellsOf(cells, kTeal), c.outline) << c.what;
        // Only a rectangle with an interior is expected to cover the red cell. The one from (3, 3)
        // to (1, 1) ends at column and row 2 and has no inner cells.
        if (c.function == PenFunction::Rectangle && !c.filled.empty()) {
            EXPECT_TRUE(CellsOf(cells, kRed).empty()) << c.what;
        }
    }
}

TEST(CursorGrid, EllipseStaysInsideItsCells) {
    TBitmap cells = WhiteCells();
    cells.SetPixel(5, 5, kRed);
    DrawShape(cells, PenFunction::Ellipse, 2, 2, 10, 8, kTeal, kWhite);
    const Cells outline = CellsOf(cells, kTeal);
    ASSERT_FALSE(outline.empty());
    for (const auto& [c, r] : outline) {
        // The box from (2, 2) to (10, 8) leaves out its end column and row, which makes 9 and 7
        // the last ones allowed.
        EXPECT_TRUE(c >= 2 && c <= 9 && r >= 2 && r <= 7) << c << "," << r;
    }
    // Symmetric about the box's middle, filled inside.
    EXPECT_TRUE(outline.count({2, 4}) || outline.count({2, 5}));
    // Rows 2 to 7 have their middle between 4 and 5, so the outermost cell may lie in either row.
    EXPECT_TRUE(outline.count({9, 4}) || outline.count({9, 5}));
    // The red cell inside must take the fill colour, while the corner outside the box keeps its
    // white.
    EXPECT_EQ(cells.Pixel(5, 5), kWhite);
    EXPECT_EQ(cells.Pixel(0, 0), kWhite);
}

}  // namespace
}  // namespace pixmodo::cursor
