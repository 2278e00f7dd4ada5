#include "tool/converters/PixelEncoders.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace pixmodo {

namespace {

constexpr std::uint32_t Red(std::uint32_t c) { return c & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t c) { return (c >> 16) & 0xFF; }

// The pixel functions of the row loops. They stay in 32-bit arithmetic, so
// that the compiler keeps a block in full-width vector lanes.
constexpr std::uint32_t R5G6B5Rgb(std::uint32_t c) {
    return (c & 0xF8) << 8 | (c >> 5 & 0x7E0) | (c >> 19 & 0x1F);
}
constexpr std::uint32_t R5G6B5Bgr(std::uint32_t c) {
    return (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F);
}
constexpr std::uint32_t Argb4444(std::uint32_t c) {
    return (c >> 16 & 0xF000) | (c << 4 & 0xF00) | (c >> 8 & 0xF0) | (c >> 20 & 0xF);
}

int BytesPerPixel(PixelFormat format) { return format == PixelFormat::R8G8B8 ? 3 : 2; }

void CheckRoom(PixelFormat format, const PixelRows& source, const EncodeOptions& options,
               std::span<std::uint8_t> out) {
    const std::int64_t needed =
        PixelDataSize(format, source.width, source.height, options.nandFlash);
    if (needed < 0 || static_cast<std::uint64_t>(needed) > out.size()) {
        throw std::length_error("pixel buffer smaller than the picture's data");
    }
}

// Appends the NandFlash padding of a row.
void PadRow(std::uint8_t*& dst, std::size_t padding) {
    if (padding == 0) return;
    std::memset(dst, 0xFF, padding);
    dst += padding;
}

// Rows are encoded in blocks of a fixed number of pixels, each block by a
// fully unrolled loop over unaliased pointers: straight-line code of this
// kind is what the compiler turns into vector code also at -O2, whose cost
// model leaves loops of a run-time length scalar, and it does so for a
// mirrored block (read from its end) as well as for a forward one. The block
// functions are kept out of line: inlined into the row loop, their
// __restrict parameters no longer count and the block is encoded pixel by
// pixel. The pixels left at a row's end go one by one through the same pixel
// function.
constexpr int kBlock = 16;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

template <int PixelBytes>
void StorePixel(std::uint32_t value, std::uint8_t* dst) {
    for (int b = 0; b < PixelBytes; ++b) dst[b] = static_cast<std::uint8_t>(value >> (8 * b));
}

// Encodes the kBlock pixels from block on (backwards from its last pixel
// when Reverse); pixel(colour) gives a pixel's bytes, the first in the low
// bits.
template <int PixelBytes, bool Reverse, class Pixel>
[[gnu::noinline]] void EncodeBlock(const std::uint32_t* __restrict block,
                                   std::uint8_t* __restrict dst, Pixel pixel) {
    constexpr int first = Reverse ? kBlock - 1 : 0;  // index of the block's first pixel
    constexpr int step = Reverse ? -1 : 1;
    if constexpr (kLittleEndian && PixelBytes == 2) {
        // Two pixels a 32-bit word, the first in its low half.
        std::uint32_t pairs[kBlock / 2];
#pragma GCC unroll 8
        for (int j = 0; j < kBlock / 2; ++j) {
            pairs[j] = pixel(block[first + step * 2 * j]) | pixel(block[first + step * (2 * j + 1)])
                                                                << 16;
        }
        std::memcpy(dst, pairs, sizeof pairs);
    } else {
#pragma GCC unroll 16
        for (int i = 0; i < kBlock; ++i) {
            StorePixel<PixelBytes>(pixel(block[first + step * i]), dst + i * PixelBytes);
        }
    }
}

// Encodes one row and returns the end of its bytes.
template <int PixelBytes, bool Reverse, class Pixel>
std::uint8_t* EncodeRow(const std::uint32_t* row, int width, std::uint8_t* dst, Pixel pixel) {
    int x = 0;
    for (; x + kBlock <= width; x += kBlock, dst += kBlock * PixelBytes) {
        EncodeBlock<PixelBytes, Reverse>(Reverse ? row + (width - x - kBlock) : row + x, dst,
                                         pixel);
    }
    for (; x < width; ++x, dst += PixelBytes) {
        StorePixel<PixelBytes>(pixel(row[Reverse ? width - 1 - x : x]), dst);
    }
    return dst;
}

// Encodes every row: encodeRow(reverseX, row, width, dst) encodes one row
// and returns the end of its bytes; each row is then padded. The mirroring
// is passed as a compile-time constant so that each direction gets its own
// loop. Rows are taken in the order that reads the source as one stream:
// top to bottom when each row is read left to right, bottom to top when
// each row is read from its end (ReverseX); every row goes to its own place
// in the output, so the bytes are the same in any order, and a large
// picture is read at the speed of memory in every mirroring.
template <class RowEncoder>
void EncodeRows(PixelFormat format, const PixelRows& source, const EncodeOptions& options,
                std::span<std::uint8_t> out, const RowProgress& progress, RowEncoder encodeRow) {
    CheckRoom(format, source, options, out);
    const int width = source.width;
    const int height = source.height;
    const std::size_t padding =
        options.nandFlash ? static_cast<std::size_t>(NandFlashRowAlign(format, width)) : 0;
    const std::size_t rowBytes = static_cast<std::size_t>(RowDataBytes(format, width)) + padding;
    for (int done = 0; done < height; ++done) {
        const int sourceY = options.reverseX ? height - 1 - done : done;
        const int outputY = options.reverseY ? height - 1 - sourceY : sourceY;
        const std::uint32_t* row = source.Row(sourceY);
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(outputY) * rowBytes;
        dst = options.reverseX ? encodeRow(std::true_type{}, row, width, dst)
                               : encodeRow(std::false_type{}, row, width, dst);
        PadRow(dst, padding);
        if (progress) progress(done + 1);
    }
}

// The row walk of a format of whole bytes a pixel. pixel is a lambda, each
// of its own type, so that every format gets its own loop with the pixel
// function inlined; a plain function would be passed as a pointer and share
// one loop that calls it for each pixel.
template <int PixelBytes, class Pixel>
void EncodePixelRows(PixelFormat format, const PixelRows& source, const EncodeOptions& options,
                     std::span<std::uint8_t> out, const RowProgress& progress, Pixel pixel) {
    EncodeRows(format, source, options, out, progress,
               [pixel](auto reverse, const std::uint32_t* row, int width, std::uint8_t* dst) {
                   return EncodeRow<PixelBytes, decltype(reverse)::value>(row, width, dst, pixel);
               });
}

constexpr bool IsBlack(std::uint32_t c) { return (c & 0xFFFFFF) == 0; }

constexpr int kBlackWhiteBlock = 64;

// Packs kBlackWhiteBlock pixels into 8 bytes: one byte 0 or 1 a pixel, read
// forward also when mirrored, then each 8 of them gathered into one byte by
// a multiplication. The first factor moves the flag of byte l to bit 7 - l
// of the top byte (leftmost pixel highest); the second to bit l, for a
// mirrored block, whose leftmost output pixel is its last; with either no
// two products meet in the top byte. Out of line like EncodeBlock.
template <bool Reverse>
[[gnu::noinline]] void EncodeBlackWhiteBlock(const std::uint32_t* __restrict block,
                                             std::uint8_t* __restrict dst) {
    std::uint8_t flags[kBlackWhiteBlock];
    for (int i = 0; i < kBlackWhiteBlock; ++i) flags[i] = IsBlack(block[i]);
    constexpr std::uint64_t gather = Reverse ? 0x0102040810204080u : 0x8040201008040201u;
    for (int k = 0; k < kBlackWhiteBlock / 8; ++k) {
        std::uint64_t eight;
        std::memcpy(&eight, flags + (Reverse ? kBlackWhiteBlock - 8 - 8 * k : 8 * k), sizeof eight);
        dst[k] = static_cast<std::uint8_t>(eight * gather >> 56);
    }
}

// Packs one row of Black_White bits, eight pixels a byte, leftmost in bit 7.
template <bool Reverse>
std::uint8_t* EncodeBlackWhiteRow(const std::uint32_t* row, int width, std::uint8_t* dst) {
    int x = 0;
    if constexpr (kLittleEndian) {
        for (; x + kBlackWhiteBlock <= width; x += kBlackWhiteBlock, dst += kBlackWhiteBlock / 8) {
            EncodeBlackWhiteBlock<Reverse>(Reverse ? row + (width - x - kBlackWhiteBlock) : row + x,
                                           dst);
        }
    }
    for (; x < width; x += 8) {
        std::uint8_t bits = 0;
        for (int l = 0; l < 8 && x + l < width; ++l) {
            const int column = x + l;
            bits |= static_cast<std::uint8_t>(IsBlack(row[Reverse ? width - 1 - column : column])
                                              << (7 - l));
        }
        *dst++ = bits;
    }
    return dst;
}

}  // namespace

