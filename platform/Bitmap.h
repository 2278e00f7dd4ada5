// A plain pixel buffer standing in for the platform's bitmap: 32-bit pixels
// 0x00BBGGRR (red in the low byte), rows top first. In memory each pixel is
// the bytes R, G, B, X, so a window can show the rows without converting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What the file held; informational, the pixels are always 32-bit.
enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class TBitmap {
  public:
    // The largest pixel count a bitmap may hold (16384 x 16384); larger
    // sizes are refused before anything is allocated.
    static constexpr long long kMaxPixels = 1LL << 28;
    static constexpr std::uint32_t kWhite = 0x00FFFFFF;
    // What Pixel answers outside the bitmap.
    static constexpr std::uint32_t kOutside = 0xFFFFFFFF;

    TBitmap() = default;
    // A width x height bitmap, every pixel white (as SetSize gives).
    TBitmap(int width, int height);
    // A width x height bitmap taking over pixels given row after row
    // (width x height of them, 0x00BBGGRR), without a copy. A size that
    // does not match the pixels throws platform::Exception.
    TBitmap(int width, int height, std::vector<std::uint32_t>&& pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Changes the size as the platform's bitmap does: the overlapping
    // top-left area keeps its pixels, new area is white. Negative, too large
    // or overflowing sizes throw platform::Exception and leave the bitmap as
    // it was.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }

    // Every pixel set to one colour.
    void Fill(std::uint32_t colour);

    // 0xFFFFFFFF outside the bitmap. Inline: the pixel-by-pixel loops of
    // the converters call these for every pixel.
    std::uint32_t Pixel(int x, int y) const {
        return Inside(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : kOutside;
    }
    // Ignored outside the bitmap.
    void SetPixel(int x, int y, std::uint32_t colour) {
        if (Inside(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }

    // The row y (Width() pixels); a row outside the bitmap throws
    // platform::Exception.
    std::uint32_t* ScanLine(int y);
    const std::uint32_t* ScanLine(int y) const;

    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
    // Hands the pixels over without a copy; the bitmap is left empty.
    std::vector<std::uint32_t> TakePixels();

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat format) { pixelFormat_ = format; }

  private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int width_ = 0;
    int height_ = 0;
    TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
    std::vector<std::uint32_t> pixels_;
};

// Throws platform::Exception when a width x height bitmap may not be made.
void CheckBitmapSize(long long width, long long height);

}  // namespace platform
