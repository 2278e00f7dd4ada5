// A rendered glyph cell packed into the module's 1-bit glyph bytes, and the
// byte dump the font window's test buttons show.
//
// A glyph is H rows, top row first; a row is floor(W/8) bytes left to right,
// bit 7 the leftmost pixel; a bit is 1 (ink) where the pixel's red component
// (its low byte) is below the gray limit. The W mod 8 rightmost columns are
// dropped.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Bitmap.h"
#include "platform/Strings.h"

namespace pixmodo {

// The packed size S of a width x height glyph: height x floor(width / 8);
// 0 for a negative size.
std::int64_t GlyphByteCount(int width, int height);

// Packs the glyph into out, which must hold GlyphByteCount of its size
// (platform::Exception otherwise); writes exactly that many bytes.
void PackGlyphBits(const platform::TBitmap& glyph, int grayLimit, std::span<std::uint8_t> out);

// The bytes as "0x", two upper-case hexadecimal digits and ", " each, with
// CR LF after every 8th byte.
platform::UnicodeString GlyphDumpText(std::span<const std::uint8_t> bytes);

}  // namespace pixmodo
