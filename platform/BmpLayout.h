// Where a BMP file keeps its palette and rows, for every header form (the
// 12-byte OS/2 header and the 40- to 124-byte Windows headers), and the
// run-length forms RLE4 and RLE8 decoded into a bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

namespace platform::picture_decoders {

struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // the number of rows, whichever way they run
    bool topDown = false;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint64_t paletteStart = 0;
    std::uint64_t paletteCount = 0;
    std::uint64_t paletteEntryBytes = 4;
    std::uint64_t dataStart = 0;

    bool RunLength() const { return compression == 1 || compression == 2; }
};

// Reads the headers. False for data that are no BMP, a header form, bit
// count or compression no decoder here reads, an empty size, or a palette
// that runs past the end of the data.
bool ParseBmpLayout(const std::uint8_t* data, std::size_t size, BmpLayout& layout);

// Whether uncompressed rows are all within the data.
bool BmpRowsComplete(const BmpLayout& layout, std::size_t size);

// Decodes RLE4 or RLE8 data; pixels the stream skips take palette entry 0.
// Throws platform::Exception when the data end before the last row is
// reached. The size must have been checked against the pixel limit.
TBitmap DecodeRunLengthBmp(const std::uint8_t* data, std::size_t size, const BmpLayout& layout);

}  // namespace platform::picture_decoders
