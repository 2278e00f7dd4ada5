#include "tool/converters/PixelEncoders.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace pixmodo {

namespace {

constexpr std::uint32_t Red(std::uint32_t c) { return c & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t Alpha(std::uint32_t c) { return c >> 24; }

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

const std::uint32_t* SourceRow(const PixelRows& source, const EncodeOptions& options, int y) {
    return source.Row(options.reverseY ? source.height - 1 - y : y);
}

// Encodes every pixel with put(source pixel, out) (advancing out by its byte
// count), then pads each row. One tight loop per mirroring direction keeps
// the row walk free of per-pixel branches.
template <int PixelBytes, class Put>
void EncodeRows(PixelFormat format, const PixelRows& source, const EncodeOptions& options,
                std::span<std::uint8_t> out, const RowProgress& progress, Put put) {
    CheckRoom(format, source, options, out);
    const int width = source.width;
    const std::size_t padding =
        options.nandFlash ? static_cast<std::size_t>(NandFlashRowAlign(format, width)) : 0;
    std::uint8_t* dst = out.data();
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* row = SourceRow(source, options, y);
        if (options.reverseX) {
            for (int x = width - 1; x >= 0; --x, dst += PixelBytes) put(row[x], dst);
        } else {
            for (int x = 0; x < width; ++x, dst += PixelBytes) put(row[x], dst);
        }
        PadRow(dst, padding);
        if (progress) progress(y + 1);
    }
}

// Stores a word low byte first. On a little-endian host this is one plain
// store, which lets the compiler vectorise the row loops.
void PutWord(std::uint16_t word, std::uint8_t* dst) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, &word, sizeof word);
    } else {
        dst[0] = static_cast<std::uint8_t>(word);
        dst[1] = static_cast<std::uint8_t>(word >> 8);
    }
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
    const std::uint32_t first = order == ComponentOrder::RGB ? Red(colour) : Blue(colour);
    const std::uint32_t last = order == ComponentOrder::RGB ? Blue(colour) : Red(colour);
    return static_cast<std::uint16_t>((first >> 3) << 11 | (Green(colour) >> 2) << 5 | last >> 3);
}

std::uint16_t Argb4444Word(std::uint32_t c) {
    return static_cast<std::uint16_t>((Alpha(c) >> 4) << 12 | (Red(c) >> 4) << 8 |
                                      (Green(c) >> 4) << 4 | Blue(c) >> 4);
}

void EncodeR5G6B5(const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress) {
    // The order test stays outside the pixel loop: one instantiation each.
    if (options.order == ComponentOrder::RGB) {
        EncodeRows<2>(PixelFormat::R5G6B5, source, options, out, progress,
                      [](std::uint32_t c, std::uint8_t* dst) {
                          PutWord(R5G6B5Word(c, ComponentOrder::RGB), dst);
                      });
    } else {
        EncodeRows<2>(PixelFormat::R5G6B5, source, options, out, progress,
                      [](std::uint32_t c, std::uint8_t* dst) {
                          PutWord(R5G6B5Word(c, ComponentOrder::BGR), dst);
                      });
    }
}

void EncodeR8G8B8(const PixelRows& source, const EncodeOptions& options,
                  std::span<std::uint8_t> out, const RowProgress& progress) {
    if (options.order == ComponentOrder::RGB) {
        // Blue, green, red: the low three bytes of 0x00RRGGBB.
        EncodeRows<3>(PixelFormat::R8G8B8, source, options, out, progress,
                      [](std::uint32_t c, std::uint8_t* dst) {
                          dst[0] = static_cast<std::uint8_t>(Blue(c));
                          dst[1] = static_cast<std::uint8_t>(Green(c));
                          dst[2] = static_cast<std::uint8_t>(Red(c));
                      });
    } else {
        EncodeRows<3>(PixelFormat::R8G8B8, source, options, out, progress,
                      [](std::uint32_t c, std::uint8_t* dst) {
                          dst[0] = static_cast<std::uint8_t>(Red(c));
                          dst[1] = static_cast<std::uint8_t>(Green(c));
                          dst[2] = static_cast<std::uint8_t>(Blue(c));
                      });
    }
}

void EncodeArgb4444(const PixelRows& source, const EncodeOptions& options,
                    std::span<std::uint8_t> out, const RowProgress& progress) {
    EncodeRows<2>(PixelFormat::Argb4444, source, options, out, progress,
                  [](std::uint32_t c, std::uint8_t* dst) { PutWord(Argb4444Word(c), dst); });
}

void EncodeBlackWhite(const PixelRows& source, const EncodeOptions& options,
                      std::span<std::uint8_t> out, const RowProgress& progress) {
    const PixelFormat format = PixelFormat::BlackWhite;
    CheckRoom(format, source, options, out);
    const int width = source.width;
    const std::size_t padding =
        options.nandFlash ? static_cast<std::size_t>(NandFlashRowAlign(format, width)) : 0;
    std::uint8_t* dst = out.data();
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* row = SourceRow(source, options, y);
        std::uint8_t bits = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = row[options.reverseX ? width - 1 - x : x];
            const bool black = (c & 0xFFFFFF) == 0;
            bits |= static_cast<std::uint8_t>(black) << (7 - x % 8);
            if (x % 8 == 7 || x == width - 1) {
                *dst++ = bits;
                bits = 0;
            }
        }
        PadRow(dst, padding);
        if (progress) progress(y + 1);
    }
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
