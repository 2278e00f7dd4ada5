#include "tool/converters/PictureRotation.h"

#include <algorithm>

namespace pixmodo {

RotatedPixels RotatePixels(const PixelRows& source, Rotation rotation) {
    const int w = source.width;
    const int h = source.height;
    RotatedPixels out;
    if (rotation == Rotation::None) {
        out.width = w;
        out.height = h;
        out.pixels.reserve(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            out.pixels.insert(out.pixels.end(), source.Row(y), source.Row(y) + w);
        return out;
    }
    out.width = h;
    out.height = w;
    out.pixels.resize(static_cast<std::size_t>(w) * h);
    // The new picture is h pixels wide: new (nx, ny) lies at ny * h + nx.
    // Square tiles keep both the rows read and the columns written in the
    // cache, which a turn of a whole large picture at once does not.
    constexpr int kTile = 64;
    const bool right = rotation == Rotation::Right90;
    std::uint32_t* target = out.pixels.data();
    for (int tileY = 0; tileY < h; tileY += kTile) {
        const int yEnd = std::min(h, tileY + kTile);
        for (int tileX = 0; tileX < w; tileX += kTile) {
            const int xEnd = std::min(w, tileX + kTile);
            for (int y = tileY; y < yEnd; ++y) {
                const std::uint32_t* row = source.Row(y);
                if (right) {
                    const int nx = h - 1 - y;
                    for (int x = tileX; x < xEnd; ++x) {
                        target[static_cast<std::size_t>(x) * h + nx] = row[x];
                    }
                } else {
                    for (int x = tileX; x < xEnd; ++x) {
                        target[static_cast<std::size_t>(w - 1 - x) * h + y] = row[x];
                    }
                }
            }
        }
    }
    return out;
}

}  // namespace pixmodo
