// Small GIF files written byte by byte, for tests that need real GIF input
// without any image library.
#pragma once

#include <cstdint>
#include <vector>

#include "PictureFixtures.h"

namespace pixmodo::testing {

struct GifFrameSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int transparent = -1;               // palette index drawn as transparent, -1 none
    std::vector<std::uint8_t> indices;  // width x height palette indices, rows top first
};

// A GIF89a with a global palette of up to 256 colours (the rest black) and
// the frames in order, each preceded by its graphic control extension.
// The image data is LZW of literal codes only, with a clear code often
// enough that the code width never grows.
Bytes GifFile(int width, int height, const std::vector<Rgba>& palette,
              const std::vector<GifFrameSpec>& frames);

// A frame covering (left, top, width, height) in one palette index.
GifFrameSpec SolidFrame(int left, int top, int width, int height, std::uint8_t index);

}  // namespace pixmodo::testing
