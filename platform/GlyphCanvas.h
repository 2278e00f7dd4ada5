// Drawing texts into glyph cells, one after another with one font, as the
// font library generator does for every character of a set.
#pragma once

#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/Strings.h"
#include "platform/UserSeam.h"

namespace platform {

// Draws one text a cell and keeps what the next cell can use again: the
// font with its metrics, and the painting set up on the cell's pixels. A
// run of thousands of cells thus shapes each text once, to draw it.
class TGlyphCanvas {
  public:
    TGlyphCanvas();
    ~TGlyphCanvas();
    TGlyphCanvas(const TGlyphCanvas&) = delete;
    TGlyphCanvas& operator=(const TGlyphCanvas&) = delete;

    // The cell becomes width x height pixels of background with the text
    // drawn in the font (its Color is the ink) with the top-left of the
    // text's cell at (x, y); whatever falls outside is cut. The pixels are
    // those of TCanvas::TextOut with a solid background brush on a bitmap
    // filled with the background. Sizes no bitmap can have throw as
    // TBitmap::SetSize does.
    void DrawCell(TBitmap& cell, int width, int height, const TFontSpec& font, TColor background,
                  int x, int y, const UnicodeString& text);

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

// The least work of drawing each text into a cell of width x height with
// its top-left at (x, y): one painter for the run and, per text, one fill
// and one text drawing, in black on white. Benchmarks set the generator's
// runs against it.
void DrawTextsBare(const TFontSpec& font, int width, int height, int x, int y,
                   const std::vector<UnicodeString>& texts);

}  // namespace platform
