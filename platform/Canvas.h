// TCanvas: drawing on a TBitmap with the platform's pixel rules. A line
// leaves out its end point; rectangles, ellipses and filled rectangles leave
// out their right and bottom edge. Colours are 0x00BBGGRR.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/UserSeam.h"

namespace platform {

enum class TBrushStyle { bsSolid, bsClear };

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TCanvas {
  public:
    // Draws on bitmap, which must outlive the canvas.
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

    TColor PenColor = clBlack;
    int PenWidth = 1;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    // The font of TextOut; its Color is the text colour.
    TFontSpec Font;
    // Whether text edges are smoothed (the platform's default quality
    // smooths them).
    bool SmoothText = true;

    std::uint32_t Pixel(int x, int y) const { return bitmap_.Pixel(x, y); }
    void SetPixel(int x, int y, TColor colour) { bitmap_.SetPixel(x, y, colour); }

    void MoveTo(int x, int y);
    // A line in the pen colour from the pen position to (x, y), without the
    // point (x, y) itself; the pen position becomes (x, y).
    void LineTo(int x, int y);
    TPoint PenPos() const { return pen_; }

    // Outlined with the pen, filled with the brush (unless bsClear).
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Filled with the brush colour, no outline.
    void FillRect(const TRect& rect);

    // Text with the top-left of its cell at (x, y); with a solid brush the
    // text's cell is first filled with the brush colour.
    void TextOut(int x, int y, const UnicodeString& text);
    int TextWidth(const UnicodeString& text) const;
    int TextHeight(const UnicodeString& text) const;

    // Copies a bitmap with its top-left at (x, y), clipped to this bitmap.
    void Draw(int x, int y, const TBitmap& picture);

  private:
    TBitmap& bitmap_;
    TPoint pen_;
};

}  // namespace platform
