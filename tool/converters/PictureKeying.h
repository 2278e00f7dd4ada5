// The keying of PNG pictures with alpha: pixels not opaque enough become
// black, the colour that stands for transparent, and opaque pixels that would
// be stored as black are lifted to the darkest colour that is not.
#pragma once

#include <cstdint>

namespace pixmodo {

// Which reduction the lift must survive: R5G6B5 keeps the top 5/6/5 bits,
// the other formats keep more (bit 1 of each component is enough).
enum class BlackLift { R5G6B5, Other };

// The threshold from the alpha edit's number: 256 or more counts as 255.
int KeyingThreshold(int editValue);

// Opaque pixels (alpha above the threshold) keep their colour, lifted off
// black; the others become 0. Colours are 0x00BBGGRR.
std::uint32_t KeyedPixel(std::uint32_t colour, int alpha, int threshold, BlackLift lift);

// The same for a row of colours (alpha in bits 24-31) into a row of
// 0x00BBGGRR pixels; out may be the row itself, each pixel is read before
// it is written.
void KeyPixelRow(const std::uint32_t* alphaColours, int width, int threshold, BlackLift lift,
                 std::uint32_t* out);

}  // namespace pixmodo
