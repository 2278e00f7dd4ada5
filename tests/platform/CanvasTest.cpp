// Drawing on bitmaps with the platform's pixel rules.
#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/ScriptedUser.h"

using namespace platform;

namespace {

constexpr TColor kInk = 0x0000FF;
constexpr TColor kPaper = 0xFFFFFF;

// Compares the whole word, so blended or brush-coloured pixels do not count as ink.
int InkCount(const TBitmap& bitmap) {
    int count = 0;
    for (std::uint32_t pixel : bitmap.Pixels()) count += pixel == kInk ? 1 : 0;
    return count;
}

TEST(Canvas, LineLeavesOutItsEndPoint) {
    TBitmap bitmap(10, 10);
    TCanvas canvas(bitmap);
    canvas.PenColor = kInk;
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    // From x = 1 to x = 5 the line covers 1, 2, 3 and 4; the position still moves to 5, where the
    // next line starts.
    EXPECT_EQ(InkCount(bitmap), 4);
    EXPECT_EQ(bitmap.Pixel(4, 1), kInk);
    EXPECT_EQ(bitmap.Pixel(5, 1), kPaper);
    canvas.LineTo(5, 5);  // from the previous end, which it now draws
    EXPECT_EQ(bitmap.Pixel(5, 1), kInk);
    EXPECT_EQ(bitmap.Pixel(5, 5), kPaper);
    canvas.MoveTo(0, 0);
    canvas.LineTo(0, 0);  // a line of length zero draws nothing
    EXPECT_EQ(bitmap.Pixel(0, 0), kPaper);
}

TEST(Canvas, RectangleAndFillLeaveOutRightAndBottomEdges) {
    TBitmap bitmap(10, 10);
    TCanvas canvas(bitmap);
    canvas.PenColor = kInk;
    canvas.BrushColor = 0x00FF00;
    // The box covers columns 2 to 5 and rows 2 to 4: the pen draws its outermost pixels and the
    // brush fills what lies within, such as (3, 3).
    canvas.Rectangle(2, 2, 6, 5);
    EXPECT_EQ(bitmap.Pixel(2, 2), kInk);
    EXPECT_EQ(bitmap.Pixel(5, 4), kInk);
    EXPECT_EQ(bitmap.Pixel(6, 4), kPaper);
    EXPECT_EQ(bitmap.Pixel(5, 5), kPaper);
    EXPECT_EQ(bitmap.Pixel(3, 3), 0x00FF00u);
    canvas.FillRect(TRect{-5, -5, 1, 20});  // clipped to the bitmap
    EXPECT_EQ(bitmap.Pixel(0, 9), 0x00FF00u);
    EXPECT_EQ(bitmap.Pixel(1, 9), kPaper);
}

TEST(Canvas, EllipseStaysInsideItsBox) {
    ScriptedUser user;
    TBitmap bitmap(20, 20);
    TCanvas canvas(bitmap);
    canvas.PenColor = kInk;
    canvas.BrushStyle = TBrushStyle::bsClear;
    canvas.Ellipse(2, 2, 12, 12);
    // Without this lower bound a canvas that drew nothing would pass the checks below.
    EXPECT_GT(InkCount(bitmap), 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The box from 2 to 12 leaves out its far edges, so column and row 11 are the last
            // that may hold ink.
            if (x < 2 || y < 2 || x >= 12 || y >= 12) {
                EXPECT_EQ(bitmap.Pixel(x, y), kPaper);
            }
        }
    }
    EXPECT_EQ(bitmap.Pixel(7, 7), kPaper);  // no fill with a clear brush
}

TEST(Canvas, DrawIsClippedToTheBitmap) {
    TBitmap target(4, 4);
    TBitmap picture(3, 3);
    picture.Fill(kInk);
    TCanvas canvas(target);
    canvas.Draw(2, -1, picture);
    // At (2, -1) the 3 x 3 picture covers columns 2 to 4 and rows -1 to 1; columns 2 and 3 of rows
    // 0 and 1 lie on the target, which makes four pixels.
    EXPECT_EQ(InkCount(target), 4);
    EXPECT_EQ(target.Pixel(2, 0), kInk);
    EXPECT_EQ(target.Pixel(3, 1), kInk);
    EXPECT_EQ(target.Pixel(2, 2), kPaper);
}

TEST(Canvas, TextLeavesInkInsideItsCell) {
    ScriptedUser user;
    TBitmap bitmap(16, 16);
    TCanvas canvas(bitmap);
    canvas.Font.Name = u"WenQuanYi Micro Hei";
    canvas.Font.Height = 14;
    canvas.Font.Color = clBlack;
    canvas.TextOut(1, 1, u"\u6c49");
    int dark = 0;
    // The low byte is red, and for black text on white it falls with coverage. Counting values
    // below 0x80 allows for smoothed edges, so the test does not depend on exact glyph pixels.
    for (std::uint32_t pixel : bitmap.Pixels()) dark += (pixel & 0xFF) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 10);
    EXPECT_GT(canvas.TextWidth(u"\u6c49"), 0);
}

}  // namespace
