// The pixel formats of a picture bin and their encoders.
//
// A picture is encoded row by row, top row first, pixels left to right
// (either may be mirrored), with no header. Multi-byte pixels are stored low
// byte first. Source pixels are 32-bit words 0x00BBGGRR (red in the low
// byte); the ARGB4444 encoder reads the alpha value from the top byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace pixmodo {

enum class PixelFormat { R5G6B5, R8G8B8, BlackWhite, Argb4444 };

// Where red and blue go in R5G6B5 and R8G8B8 ("RGB" or "BGR").
enum class ComponentOrder { RGB, BGR };

struct EncodeOptions {
    ComponentOrder order = ComponentOrder::RGB;
    bool reverseX = false;   // output column x takes source column W - 1 - x
    bool reverseY = false;   // output row y takes source row H - 1 - y
    bool nandFlash = false;  // pad each row with 0xFF (see NandFlashRowAlign)
};

// Read-only rows of 32-bit pixels; row y starts at first + y * stride.
struct PixelRows {
    const std::uint32_t* first = nullptr;
    std::ptrdiff_t stride = 0;  // in pixels
    int width = 0;
    int height = 0;

    const std::uint32_t* Row(int y) const { return first + y * stride; }
};

// Called after every encoded row with the number of rows done so far.
using RowProgress = std::function<void(int rowsDone)>;

// Bytes of one encoded row without padding.
std::int64_t RowDataBytes(PixelFormat format, int width);
// Bytes of 0xFF that the NandFlash layout appends to a row of this width:
// rows of 2- and 3-byte pixels grow to a multiple of 4 pixels, 1-bit rows to
// a multiple of 32 bits. An aligned row gets nothing.
std::int64_t NandFlashRowAlign(PixelFormat format, int width);
// Byte size of a whole encoded picture.
std::int64_t PixelDataSize(PixelFormat format, int width, int height, bool nandFlash);

// The pixel words and bytes of single pixels.
std::uint16_t R5G6B5Word(std::uint32_t colour, ComponentOrder order);
std::uint16_t Argb4444Word(std::uint32_t alphaColour);

// Each encoder fills out with exactly PixelDataSize bytes and throws
// std::length_error when out is smaller. The order applies to R5G6B5 and
// R8G8B8 only.
void EncodeR5G6B5(const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress = {});
void EncodeR8G8B8(const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress = {});
// 1 bit a pixel, set where the pixel is exactly black, leftmost pixel in bit
// 7; the unused low bits of a row's last byte are 0.
void EncodeBlackWhite(const PixelRows& source, const EncodeOptions& options,
                      std::span<std::uint8_t> out, const RowProgress& progress = {});
// Source words hold the alpha value in bits 24-31.
void EncodeArgb4444(const PixelRows& source, const EncodeOptions& options,
                    std::span<std::uint8_t> out, const RowProgress& progress = {});

// Dispatches to the encoder of the format.
void EncodePixels(PixelFormat format, const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress = {});

}  // namespace pixmodo
