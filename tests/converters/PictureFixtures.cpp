/*
 * Assembles PNG, BMP and JPEG files in memory as byte vectors. Small helpers append integers,
 * chunks, segments and bits to the end of a vector, so the order of calls is the order of bytes in
 * the file. A PNG goes from signature and header through its data chunk to the end chunk, and a
 * BMP from header to rows. JPEGs are either coded by hand, block by block, or made by libjpeg
 * through one routine that takes callbacks for settings and pixels. Results are returned by value,
 * and further functions move them to and from disk.
 */
#include "PictureFixtures.h"

#include <unistd.h>
#include <zlib.h>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pixmodo::testing {

namespace {

void PutBig32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Low byte first, and bits above `bytes` are dropped: 0x12345 with 2 bytes gives 45 23.
void PutLittle(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Bitwise CRC-32 as PNG uses it. `from` lets PutChunk leave out everything written before the
// chunk's type.
std::uint32_t Crc32(const Bytes& data, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in just when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// Reducing at every step keeps both sums below 65521, so each fits its 16-bit half of the result.
// The single byte 1 gives a = 2, b = 2 and so 0x00020002; empty data gives 1.
std::uint32_t Adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// `type` must point to at least four characters; exactly four are copied.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so the position after the length is
    // kept.
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(png, typeAt));
}

// zlib stream of stored (uncompressed) blocks.
Bytes StoredZlib(const Bytes& raw) {
    // Deflate with a 32 KB window. Read as one big-endian number the two bytes must be a multiple
    // of 31: 0x7801 = 30721 = 31 * 991.
    Bytes z = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs once even for empty input, because a stream needs a final block. 70000 bytes
    // become blocks of 65535 and 4465, the first being the most a 16-bit length can state.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        // The block header is three bits, the final flag and type 00. A stored block then skips to
        // the next byte boundary, so a whole byte of 1 or 0 serves.
        z.push_back(last ? 1 : 0);
        PutLittle(z, static_cast<std::uint32_t>(length), 2);
        // The length is repeated as its one's complement for the decoder to compare: 17 is written
        // as 11 00 EE FF.
        PutLittle(z, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The checksum is of the uncompressed bytes and big-endian, unlike the block lengths.
    PutBig32(z, Adler32(raw));
    return z;
}

// The size goes into the header without any check against pixel data, which is what lets
// PngClaimingSize use it.
Bytes PngStart(int width, int height, int colourType) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, the colour type, then compression, filter and interlace methods, all 0.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    PutChunk(png, "IHDR", header);
    return png;
}

Bytes BmpHeader(int width, int height) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15, and (15 + 3) / 4 * 4 = 16. The
    // arithmetic is unsigned, so huge claimed sizes wrap around modulo 2^32.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);
    Bytes bmp = {'B', 'M'};
    PutLittle(bmp, 54 + dataBytes, 4);
    PutLittle(bmp, 0, 4);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    PutLittle(bmp, 54, 4);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, static_cast<std::uint32_t>(width), 4);
    // A positive height means the bottom row is stored first, the order BmpFile writes.
    PutLittle(bmp, static_cast<std::uint32_t>(height), 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 24, 2);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, dataBytes, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 0, 4);
    return bmp;
}

// Writes Huffman-coded bits, most significant first, with the 0xFF 0x00
// stuffing of JPEG entropy data.
class BitWriter {
  public:
    // Keeps a reference, so `out` must outlive the writer.
    explicit BitWriter(Bytes& out) : out_(out) {}
    // Writes the low `count` bits and ignores higher ones, which lets callers pass a negative
    // number cast to unsigned. A count of 0 writes nothing.
    void Put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    // Fills the last byte with 1 bits, as JPEG wants before a marker. Without this call up to
    // seven pending bits would be lost; on a byte boundary it adds nothing.
    void Finish() {
        while (filled_ != 0) Put(1, 1);
    }

