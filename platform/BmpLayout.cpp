// The layout of a BMP file: which header form it has, where its rows are and
// whether they are all there; and the run-length forms decoded here, so that
// pixels a run-length stream skips get a defined colour.
//
// Every size is computed in 64-bit unsigned arithmetic from fields that are
// at most 32 bits wide, and the pixel count is bounded before any product
// that could overflow is formed.
#include "platform/BmpLayout.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace platform::picture_decoders {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;
constexpr std::uint64_t kFileHeaderBytes = 14;

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool BitCountFits(std::uint32_t bits, std::uint32_t compression) {
    switch (compression) {
        case kBiRgb:
            return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kBiRle8:
            return bits == 8;
        case kBiRle4:
            return bits == 4;
        case kBiBitFields:
        case kBiAlphaBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

}  // namespace

bool ParseBmpLayout(const std::uint8_t* data, std::size_t size, BmpLayout& layout) {
    if (size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint64_t headerSize = Le32(data + 14);
    std::uint64_t paletteEntryBytes = 4;
    std::uint64_t maskBytes = 0;
    std::int64_t height = 0;
    if (headerSize == 12) {
        // The OS/2 form: 16-bit sizes, 3-byte palette entries, no compression.
        if (size < kFileHeaderBytes + 12) return false;
        layout.width = Le16(data + 18);
        height = Le16(data + 20);
        layout.bits = Le16(data + 24);
        layout.compression = kBiRgb;
        paletteEntryBytes = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (size < kFileHeaderBytes + 40) return false;
        layout.width = static_cast<std::int32_t>(Le32(data + 18));
        height = static_cast<std::int32_t>(Le32(data + 22));
        layout.bits = Le16(data + 28);
        layout.compression = Le32(data + 30);
        layout.coloursUsed = Le32(data + 46);
        // The 40-byte form keeps its bit masks after the header.
        if (headerSize == 40 && layout.compression == kBiBitFields) maskBytes = 12;
        if (headerSize == 40 && layout.compression == kBiAlphaBitFields) maskBytes = 16;
    } else {
        return false;
    }
    if (!BitCountFits(layout.bits, layout.compression)) return false;
    if (layout.width <= 0 || height == 0) return false;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    // Run-length data are stored bottom up only.
    if (layout.topDown && (layout.compression == kBiRle8 || layout.compression == kBiRle4))
        return false;

    if (layout.bits <= 8) {
        const std::uint64_t full = std::uint64_t{1} << layout.bits;
        layout.paletteCount =
            layout.coloursUsed == 0 ? full : std::min<std::uint64_t>(layout.coloursUsed, full);
    }
    layout.paletteStart = kFileHeaderBytes + headerSize + maskBytes;
    layout.paletteEntryBytes = paletteEntryBytes;
    // The rows start at the offset the file header gives, or right after
    // the palette where the offset points inside the headers.
    const std::uint64_t afterPalette =
        layout.paletteStart + layout.paletteCount * layout.paletteEntryBytes;
    layout.dataStart = std::max<std::uint64_t>(Le32(data + 10), afterPalette);
    if (afterPalette > size) return false;
    return true;
}

bool BmpRowsComplete(const BmpLayout& layout, std::size_t size) {
    // Within the pixel limit both factors are small enough for 64 bits.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(layout.width) * layout.bits + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(layout.height);
    return layout.dataStart <= size && stride * rows <= size - layout.dataStart;
}

TBitmap DecodeRunLengthBmp(const std::uint8_t* data, std::size_t size, const BmpLayout& layout) {
    // The palette; entries past its end read as black.
    std::uint32_t palette[256] = {};
    for (std::uint64_t i = 0; i < layout.paletteCount; ++i) {
        const std::uint8_t* entry = data + layout.paletteStart + i * layout.paletteEntryBytes;
        palette[i] =
            std::uint32_t{entry[2]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[0]} << 16;
    }
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    // Pixels the stream skips (by a jump or by ending early) take the
    // colour of palette entry 0.
    TBitmap bitmap(width, height);
    bitmap.Fill(palette[0]);
    const bool four = layout.compression == kBiRle4;

    std::uint64_t at = layout.dataStart;
    const auto have = [&](std::uint64_t n) { return at <= size && n <= size - at; };
    long long x = 0;
    long long row = 0;  // counted from the bottom
    const auto put = [&](std::uint32_t index) {
        if (x < width && row < height)
            bitmap.ScanLine(height - 1 - static_cast<int>(row))[x] = palette[index];
        ++x;
    };
    for (;;) {
        if (row >= height) return bitmap;
        if (!have(2)) {
            // The stream ended without its end code: complete only when the
            // last row is filled.
            if (row == height - 1 && x >= width) return bitmap;
            throw Exception(U("Bitmap rows missing"));
        }
        const std::uint32_t count = data[at];
        const std::uint32_t value = data[at + 1];
        at += 2;
        if (count > 0) {
            // A run of one index (RLE8) or of two alternating indices (RLE4).
            for (std::uint32_t i = 0; i < count; ++i)
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            return bitmap;
        } else if (value == 2) {  // jump right and up
            if (!have(2)) throw Exception(U("Bitmap rows missing"));
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {  // `value` indices stored as they are, padded to 16 bits
            const std::uint64_t bytes = four ? (value + 1) / 2 : value;
            const std::uint64_t padded = (bytes + 1) / 2 * 2;
            if (!have(padded)) throw Exception(U("Bitmap rows missing"));
            for (std::uint32_t i = 0; i < value; ++i) {
                const std::uint8_t byte = data[at + (four ? i / 2 : i)];
                put(four ? ((i % 2 == 0) ? byte >> 4 : byte & 0x0F) : byte);
            }
            at += padded;
        }
    }
}

}  // namespace platform::picture_decoders
