// Glyph cells drawn one after another with state kept between them give
// the pixels of a fresh canvas's TextOut on a bitmap filled with the
// background, whatever changes from one cell to the next.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/GlyphCanvas.h"
#include "platform/ScriptedUser.h"

using namespace platform;

namespace {

TBitmap DrawnByCanvas(int width, int height, const TFontSpec& font, TColor background, int x, int y,
                      const UnicodeString& text) {
    TBitmap cell;
    cell.SetSize(width, height);
    cell.Fill(background);
    TCanvas canvas(cell);
    canvas.PenColor = background;
    canvas.BrushColor = background;
    canvas.BrushStyle = TBrushStyle::bsSolid;
    canvas.Font = font;
    canvas.TextOut(x, y, text);
    return cell;
}

TEST(GlyphCanvas, CellsMatchTheCanvasThroughChangesOfFontSizeColourAndText) {
    ScriptedUser user;
    struct Case {
        TFontSpec font;
        TColor background;
        int width, height, x, y;
        UnicodeString text;
    };
    const TFontSpec hei{u"WenQuanYi Micro Hei", 16, false, false, clBlack};
    const TFontSpec song{u"宋体", 14, false, false, clBlack};  // found by fallback
    const TFontSpec large{u"WenQuanYi Micro Hei", 40, true, true, 0xEFE09C};
    const std::vector<Case> cases = {
        {hei, clWhite, 16, 16, 2, 1, u"汉"},
        {hei, clWhite, 16, 16, 2, 1, u"華"},
        {song, clWhite, 16, 16, 2, 1, u"华"},
        {large, 0x285049, 16, 16, 2, 1, u"華"},  // colours of the code page path
        {hei, clWhite, 24, 12, -3, 5, u"Ag"},    // cut at the left and the bottom
        {hei, clWhite, 24, 12, 30, 0, u"A"},     // entirely outside
        {hei, clWhite, 7, 1, 0, 0, u"W"},
        {hei, clWhite, 16, 16, 2, 1, u""},            // an empty text
        {hei, clWhite, 0, 16, 2, 1, u"A"},            // an empty cell
        {hei, clWhite, 16, 16, 2, 1, u"\U0001D11E"},  // two code units
        {hei, clWhite, 16, 16, 2, 1, u"汉"},
    };
    TGlyphCanvas canvas;
    TBitmap cell(5, 5);
    for (const Case& c : cases) {
        canvas.DrawCell(cell, c.width, c.height, c.font, c.background, c.x, c.y, c.text);
        const TBitmap expected =
            DrawnByCanvas(c.width, c.height, c.font, c.background, c.x, c.y, c.text);
        ASSERT_EQ(cell.Width(), c.width);
        ASSERT_EQ(cell.Height(), c.height);
        EXPECT_EQ(cell.Pixels(), expected.Pixels()) << UnicodeToUtf8(c.text) << " " << c.width;
    }
}

TEST(GlyphCanvas, SizesNoBitmapCanHaveThrowAndLeaveTheCell) {
    ScriptedUser user;
    TGlyphCanvas canvas;
    TBitmap cell(3, 2);
    const TFontSpec font{u"WenQuanYi Micro Hei", 16};
    EXPECT_THROW(canvas.DrawCell(cell, -1, 16, font, clWhite, 0, 0, u"A"), Exception);
    EXPECT_THROW(canvas.DrawCell(cell, 100000, 100000, font, clWhite, 0, 0, u"A"), Exception);
    EXPECT_EQ(cell.Width(), 3);
    EXPECT_EQ(cell.Height(), 2);
}

}  // namespace
