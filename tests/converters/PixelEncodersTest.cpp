/*
 * Checks the pixel encoders against bytes worked out independently of them. A small pixel-by-pixel
 * encoder recomputes the expected output for a grid of widths, formats and options, and the sized,
 * mirrored, padded and strided cases are also pinned by byte values written out by hand, so an
 * error shared by both encoders still shows. Pixels are 32-bit words with red in the lowest byte
 * and alpha in the highest. The helpers hand the encoders a view onto a vector, so that vector has
 * to outlive the call. Output buffers start out filled with 0xAB where it matters that a byte was
 * left unwritten or was written by mistake.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tool/converters/PixelEncoders.h"

namespace pixmodo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The second field is the distance between rows in pixels; passing width there makes the rows lie
// back to back. The result only points into the vector, so the vector must stay alive and
// unresized while the view is in use.
PixelRows RowsOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
    return PixelRows{pixels.data(), width, width, height};
}

Bytes Encode(PixelFormat format, const std::vector<std::uint32_t>& pixels, int width, int height,
             EncodeOptions options = {}) {
    // The buffer gets exactly the size PixelDataSize reports, so a disagreement between that size
    // and the encoder ends in an exception or in leftover 0xAB bytes. The expected bytes in these
    // tests contain no 0xAB, so a skipped byte cannot pass for a real one.
    Bytes out(static_cast<std::size_t>(PixelDataSize(format, width, height, options.nandFlash)),
              0xAB);
    EncodePixels(format, RowsOf(pixels, width, height), options, out);
    return out;
}

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // The shifts bind tighter than the ors, so no brackets are needed: Rgb(0x12, 0x34, 0x56) gives
    // 0x563412. The top byte stays 0, which ARGB4444 reads as alpha 0.
    return r | g << 8 | b << 16;
}

// The encoding written out pixel by pixel from the format definitions, with
// no attempt at speed: the yardstick for the encoders' row loops.
Bytes ReferenceEncode(PixelFormat format, const PixelRows& source, const EncodeOptions& options) {
    const int w = source.width;
    const int h = source.height;
    const bool rgb = options.order == ComponentOrder::RGB;
    Bytes out;
    for (int y = 0; y < h; ++y) {
        // Rows are emitted from the top of the output down; with reverseY and h = 3 the output
        // rows 0, 1, 2 come from source rows 2, 1, 0.
        const int sy = options.reverseY ? h - 1 - y : y;
        const auto pixel = [&](int x) { return source.Row(sy)[options.reverseX ? w - 1 - x : x]; };
        // Remembers where the row began, because the 1-bit padding below sets an absolute size for
        // the vector and needs the start of the row to count from.
        const std::size_t rowStart = out.size();
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = pixel(x);
            const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            const std::uint32_t a = c >> 24;
            std::uint32_t word = 0;
            switch (format) {
                case PixelFormat::R5G6B5:
                    // Integer division drops the low bits: red 0x12, green 0x34 and blue 0x56
                    // become 2, 13 and 10, and in RGB order 2 << 11 | 13 << 5 | 10 is 0x11AA. The
                    // low byte goes out first, so the bytes are AA 11.
                    word = rgb ? (r / 8) << 11 | (g / 4) << 5 | b / 8
                               : (b / 8) << 11 | (g / 4) << 5 | r / 8;
                    out.push_back(static_cast<std::uint8_t>(word));
                    out.push_back(static_cast<std::uint8_t>(word >> 8));
                    break;
                case PixelFormat::Argb4444:
                    // The component order is not consulted here. With alpha 0x80 over the colour
                    // 0x12, 0x34, 0x56 the nibbles are 8, 1, 3, 5, the word is 0x8135 and the
                    // bytes are 35 81.
                    word = (a / 16) << 12 | (r / 16) << 8 | (g / 16) << 4 | b / 16;
                    out.push_back(static_cast<std::uint8_t>(word));
                    out.push_back(static_cast<std::uint8_t>(word >> 8));
                    break;
                case PixelFormat::R8G8B8:
                    // The order names the components from the most significant end, so RGB stores
                    // blue first and BGR stores red first.
                    for (std::uint32_t v : rgb ? std::vector{b, g, r} : std::vector{r, g, b}) {
                        out.push_back(static_cast<std::uint8_t>(v));
                    }
                    break;
                case PixelFormat::BlackWhite:
                    // A fresh zero byte starts at every eighth pixel. When the width is no
                    // multiple of 8, the unused low bits of the last byte therefore stay 0, unlike
                    // the 0xFF padding bytes added after the row.
                    if (x % 8 == 0) out.push_back(0);
                    // The top byte is masked off, so a black pixel counts as black whatever its
                    // alpha; a single 1 in any colour component makes it white.
                    if ((c & 0xFFFFFF) == 0)
                        out.back() |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                    break;
            }
        }
        if (!options.nandFlash) continue;
        if (format == PixelFormat::BlackWhite) {
            // One-bit rows are padded to whole groups of 32 pixels, that is 4 bytes. Width 33 has
            // 5 data bytes and grows to 4 * (1 + 1) = 8; width 32 already fills its 4 bytes and
            // must not gain another group.
            if (w % 32 != 0) out.resize(rowStart + 4 * (w / 32 + 1), 0xFF);
        } else if (w % 4 != 0) {
            // The other formats are padded to a multiple of 4 pixels, not of 4 bytes. Ten R8G8B8
            // pixels lack 2, so 2 * 3 = 6 bytes of 0xFF follow the 30 data bytes.
            const std::size_t pixelBytes = format == PixelFormat::R8G8B8 ? 3 : 2;
            out.resize(out.size() + (4 - w % 4) * pixelBytes, 0xFF);
        }
    }
    return out;
}

TEST(PixelEncoders, EveryFormatAndOptionMatchesThePixelByPixelReference) {
    // Widths about the multiples of 4, 8 and 32 and the loops' block sizes.
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 130};
    const int height = 3;
    for (int width : widths) {
        // Rows lie apart by more than their width, and the last row ends the
        // buffer, so that a read past any row is caught (by ASan at the end).
        const int stride = width + 3;
        // The last row contributes only width pixels, without the gap after it. For width 1 the
        // stride is 4 and the buffer holds 4 * 2 + 1 = 9 pixels.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * (height - 1) + width);
        // The seed depends on the width alone, so a failing case can be repeated exactly. It must
        // not be 0, since the shift-and-xor steps below would then yield nothing but zeros.
        std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(width);
        for (std::uint32_t& p : pixels) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            // About half the pixels black under a random top byte.
            p = (state & 0x100) != 0 ? state & 0xFF000000 : state;
        }
        const PixelRows source{pixels.data(), stride, width, height};
        for (PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::R8G8B8,
                                   PixelFormat::BlackWhite, PixelFormat::Argb4444}) {
            // The four low bits each switch one option, so the 16 values cover every combination
            // of order, mirroring in x and y, and padding.
            for (int bits = 0; bits < 16; ++bits) {
                EncodeOptions options;
                options.order = (bits & 1) != 0 ? ComponentOrder::BGR : ComponentOrder::RGB;
                options.reverseX = (bits & 2) != 0;
                options.reverseY = (bits & 4) != 0;
                options.nandFlash = (bits & 8) != 0;
                SCOPED_TRACE(testing::Message()
                             << "format " << static_cast<int>(format) << " width " << width
                             << " BGR " << (options.order == ComponentOrder::BGR) << " X "
                             << options.reverseX << " Y " << options.reverseY << " nand "
                             << options.nandFlash);
                const Bytes expected = ReferenceEncode(format, source, options);
                // The size is asserted before encoding because the output buffer is built from the
                // reference's length; with differing sizes the byte comparisons would only add
                // noise.
                ASSERT_EQ(static_cast<std::int64_t>(expected.size()),
                          PixelDataSize(format, width, height, options.nandFlash));
                // A larger buffer: the bytes after the picture stay untouched.
                Bytes out(expected.size() + 40, 0xAB);
                EncodePixels(format, source, options, out);
                EXPECT_EQ(Bytes(out.begin(), out.begin() + expected.size()), expected);
                // The 40 spare bytes follow the picture, padding included, so a block loop that
                // writes past its last row changes one of them and is caught here.
                EXPECT_EQ(Bytes(out.begin() + expected.size(), out.end()), Bytes(40, 0xAB));
            }
        }
    }
}

TEST(PixelEncoders, SinglePixelBytesOfEveryFormatAndOrder) {
    struct Case {
        PixelFormat format;
        ComponentOrder order;
        std::uint32_t pixel;
        Bytes expected;
    };
    // Three different components, so that swapping any two of them changes the bytes in every
    // colour format.
    const std::uint32_t colour = Rgb(0x12, 0x34, 0x56);
    // Besides full components, the list holds values at the edges of rounding: 7, 3, 7 lies just
    // below one step of R5G6B5 and must truncate to 0 instead of rounding up. For 1-bit output, a
    // component of 1 must already count as white.
    const std::vector<Case> cases = {
        {PixelFormat::R5G6B5, ComponentOrder::RGB, Rgb(255, 0, 0), {0x00, 0xF8}},
        {PixelFormat::R5G6B5, ComponentOrder::BGR, Rgb(255, 0, 0), {0x1F, 0x00}},
        {PixelFormat::R5G6B5, ComponentOrder::RGB, Rgb(0, 255, 0), {0xE0, 0x07}},
        {PixelFormat::R5G6B5, ComponentOrder::BGR, Rgb(0, 255, 0), {0xE0, 0x07}},
        {PixelFormat::R5G6B5, ComponentOrder::RGB, Rgb(0, 0, 255), {0x1F, 0x00}},
        {PixelFormat::R5G6B5, ComponentOrder::RGB, colour, {0xAA, 0x11}},
        {PixelFormat::R5G6B5, ComponentOrder::BGR, colour, {0xA2, 0x51}},
        {PixelFormat::R5G6B5, ComponentOrder::RGB, Rgb(7, 3, 7), {0x00, 0x00}},
        {PixelFormat::R5G6B5, ComponentOrder::RGB, 0xFFFFFF, {0xFF, 0xFF}},
        {PixelFormat::R8G8B8, ComponentOrder::RGB, colour, {0x56, 0x34, 0x12}},
        {PixelFormat::R8G8B8, ComponentOrder::BGR, colour, {0x12, 0x34, 0x56}},
        {PixelFormat::Argb4444, ComponentOrder::RGB, 0x80000000 | colour, {0x35, 0x81}},
        // The component order does not apply to ARGB4444.
        {PixelFormat::Argb4444, ComponentOrder::BGR, 0x80000000 | colour, {0x35, 0x81}},
        {PixelFormat::Argb4444, ComponentOrder::RGB, 0xFFFFFFFF, {0xFF, 0xFF}},
        {PixelFormat::BlackWhite, ComponentOrder::RGB, 0x000000, {0x80}},
        {PixelFormat::BlackWhite, ComponentOrder::RGB, Rgb(1, 0, 0), {0x00}},
        {PixelFormat::BlackWhite, ComponentOrder::RGB, Rgb(0, 0, 1), {0x00}},
    };
    for (const Case& c : cases) {
        EncodeOptions options;
        options.order = c.order;
        // The one-pixel vector is a temporary that lives until the end of the full expression, so
        // the view made inside Encode stays valid while it is read.
        EXPECT_EQ(Encode(c.format, {c.pixel}, 1, 1, options), c.expected)
            << "format " << static_cast<int>(c.format) << " order " << static_cast<int>(c.order)
            << " pixel " << std::hex << c.pixel;
    }
}

TEST(PixelEncoders, SizesAndRowPaddingWithAndWithoutNandFlash) {
    // The size is the whole picture's, while rowData and rowPad describe a single row; size must
    // equal (rowData + rowPad) * height.
    struct Case {
        PixelFormat format;
        int width, height;
        bool nand;
        std::int64_t size;
        int rowData;  // bytes of pixel data in a row
        int rowPad;   // bytes of 0xFF after them
    };
    // For R5G6B5 at 10 x 10, padding rounds the width up to 12 pixels, giving 12 * 2 * 10 = 240
    // bytes, whereas width 100 is already a multiple of 4 and gains nothing. The empty picture
    // must yield 0 bytes even with padding on.
    const std::vector<Case> cases = {
        {PixelFormat::R5G6B5, 10, 10, false, 200, 20, 0},
        {PixelFormat::R5G6B5, 10, 10, true, 240, 20, 4},
        {PixelFormat::R5G6B5, 100, 50, false, 10000, 200, 0},
        {PixelFormat::R5G6B5, 100, 50, true, 10000, 200, 0},
        {PixelFormat::R5G6B5, 320, 240, false, 0x25800, 640, 0},
        {PixelFormat::Argb4444, 5, 3, true, 48, 10, 6},
        {PixelFormat::R8G8B8, 10, 10, false, 300, 30, 0},
        {PixelFormat::R8G8B8, 10, 10, true, 360, 30, 6},
        {PixelFormat::R8G8B8, 1, 2, true, 24, 3, 9},
        {PixelFormat::BlackWhite, 7, 3, false, 3, 1, 0},
        {PixelFormat::BlackWhite, 33, 2, false, 10, 5, 0},
        {PixelFormat::BlackWhite, 33, 2, true, 16, 5, 3},
        {PixelFormat::BlackWhite, 32, 2, true, 8, 4, 0},
        {PixelFormat::BlackWhite, 1, 1, true, 4, 1, 3},
        {PixelFormat::R5G6B5, 0, 0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << " " << c.width
                                        << "x" << c.height << " nand " << c.nand);
        ASSERT_EQ(PixelDataSize(c.format, c.width, c.height, c.nand), c.size);
        // Mid grey, and for 1-bit rows every other pixel black: no data byte
        // is 0xFF, so the padding is told apart.
        std::vector<std::uint32_t> grey(static_cast<std::size_t>(c.width) * c.height, 0x80808080);
        if (c.format == PixelFormat::BlackWhite) {
            // The alternation runs over the whole picture and not per row, so with an odd width
            // the next row starts with a white pixel. Two neighbours in a row still differ, which
            // keeps every data byte away from 0xFF.
            for (std::size_t i = 0; i < grey.size(); i += 2) grey[i] = 0;
        }
        EncodeOptions options;
        options.nandFlash = c.nand;
        const Bytes out = Encode(c.format, grey, c.width, c.height, options);
        const int rowBytes = c.rowData + c.rowPad;
        // Asserted before the loops index the buffer, since a shorter one would be read past its
        // end.
        ASSERT_EQ(static_cast<std::int64_t>(out.size()), std::int64_t{rowBytes} * c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int i = 0; i < rowBytes; ++i) {
                const std::uint8_t byte = out[static_cast<std::size_t>(y) * rowBytes + i];
                if (i >= c.rowData) {
                    EXPECT_EQ(byte, 0xFF) << "row " << y << " byte " << i;
                } else {
                    EXPECT_NE(byte, 0xFF) << "row " << y << " byte " << i;
                }
            }
        }
    }
}

TEST(PixelEncoders, MirroringPicksSourceColumnsAndRows) {
    // 3 x 2 picture whose red component numbers the pixels 1..6; R8G8B8 "BGR"
    // stores red first, so the first byte of each pixel names its source.
    const std::vector<std::uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    struct Case {
        bool reverseX, reverseY;
        std::vector<int> order;
    };
    // reverseX swaps columns within a row and reverseY swaps whole rows; both together read the
    // picture backwards from 6 to 1.
    const std::vector<Case> cases = {{false, false, {1, 2, 3, 4, 5, 6}},
                                     {true, false, {3, 2, 1, 6, 5, 4}},
                                     {false, true, {4, 5, 6, 1, 2, 3}},
                                     {true, true, {6, 5, 4, 3, 2, 1}}};
    for (const Case& c : cases) {
        EncodeOptions options;
        options.order = ComponentOrder::BGR;
        options.reverseX = c.reverseX;
        options.reverseY = c.reverseY;
        const Bytes out = Encode(PixelFormat::R8G8B8, pixels, 3, 2, options);
        std::vector<int> seen;
        // Steps by 3 because no padding is asked for: 6 pixels take 18 bytes, and bytes 0, 3, 6
        // and so on are the red ones.
        for (std::size_t i = 0; i < out.size(); i += 3) seen.push_back(out[i]);
        EXPECT_EQ(seen, c.order) << "x " << c.reverseX << " y " << c.reverseY;
    }
}

TEST(PixelEncoders, BlackWhitePacksLeftmostPixelInTopBit) {
    // 10 x 2: row 0 black at columns 0, 7, 8 and 9; row 1 black at column 1.
    std::vector<std::uint32_t> pixels(20, 0xFFFFFF);
    for (int x : {0, 7, 8, 9}) pixels[x] = 0;
    pixels[10 + 1] = 0;
    // Columns 0 and 7 set 0x80 and 0x01 of the first byte, columns 8 and 9 set 0x80 and 0x40 of
    // the second. Row 1 begins in a byte of its own, where column 1 is 0x40.
    EXPECT_EQ(Encode(PixelFormat::BlackWhite, pixels, 10, 2), (Bytes{0x81, 0xC0, 0x40, 0x00}));

    EncodeOptions mirrored;
    mirrored.reverseX = true;
    // Mirroring moves the pixels, not the bits of finished bytes: columns 9, 8, 7 become 0, 1, 2
    // and give 0xE0, and column 0 becomes 9, bit 0x40 of the second byte. The six unused bits stay
    // at the end of the row.
    EXPECT_EQ(Encode(PixelFormat::BlackWhite, pixels, 10, 2, mirrored),
              (Bytes{0xE0, 0x40, 0x00, 0x80}));

    EncodeOptions nand;
    nand.nandFlash = true;
    EXPECT_EQ(Encode(PixelFormat::BlackWhite, pixels, 10, 2, nand),
              (Bytes{0x81, 0xC0, 0xFF, 0xFF, 0x40, 0x00, 0xFF, 0xFF}));
}

TEST(PixelEncoders, ReportsEveryRowAndRefusesASmallBuffer) {
    const std::vector<std::uint32_t> pixels(4 * 3, 0);
    std::vector<int> rows;
    Bytes out(24);
    // The callback gets the number of rows finished so far, starting at 1. The 24 bytes are
    // exactly 4 * 3 pixels of 2 bytes.
    EncodeR5G6B5(RowsOf(pixels, 4, 3), {}, out, [&](int done) { rows.push_back(done); });
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));

    for (PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::R8G8B8, PixelFormat::BlackWhite,
                               PixelFormat::Argb4444}) {
        EncodeOptions nand;
        nand.nandFlash = true;
        // One byte less than the padded size. For R5G6B5 that is 23, which would still hold the 18
        // bytes of bare pixel data, so the size check has to count the padding as well.
        Bytes small(static_cast<std::size_t>(PixelDataSize(format, 3, 3, true) - 1));
        const std::vector<std::uint32_t> nine(9, 0);
        EXPECT_THROW(EncodePixels(format, RowsOf(nine, 3, 3), nand, small), std::length_error);
    }
}

TEST(PixelEncoders, ReadsRowsThroughTheStride) {
    // Two rows of 2 pixels inside rows of 3 (the third pixel is never read).
    const std::vector<std::uint32_t> pixels = {Rgb(255, 0, 0), Rgb(0, 255, 0), 0xDEAD,
                                               Rgb(0, 0, 255), 0xFFFFFF,       0xBEEF};
    Bytes out(8);
    // The stride is 3 while the width is 2. An encoder stepping by the width would start its
    // second row at 0xDEAD instead of at the blue pixel.
    EncodeR5G6B5(PixelRows{pixels.data(), 3, 2, 2}, {}, out);
    EXPECT_EQ(out, (Bytes{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace pixmodo
