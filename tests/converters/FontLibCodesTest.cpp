// Hexadecimal code edits, the order of each generator's codes and the
// string font's code table.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tool/converters/FontLibCodes.h"

namespace pixmodo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the helpers that turn typed hex into codes, list the codes of each character set and form
// the two-byte entries of the string font's code table. Characters that are not hex digits count
// as 0 throughout, so any typed text gives a valid code. The generator tests check the size first,
// then codes on both sides of the places where the trail byte restarts or jumps.
TEST(FontLibCodes, HexCharactersAndPairs) {
    const std::string in = "09AFaf gG\x80";
    const std::string out = "09AFAF0000";
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(NormalizeHexChar(in[i]), out[i]) << i;
    EXPECT_EQ(NormalizeHexChar('\0'), '0');
    EXPECT_EQ(HexPairToByte('g', '5'), 0x05);
    EXPECT_EQ(HexPairToByte('a', 'F'), 0xAF);
    EXPECT_EQ(HexPairToByte('F', 'F'), 0xFF);
}

TEST(FontLibCodes, CodeEditsBecomeFourHexDigits) {
    struct Case {
        std::string typed, shown;
    };
    // Only the first four characters count, and shorter text is filled with zeros on the right:
    // "a1b" becomes A1B0, while "xyz12" loses its 2 and becomes 0001.
    for (const Case& c : std::vector<Case>{{"a1b", "A1B0"},
                                           {"xyz12", "0001"},
                                           {"", "0000"},
                                           {"b0a1ff", "B0A1"},
                                           {"\xBA\xBA", "0000"}}) {
        EXPECT_EQ(FourHexDigits(c.typed), c.shown) << c.typed;
    }
    EXPECT_EQ(CodeOfHexText("B0a1zz"), 0xB0A1);
    EXPECT_EQ(CodeOfHexText("g5aF"), 0x05AF);
    EXPECT_EQ(HexCode4(0x4E00), u"4E00");
    EXPECT_EQ(HexCode4(0x0041), u"0041");
}

TEST(FontLibCodes, Gb2312TakesEveryTrailOfEachLeadInRange) {
    const std::vector<std::uint16_t> all = Gb2312Codes(0xA1A0, 0xF7FE);
    // Leads A1 to F7 are 87 and trails A1 to FE are 94, so index 93 ends the first lead's row and
    // 94 starts the next.
    ASSERT_EQ(all.size(), 87u * 94u);
    EXPECT_EQ(all.front(), 0xA1A1);
    EXPECT_EQ(all[93], 0xA1FE);
    EXPECT_EQ(all[94], 0xA2A1);
    EXPECT_EQ(all.back(), 0xF7FE);
    // Only the lead bytes of the range count.
    const std::vector<std::uint16_t> row = Gb2312Codes(0xB0FE, 0xB0A1 + 1);
    ASSERT_EQ(row.size(), 94u);
    EXPECT_EQ(row.front(), 0xB0A1);
    EXPECT_EQ(row.back(), 0xB0FE);
}

TEST(FontLibCodes, Big5AndGbkWalkTheirWholeTables) {
    const std::vector<std::uint16_t> big5 = Big5Codes();
    // Each of the 89 leads A1 to F9 has 64 trails 40 to 7F and 96 trails A0 to FF. The jump
    // between them falls between index 63 and 64.
    ASSERT_EQ(big5.size(), 89u * 160u);
    EXPECT_EQ(big5.front(), 0xA140);
    EXPECT_EQ(big5[63], 0xA17F);
    EXPECT_EQ(big5[64], 0xA1A0);
    EXPECT_EQ(big5[159], 0xA1FF);
    EXPECT_EQ(big5.back(), 0xF9FF);
    const std::vector<std::uint16_t> gbk = GbkCodes();
    // 126 leads 81 to FE with 191 trails 40 to FE, with no gap: 7F is included.
    ASSERT_EQ(gbk.size(), 126u * 191u);
    EXPECT_EQ(gbk.front(), 0x8140);
    EXPECT_EQ(gbk[0x3F], 0x817F);
    EXPECT_EQ(gbk[190], 0x81FE);
    EXPECT_EQ(gbk.back(), 0xFEFE);
}

TEST(FontLibCodes, UnicodeTakesEveryValueOfTheRange) {
    EXPECT_EQ(UnicodeCodes(0x0041, 0x0043), (std::vector<std::uint16_t>{0x41, 0x42, 0x43}));
    // The top of the 16-bit range: a 16-bit counter would wrap from FFFF to 0 and never pass the
    // end.
    EXPECT_EQ(UnicodeCodes(0xFFFF, 0xFFFF), (std::vector<std::uint16_t>{0xFFFF}));
    EXPECT_TRUE(UnicodeCodes(0x0043, 0x0041).empty());
    EXPECT_EQ(UnicodeCodes(0x4E00, 0x9FA5).size(), 0x9FA5u - 0x4E00u + 1);
}

TEST(FontLibCodes, CodeTableEntryFollowsTheEncodedLength) {
    struct Case {
        std::string unitBytes;
        std::array<std::uint8_t, 2> entry;
    };
    // A single byte goes in the second place with 0 before it, two bytes are kept in order, and
    // empty text gives two zeros.
    for (const Case& c : std::vector<Case>{
             {"A", {0x00, 0x41}},
             {"\xBA\xBA", {0xBA, 0xBA}},  // 汉
             {"\x80", {0x00, 0x80}},      // the euro sign, a single byte
             {"\xFF", {0x00, 0xFF}},      // U+F8F5, a single byte
             {"\x81\x40", {0x81, 0x40}},  // a trail byte below 0x80
             {"?", {0x00, 0x3F}},         // what the code page cannot hold
             {"", {0x00, 0x00}},
         }) {
        EXPECT_EQ(CodeTableEntry(c.unitBytes), c.entry);
    }
}

}  // namespace
}  // namespace pixmodo
