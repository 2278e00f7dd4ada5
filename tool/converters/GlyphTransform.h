// What happens to a glyph cell after its text is drawn: the quarter turns,
// the mirroring and the gray conversion. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"

namespace pixmodo {

enum class GlyphTurn { None = 0, Right90 = 1, Left90 = 2 };

// A new bitmap of H x W for a turn: Right90 sends (x, y) to (H - 1 - y, x),
// a quarter turn clockwise; Left90 sends (x, y) to (y, W - 1 - x). None
// gives a copy.
platform::TBitmap RotateGlyphBitmap(const platform::TBitmap& source, GlyphTurn turn);

// Swaps columns c and W - 1 - c of every row (an odd middle column stays).
void MirrorGlyphColumns(platform::TBitmap& glyph);
// Swaps rows r and H - 1 - r.
void MirrorGlyphRows(platform::TBitmap& glyph);

// The gray level of a colour: trunc(R x 0.299 + G x 0.587 + B x 0.114),
// so that a neutral gray v from 1 to 254 becomes v - 1.
std::uint8_t GrayLevel(std::uint32_t colour);
// Every pixel that is not white becomes its gray level in all three colour
// bytes; white pixels stay.
void ConvertGlyphToGray(platform::TBitmap& glyph);

}  // namespace pixmodo
