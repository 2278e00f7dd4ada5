/*
 * Sizes, fills and hands over a pixel vector whose row y starts at index y * width. A new size
 * passes one shared check before storage is made or taken over, and the members change only
 * afterwards. ScanLine gives raw pointers into the vector, which a later change of size leaves
 * dangling.
 */
#include "platform/Bitmap.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace platform {

void CheckBitmapSize(long long width, long long height) {
    // Tested before the product: -2 x -3 would give 6 and pass the limit.
    if (width < 0 || height < 0) throw Exception(U("Invalid bitmap size"));
    // Both sides are at most 2^31, so the product cannot overflow.
    if (width * height > TBitmap::kMaxPixels) throw Exception(U("Bitmap too large"));
}

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::TBitmap(int width, int height, std::vector<std::uint32_t>&& pixels) {
    CheckBitmapSize(width, height);
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw Exception(U("Bitmap pixels do not match its size"));
    // Moved only after both checks, so a refused vector stays with the caller.
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

std::vector<std::uint32_t> TBitmap::TakePixels() {
    std::vector<std::uint32_t> pixels = std::move(pixels_);
    // Size and vector are reset together, so Pixel then answers kOutside instead of indexing an
    // empty vector.
    pixels_.clear();
    width_ = 0;
    height_ = 0;
    return pixels;
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    CheckBitmapSize(width, height);
    std::vector<std::uint32_t> resized(static_cast<std::size_t>(width) * height, kWhite);
    const int keepWidth = std::min(width, width_);
    const int keepHeight = std::min(height, height_);
    // Going from 4 x 3 to 2 x 5 copies two pixels from each of three rows; row 1 moves from index
    // 4 to index 2.
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, keepWidth,
                    resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void TBitmap::Fill(std::uint32_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

std::uint32_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= height_) throw Exception(U("Scan line index out of range"));
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= height_) throw Exception(U("Scan line index out of range"));
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
}

}  // namespace platform
