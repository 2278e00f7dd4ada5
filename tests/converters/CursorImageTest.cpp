// Packing the cursor, its listing and reading the listing back.
#include <gtest/gtest.h>

#include "tool/converters/CursorImage.h"

namespace pixmodo::cursor {
namespace {

// Checks the 256-byte cursor image: cells packed as 2-bit codes, colours turned into codes through
// a palette, and the bytes written as a hex listing and read back. The image holds 32 rows of 8
// bytes, four cells to a byte. kPalette serves the colour tests, its entries standing for codes 0
// to 3 in order, while Filled builds uniform images that are compared whole or altered byte by
// byte first.
const CursorPalette kPalette{0x0000FF, 0x808000, 0xFFFFFF, 0x000000};

CursorImage Filled(std::uint8_t byte) {
    CursorImage image;
    image.fill(byte);
    return image;
}

TEST(CursorImage, PacksFourCellsAByteLeftmostInTheTopBits) {
    EXPECT_EQ(PackCursor([](int, int) { return 2; }), Filled(0xAA));

    // Colour 0 at (0, 0), inverse at (31, 31), colour 1 at (5, 1).
    const CursorImage image = PackCursor([](int c, int r) {
        // The corner cells pin down both ends of the array: (0, 0) turns 10101010 into 00101010 =
        // 0x2A in byte 0, and (31, 31) turns it into 10101011 = 0xAB in byte 255.
        if (c == 0 && r == 0) return 0;
        if (c == 31 && r == 31) return 3;
        if (c == 5 && r == 1) return 1;
        return 2;
    });
    CursorImage expected = Filled(0xAA);
    expected[0] = 0x2A;
    expected[255] = 0xAB;
    expected[9] = 0x9A;  // row 1, byte 1: codes 2, 1, 2, 2
    EXPECT_EQ(image, expected);
    EXPECT_EQ(CursorCodeAt(image, 0, 0), 0);
    EXPECT_EQ(CursorCodeAt(image, 5, 1), 1);
    EXPECT_EQ(CursorCodeAt(image, 31, 31), 3);
    EXPECT_EQ(CursorCodeAt(image, 30, 31), 2);
}

TEST(CursorImage, ColoursMapToCodes) {
    EXPECT_EQ(CursorCodeOf(0x0000FF, kPalette), 0);
    EXPECT_EQ(CursorCodeOf(0x808000, kPalette), 1);
    EXPECT_EQ(CursorCodeOf(0xFFFFFF, kPalette), 2);
    EXPECT_EQ(CursorCodeOf(0x000000, kPalette), 3);
    EXPECT_EQ(CursorCodeOf(0x777777, kPalette), 2);  // the grid's grey, any other colour
    // An inverse colour equal to the background counts as the background.
    EXPECT_EQ(CursorCodeOf(0x123456, CursorPalette{1, 2, 0x123456, 0x123456}), 2);
    // The round trip needs four different palette colours; with the palette just above, code 3
    // would come back as 2.
    for (int code = 0; code < 4; ++code) {
        EXPECT_EQ(CursorCodeOf(CursorColourOf(code, kPalette), kPalette), code);
    }
}

TEST(CursorImage, ListingHasSixteenLinesOfSixteenItems) {
    CursorImage image{};
    // Each byte equals its own index, so a swapped or missing item would show in the listing.
    for (int i = 0; i < kCursorImageSize; ++i)
        image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::vector<std::string> lines = CursorListing(image);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0],
              "0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C,0x0D,0x0E,0x0F,");
    EXPECT_EQ(lines[15],
              "0xF0,0xF1,0xF2,0xF3,0xF4,0xF5,0xF6,0xF7,0xF8,0xF9,0xFA,0xFB,0xFC,0xFD,0xFE,0xFF,");
    // What it lists reads back.
    EXPECT_EQ(ReadCursorListing(std::vector<platform::AnsiString>(lines.begin(), lines.end())),
              image);
}

TEST(CursorImage, HexPairsCountOtherCharactersAsZero) {
    struct Case {
        char high, low;
        int value;
    };
    for (const Case& c :
         {Case{'1', 'B', 0x1B}, Case{'f', 'f', 0xFF}, Case{'A', 'e', 0xAE}, Case{'G', '7', 0x07},
          Case{'9', ' ', 0x90}, Case{'\0', '\0', 0}, Case{'\xC9', '5', 0x05}}) {
        EXPECT_EQ(HexPairToByte(c.high, c.low), c.value) << c.high << c.low;
    }
}

TEST(CursorImage, ReadsListingsThatWereEditedOrDamaged) {
    struct Case {
        const char* what;
        std::vector<platform::AnsiString> lines;
        std::vector<std::uint8_t> head;  // the first bytes; the rest are zero
    };
    // An x of either case takes the next two bytes of its line as a pair, and a missing digit
    // counts as 0. Scanning goes on after the pair: "0xx1x2" gives the pair "x1" = 0x01, then "2"
    // and the line's end = 0x20. The bytes are not grouped into characters, so the 0x78 in the
    // double-byte text counts as an x.
    const Case cases[] = {
        {"one pair", {"0x1B"}, {0x1B}},
        {"no x at all", {"hello, 12 34", ""}, {}},
        {"pair cut by the line's end", {"0x", "0x5"}, {0x00, 0x50}},
        {"upper-case X and any text around", {"{X7f;junk x10}", "  0X8"}, {0x7F, 0x10, 0x80}},
        {"the pair is skipped, not scanned", {"0xx1x2"}, {0x01, 0x20}},
        {"double-byte text",
         {"\xC9\xF9x4",
          "\xB0\x78"
          "11"},
         {0x40, 0x11}},
        {"empty memo", {}, {}},
    };
    for (const Case& c : cases) {
        CursorImage expected{};
        std::copy(c.head.begin(), c.head.end(), expected.begin());
        EXPECT_EQ(ReadCursorListing(c.lines), expected) << c.what;
    }
}

TEST(CursorImage, PairsAfterTheLastByteAreIgnored) {
    std::vector<platform::AnsiString> lines(17, "");
    // The 300 pairs, 18 to a line, already overfill the 256 bytes; the 0x12 after them differs, so
    // it would show if it were stored.
    for (int i = 0; i < 300; ++i) lines[static_cast<std::size_t>(i / 18)] += "0x77,";
    lines.back() += "0x12";
    EXPECT_EQ(ReadCursorListing(lines), Filled(0x77));
}

}  // namespace
}  // namespace pixmodo::cursor