std::int64_t RowDataBytes(PixelFormat format, int width) {
    if (format == PixelFormat::BlackWhite) return (std::int64_t{width} + 7) / 8;
    return std::int64_t{width} * BytesPerPixel(format);
}

std::int64_t NandFlashRowAlign(PixelFormat format, int width) {
    if (format == PixelFormat::BlackWhite) {
        const std::int64_t aligned = (std::int64_t{width} + 31) / 32 * 4;
        return aligned - RowDataBytes(format, width);
    }
    const int missing = (4 - width % 4) % 4;
    return std::int64_t{missing} * BytesPerPixel(format);
}

std::int64_t PixelDataSize(PixelFormat format, int width, int height, bool nandFlash) {
    if (width < 0 || height < 0) return -1;
    std::int64_t row = RowDataBytes(format, width);
    if (nandFlash) row += NandFlashRowAlign(format, width);
    return row * height;
}

std::uint16_t R5G6B5Word(std::uint32_t colour, ComponentOrder order) {
    return static_cast<std::uint16_t>(order == ComponentOrder::RGB ? R5G6B5Rgb(colour)
                                                                   : R5G6B5Bgr(colour));
}

std::uint16_t Argb4444Word(std::uint32_t c) { return static_cast<std::uint16_t>(Argb4444(c)); }