  private:
    void Flush() {
        out_.push_back(byte_);
        // A bare 0xFF would be read as the start of a marker.
        if (byte_ == 0xFF) out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    std::uint8_t byte_ = 0;
    // Bits held in byte_, 0 to 7 between calls.
    int filled_ = 0;
};

// The big-endian length counts its own two bytes but not the marker: a 14-byte body gives 00 10.
// It has 16 bits, so a body may have at most 65533 bytes.
void PutSegment(Bytes& jpeg, std::uint8_t marker, const Bytes& body) {
    jpeg.push_back(0xFF);
    jpeg.push_back(marker);
    jpeg.push_back(static_cast<std::uint8_t>((body.size() + 2) >> 8));
    jpeg.push_back(static_cast<std::uint8_t>(body.size() + 2));
    jpeg.insert(jpeg.end(), body.begin(), body.end());
}

}  // namespace

// Pixels are in row order from the top left. Too few make at() throw std::out_of_range; extra ones
// are ignored.
Bytes PngFile(int width, int height, const std::vector<Rgba>& pixels, bool withAlpha) {
    // The colour type must agree with the bytes per pixel pushed below, 4 for type 6 and 3 for
    // type 2.
    Bytes png = PngStart(width, height, withAlpha ? 6 : 2);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels.at(static_cast<std::size_t>(y) * width + x);
            raw.insert(raw.end(), {p.r, p.g, p.b});
            if (withAlpha) raw.push_back(p.a);
        }
    }
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}

Bytes PngClaimingSize(int width, int height) {
    Bytes png = PngStart(width, height, 6);
    // Whatever size is claimed, the data inflates to 17 bytes: a filter byte and four RGBA pixels.
    PutChunk(png, "IDAT", StoredZlib(Bytes(17, 0)));
    PutChunk(png, "IEND", {});
    return png;
}

Bytes BmpFile(int width, int height, const std::vector<Rgba>& pixels) {
    Bytes bmp = BmpHeader(width, height);
    for (int y = height - 1; y >= 0; --y) {
        // Padding is counted per row, not from the vector's size, because the 54-byte header is
        // itself no multiple of 4. At width 5 one zero follows the 15 bytes, matching rowBytes in
        // BmpHeader.
        int written = 0;
        for (int x = 0; x < width; ++x, written += 3) {
            const Rgba& p = pixels.at(static_cast<std::size_t>(y) * width + x);
            bmp.insert(bmp.end(), {p.b, p.g, p.r});
        }
        while (written % 4 != 0) bmp.push_back(0), ++written;
    }
    return bmp;
}

Bytes BmpClaimingSize(int width, int height) {
    Bytes bmp = BmpHeader(width, height);
    // Twelve bytes are four 24-bit pixels.
    bmp.insert(bmp.end(), 12, 0x55);
    return bmp;
}

