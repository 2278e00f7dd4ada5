// Packing of glyph cells drawn by the tests pixel by pixel, and the byte
// dump of the test buttons.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Exceptions.h"
#include "tool/converters/GlyphPacking.h"

namespace pixmodo {
namespace {

using Bytes = std::vector<std::uint8_t>;

platform::TBitmap Cell(int width, int height) { return platform::TBitmap(width, height); }

Bytes Pack(const platform::TBitmap& glyph, int limit) {
    Bytes out(static_cast<std::size_t>(GlyphByteCount(glyph.Width(), glyph.Height())), 0xEE);
    PackGlyphBits(glyph, limit, out);
    return out;
}

TEST(GlyphPacking, SizeIsRowsTimesWholeBytesOfTheWidth) {
    struct Case {
        int width, height;
        std::int64_t bytes;
    };
    for (const Case& c : std::vector<Case>{
             {16, 16, 32}, {12, 16, 16}, {7, 16, 0}, {24, 16, 48}, {300, 2, 74}, {16, 0, 0}}) {
        EXPECT_EQ(GlyphByteCount(c.width, c.height), c.bytes) << c.width << "x" << c.height;
    }
}

TEST(GlyphPacking, LeftmostPixelIsBitSevenAndRowsFollowTopFirst) {
    platform::TBitmap glyph = Cell(16, 2);
    glyph.SetPixel(0, 0, 0);   // row 0, byte 0, bit 7
    glyph.SetPixel(9, 0, 0);   // row 0, byte 1, bit 6
    glyph.SetPixel(7, 1, 0);   // row 1, byte 0, bit 0
    glyph.SetPixel(15, 1, 0);  // row 1, byte 1, bit 0
    EXPECT_EQ(Pack(glyph, 200), (Bytes{0x80, 0x40, 0x01, 0x01}));
}

TEST(GlyphPacking, InkIsARedComponentBelowTheLimit) {
    platform::TBitmap glyph = Cell(8, 1);
    glyph.SetPixel(0, 0, 0xC7C7C7);  // 199 < 200: ink
    glyph.SetPixel(1, 0, 0xC8C8C8);  // equal to the limit: no ink
    glyph.SetPixel(2, 0, 0xFFFF00);  // red 0, green and blue full: ink
    glyph.SetPixel(3, 0, 0x0000FF);  // red 255, the rest 0: no ink
    EXPECT_EQ(Pack(glyph, 200), (Bytes{0xA0}));
    // A limit of 0 marks nothing, one above 255 marks everything.
    EXPECT_EQ(Pack(glyph, 0), (Bytes{0x00}));
    EXPECT_EQ(Pack(glyph, 256), (Bytes{0xFF}));
}

TEST(GlyphPacking, ColumnsPastTheLastWholeByteAreDropped) {
    platform::TBitmap glyph = Cell(12, 2);
    for (int x = 8; x < 12; ++x) glyph.SetPixel(x, 0, 0);  // only dropped columns inked
    glyph.SetPixel(3, 1, 0);
    EXPECT_EQ(Pack(glyph, 200), (Bytes{0x00, 0x10}));
    EXPECT_TRUE(Pack(Cell(7, 5), 256).empty());
}

TEST(GlyphPacking, RefusesABufferShorterThanTheGlyph) {
    const platform::TBitmap glyph = Cell(16, 16);
    Bytes shortBuffer(31);
    EXPECT_THROW(PackGlyphBits(glyph, 200, shortBuffer), platform::Exception);
}

TEST(GlyphPacking, DumpWritesEightEntriesALine) {
    Bytes bytes(32, 0);
    bytes[0] = 0xAB;
    bytes[31] = 0x0F;
    const std::u16string line = u"0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \r\n";
    const std::u16string dump = GlyphDumpText(bytes);
    EXPECT_EQ(dump, u"0xAB" + line.substr(4) + line + line +
                        u"0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, \r\n");
    EXPECT_EQ(GlyphDumpText(Bytes{0x01, 0xFE}), u"0x01, 0xFE, ");
    EXPECT_EQ(GlyphDumpText(Bytes{}), u"");
}

}  // namespace
}  // namespace pixmodo