void EncodeR5G6B5(const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress) {
    // The order test stays outside the pixel loop: one instantiation each.
    if (options.order == ComponentOrder::RGB) {
        EncodePixelRows<2>(PixelFormat::R5G6B5, source, options, out, progress,
                           [](std::uint32_t c) { return R5G6B5Rgb(c); });
    } else {
        EncodePixelRows<2>(PixelFormat::R5G6B5, source, options, out, progress,
                           [](std::uint32_t c) { return R5G6B5Bgr(c); });
    }
}

void EncodeR8G8B8(const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress) {
    if (options.order == ComponentOrder::RGB) {
        // Blue, green, red: 0x00RRGGBB, red and blue of the source swapped.
        EncodePixelRows<3>(PixelFormat::R8G8B8, source, options, out, progress,
                           [](std::uint32_t c) { return Blue(c) | Green(c) << 8 | Red(c) << 16; });
    } else {
        // Red, green, blue: the source's own low three bytes.
        EncodePixelRows<3>(PixelFormat::R8G8B8, source, options, out, progress,
                           [](std::uint32_t c) { return c & 0xFFFFFF; });
    }
}

void EncodeArgb4444(const PixelRows& source, const EncodeOptions& options,
                    std::span<std::uint8_t> out, const RowProgress& progress) {
    EncodePixelRows<2>(PixelFormat::Argb4444, source, options, out, progress,
                       [](std::uint32_t c) { return Argb4444(c); });
}

void EncodeBlackWhite(const PixelRows& source, const EncodeOptions& options,
                      std::span<std::uint8_t> out, const RowProgress& progress) {
    EncodeRows(PixelFormat::BlackWhite, source, options, out, progress,
               [](auto reverse, const std::uint32_t* row, int width, std::uint8_t* dst) {
                   return EncodeBlackWhiteRow<decltype(reverse)::value>(row, width, dst);
               });
}

void EncodePixels(PixelFormat format, const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress) {
    switch (format) {
        case PixelFormat::R5G6B5:
            return EncodeR5G6B5(source, options, out, progress);
        case PixelFormat::R8G8B8:
            return EncodeR8G8B8(source, options, out, progress);
        case PixelFormat::BlackWhite:
            return EncodeBlackWhite(source, options, out, progress);
        case PixelFormat::Argb4444:
            return EncodeArgb4444(source, options, out, progress);
    }
}

}  // namespace pixmodo