// The first row sets the width, so all rows need its length; an empty `levels` throws from at().
// Levels are expected in 0..255: differences then stay within 2040 and fit category 11, the last
// in the tables.
Bytes GreyJpegFile(const std::vector<std::vector<int>>& levels) {
    const int blockRows = static_cast<int>(levels.size());
    const int blockColumns = static_cast<int>(levels.at(0).size());
    Bytes jpeg = {0xFF, 0xD8};
    PutSegment(jpeg, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // 8-bit entries, table 0.
    Bytes quant = {0x00};
    quant.insert(quant.end(), 64, 1);
    PutSegment(jpeg, 0xDB, quant);
    const int width = blockColumns * 8, height = blockRows * 8;
    PutSegment(
        jpeg, 0xC0,
        {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
         static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1, 0x11, 0});
    // The usual luminance DC table (categories 0..11) and an AC table that
    // holds only the end-of-block symbol, coded as a single 0 bit.
    Bytes dc = {0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint8_t s = 0; s <= 11; ++s) dc.push_back(s);
    PutSegment(jpeg, 0xC4, dc);
    PutSegment(jpeg, 0xC4, {0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
    PutSegment(jpeg, 0xDA, {1, 1, 0x00, 0, 63, 0});

    // Codes of the DC table above, by category.
    static constexpr std::array<std::pair<std::uint32_t, int>, 12> kDcCodes{{{0b00, 2},
                                                                             {0b010, 3},
                                                                             {0b011, 3},
                                                                             {0b100, 3},
                                                                             {0b101, 3},
                                                                             {0b110, 3},
                                                                             {0b1110, 4},
                                                                             {0b11110, 5},
                                                                             {0b111110, 6},
                                                                             {0b1111110, 7},
                                                                             {0b11111110, 8},
                                                                             {0b111111110, 9}}};
    // Entropy data has no length field, so it is appended straight after the scan header and runs
    // until the next marker.
    BitWriter bits(jpeg);
    // DC values are coded as differences from the block before, carried on from one row to the
    // next since there are no restart markers.
    int previous = 0;
    for (const std::vector<int>& row : levels) {
        for (int level : row) {
            // For a flat block the DC coefficient is 8 times the level shifted by 128: level 200
            // gives 8 * 72 = 576, and the decoder gets 576 / 8 + 128 = 200.
            const int dcValue = 8 * (level - 128);
            const int diff = dcValue - previous;
            previous = dcValue;
            // The category is the bit length of the difference: 576 needs 10 bits, 0 needs none.
            int category = 0;
            while ((std::abs(diff) >> category) != 0) ++category;
            bits.Put(kDcCodes.at(static_cast<std::size_t>(category)).first,
                     kDcCodes.at(static_cast<std::size_t>(category)).second);
            // Negative differences are stored with a leading 0 bit: -5 has category 3 and becomes
            // -5 + 8 - 1 = 2, written 010.
            const int extra = diff >= 0 ? diff : diff + (1 << category) - 1;
            bits.Put(static_cast<std::uint32_t>(extra), category);
            bits.Put(0, 1);  // end of block
        }
    }
    bits.Finish();
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

Bytes PngWithInflatingText(Rgba colour, int chunks, std::size_t inflatedBytes) {
    Bytes png = PngStart(1, 1, 2);
    // keyword "Comment", its terminator, compression method 0, the data
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const Bytes raw(inflatedBytes, 'a');
    // compressBound gives the worst case, so the buffer is large enough. compress2 then replaces
    // packedSize with the size really used.
    uLongf packedSize = compressBound(raw.size());
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    text.insert(text.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    for (int i = 0; i < chunks; ++i) PutChunk(png, "zTXt", text);
    // Filter byte 0 and the single RGB pixel; alpha is left out.
    PutChunk(png, "IDAT", StoredZlib({0, colour.r, colour.g, colour.b}));
    PutChunk(png, "IEND", {});
    return png;
}

Bytes Png16(int width, int height, std::uint16_t r, std::uint16_t g, std::uint16_t b,
            std::uint16_t a) {
    // PngStart is not used here because it fixes the bit depth at 8.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {16, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    // One row, its filter byte first, is built once and repeated for the whole height. Samples are
    // big-endian.
    Bytes row = {0};
    for (int x = 0; x < width; ++x)
        for (std::uint16_t v : {r, g, b, a})
            row.insert(row.end(),
                       {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    Bytes raw;
    for (int y = 0; y < height; ++y) raw.insert(raw.end(), row.begin(), row.end());
    uLongf packedSize = compressBound(raw.size());
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    // Cuts off the unused end of the buffer, which would otherwise go into the chunk.
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

namespace {

// Compresses width x height pixels, sample(x, y) giving the bytes R, G, B of
// a pixel, with libjpeg's defaults changed by setUp.
template <typename SetUp, typename Sample>
Bytes CompressedJpeg(int width, int height, SetUp setUp, Sample sample) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself, and the caller has to
    // free it.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; setUp follows, or its
    // changes would be overwritten.
    jpeg_set_defaults(&info);
    setUp(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline. Samples are asked for row by row, left to
    // right, an order PhotoJpeg's noise relies on.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const std::array<JSAMPLE, 3> rgb = sample(x, static_cast<int>(info.next_scanline));
            std::copy(rgb.begin(), rgb.end(), row.begin() + static_cast<std::ptrdiff_t>(x) * 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // `out` and `outSize` are final only after jpeg_finish_compress. The bytes are copied before
    // the buffer is freed, which jpeg_destroy_compress does not do.
    Bytes jpeg(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return jpeg;
}

}  // namespace

Bytes ProgressiveJpeg(int width, int height, bool manyScans) {
    // Declared outside the lambda because libjpeg keeps a pointer to the entries until compression
    // ends.
    std::vector<jpeg_scan_info> scans;
    const auto setUp = [&](jpeg_compress_struct& info) {
        if (!manyScans) {
            jpeg_simple_progression(&info);
            return;
        }
        // The DC coefficients in one scan; then, for each component and AC
        // coefficient alone, a first scan of its top bits and one
        // refinement scan for each lower bit.
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        // One first scan and ten refinements for each of 3 * 63 coefficients, plus the DC scan,
        // make 1 + 189 * 11 = 2080 scans.
        constexpr int kTopBit = 10;
        for (int component = 0; component < 3; ++component)
            for (int k = 1; k < 64; ++k) {
                scans.push_back({1, {component, 0, 0, 0}, k, k, 0, kTopBit});
                // Each refinement must begin at the bit where the previous scan stopped: 10 to 9,
                // then 9 to 8, down to 1 to 0.
                for (int bit = kTopBit; bit > 0; --bit)
                    scans.push_back({1, {component, 0, 0, 0}, k, k, bit, bit - 1});
            }
        // Taken after the last push_back, since growth can move the entries.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    };
    // One flat colour: every AC scan is a single run of empty blocks, so the
    // file stays small however many scans it has.
    return CompressedJpeg(width, height, setUp, [](int, int) {
        return std::array<JSAMPLE, 3>{60, 110, 160};
    });
}

Bytes PhotoJpeg(int width, int height, JpegLayout layout, JpegCoding coding) {
    // One sequential scan for each component.
    const jpeg_scan_info kComponentScans[] = {
        {1, {0, 0, 0, 0}, 0, 63, 0, 0},
        {1, {1, 0, 0, 0}, 0, 63, 0, 0},
        {1, {2, 0, 0, 0}, 0, 63, 0, 0},
    };
    const auto setUp = [&](jpeg_compress_struct& info) {
        info.arith_code = coding == JpegCoding::Arithmetic ? TRUE : FALSE;
        switch (layout) {
            case JpegLayout::Baseline:
                break;
            case JpegLayout::BaselineWithRestarts:
                info.restart_in_rows = 1;
                break;
            case JpegLayout::Progressive:
                jpeg_simple_progression(&info);
                break;
            case JpegLayout::ScanPerComponent:
                info.scan_info = kComponentScans;
                info.num_scans = 3;
                break;
        }
    };
    // A fixed start makes the samples the same on each call, whatever the layout or coding.
    std::uint32_t noise = 7;
    return CompressedJpeg(width, height, setUp, [&](int x, int y) {
        std::array<JSAMPLE, 3> rgb{};
        for (int c = 0; c < 3; ++c) {
            // The generator wraps modulo 2^32, and its top six bits add 0 to 63 to the gradient.
            // The first sample, x = y = c = 0, is 1025555898 >> 26 = 15. Each channel has its own
            // slopes, and sums above 255 wrap.
            noise = noise * 1664525u + 1013904223u;
            rgb[static_cast<std::size_t>(c)] = static_cast<JSAMPLE>(
                (x * (c + 3) + y * (5 - c) + static_cast<int>(noise >> 26)) & 0xFF);
        }
        return rgb;
    });
}

namespace {

// File header and the start of an info header of `infoSize` bytes.
Bytes BmpStart(std::uint32_t fileSize, std::uint32_t dataOffset) {
    // Writes the 14 bytes of the file header; the caller appends the info header, starting with
    // its size field.
    Bytes bmp = {'B', 'M'};
    PutLittle(bmp, fileSize, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, dataOffset, 4);
    return bmp;
}

// Palette entries black and red, 4 bytes each (3 for the OS/2 form), then
// black ones up to `entries`.
void PutRedPalette(Bytes& bmp, bool os2, int entries) {
    const std::size_t entryBytes = os2 ? 3 : 4;
    const std::size_t start = bmp.size();
    bmp.insert(bmp.end(), entryBytes * static_cast<std::size_t>(entries), 0);
    // Entries are stored blue, green, red, so byte 2 of entry 1 is its red. `entries` must be at
    // least 2 for that byte to exist.
    bmp[start + entryBytes + 2] = 255;
}

}  // namespace

Bytes Os2Bmp8(int width, int height, int rows) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 3) / 4 * 4;
    // The OS/2 form always has the full palette.
    const std::uint32_t offset = 14 + 12 + 256 * 3;
    // The size counts all `height` rows even when fewer are written.
    Bytes bmp = BmpStart(offset + stride * static_cast<std::uint32_t>(height), offset);
    PutLittle(bmp, 12, 4);
    // This header holds width and height in 16 bits each, so neither may exceed 65535.
    PutLittle(bmp, static_cast<std::uint32_t>(width), 2);
    PutLittle(bmp, static_cast<std::uint32_t>(height), 2);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 8, 2);
    PutRedPalette(bmp, true, 256);
    for (int y = 0; y < rows; ++y) {
        bmp.insert(bmp.end(), static_cast<std::size_t>(width), 1);
        bmp.insert(bmp.end(), stride - static_cast<std::uint32_t>(width), 0);
    }
    return bmp;
}

// The run length is a single byte, so width must be 1 to 255; a 0 there would start an escape
// code. Width 5 gives 05 01 for the run and 00 00 for the end of line. The data is built first
// because the headers state its size.
Bytes Rle8Bmp(int width, int height, int rows) {
    Bytes data;
    for (int y = 0; y < rows; ++y)
        data.insert(data.end(), {static_cast<std::uint8_t>(width), 1, 0, 0});
    if (rows == height) data.insert(data.end(), {0, 1});
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    Bytes bmp = BmpStart(offset + static_cast<std::uint32_t>(data.size()), offset);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, static_cast<std::uint32_t>(width), 4);
    PutLittle(bmp, static_cast<std::uint32_t>(height), 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 8, 2);
    PutLittle(bmp, 1, 4);  // RLE8
    PutLittle(bmp, static_cast<std::uint32_t>(data.size()), 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2, 4);  // colours used
    PutLittle(bmp, 0, 4);
    PutRedPalette(bmp, false, 2);
    bmp.insert(bmp.end(), data.begin(), data.end());
    return bmp;
}

Bytes BmpOverflowingHeader() {
    Bytes bmp = {'X', 'Y'};
    PutLittle(bmp, 34, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 0xFFFFFFFF, 4);  // data offset
    PutLittle(bmp, 40, 4);
    // The largest positive signed 32-bit value, so width times height does not fit 32 bits, and
    // multiplied by the bit count not even 64.
    PutLittle(bmp, 0x7FFFFFFF, 4);  // width
    PutLittle(bmp, 0x7FFFFFFF, 4);  // height
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 0xFFFF, 2);  // bits a pixel
    return bmp;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty result, not an exception.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pixmodo-conv-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and `pattern` then holds
    // the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // folder then stays behind.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace pixmodo::testing
