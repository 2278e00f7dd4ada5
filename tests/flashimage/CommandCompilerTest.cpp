/*
 * Checks the compiler that turns textual command lines into binary records and stores them, with
 * an index, in a flash image. The encoder tests push single lines through PrepareCommandLine and
 * EncodeCommand and compare the bytes. The compiler tests wrap lines in a project list, run
 * CompileCommands on a prefilled image and read the result back. Two areas matter there: the index
 * at 0x200, four bytes per code from 0x80 on, and the records, packed from 0x1800 in ascending
 * code order. Every test builds its own image and tables, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tool/flashimage/CommandCompiler.h"
#include "tool/flashimage/CommandLines.h"

namespace pixmodo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Serves both as image size and as end of the records region. It lies beyond 0x10000, which lets a
// test run records across that offset.
constexpr std::size_t kImageSize = 0x20000;

// Puts the commands behind ten fixed lines, the last being the section header. CompileCommands
// leaves a list of only ten lines alone, so the filler matters: with it, a single command already
// makes eleven lines.
Lines ProjectWith(const Lines& commands) {
    Lines lines = {"", "[INFO]", "A=1", "B=2", "C=3", "D=4", "E=5", "F=6", "", "[USERCMD]"};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return lines;
}

// The line has to be prepared before it is encoded. The code is passed apart from the text and
// selects the encoder, so callers must keep the two in agreement. The empty last argument stands
// for no trace sink.
Bytes Encode(std::uint8_t code, const std::string& line, const SetTables& sets = {}) {
    return EncodeCommand(code, PrepareCommandLine(line), sets, {});
}

Bytes Filled(std::size_t size = kImageSize) { return Bytes(size, 0xFF); }

// The code must be 0x80 or higher, or the offset falls before the index. For 0x82 it is 0x200 + 4
// * 2 = 0x208.
Bytes IndexEntry(const Bytes& image, std::uint8_t code) {
    const std::size_t at = 0x200 + 4 * (code - 0x80);
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// The range must lie inside the image, since the iterators are not checked here.
Bytes Slice(const Bytes& image, std::size_t at, std::size_t length) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// Whether every byte outside the index and [0x1800, recordsEnd) is still 0xFF.
bool OnlyCommandRegionsWritten(const Bytes& image, std::size_t recordsEnd) {
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Both ranges are half-open. The gap from 0x400 up to 0x1800 belongs to neither, so a
        // stray write there is caught as well.
        const bool inIndex = i >= 0x200 && i < 0x400;
        const bool inRecords = i >= 0x1800 && i < recordsEnd;
        if (!inIndex && !inRecords && image[i] != 0xFF) return false;
    }
    return true;
}

SetTables ExampleSets() {
    SetTables sets;
    // Each count is an exclusive upper bound for the set number: with 2, set 1 is found and "PT2"
    // is not. The values differ between tables, so an encoder that read the wrong table would give
    // different bytes.
    sets.NumberSetCount = 2;
    sets.NumberSetTable[1] = {40, 51};
    sets.ColorNumSetCount = 1;
    sets.ColorNumSetTable[0] = {0x0102, 0x0304};
    sets.KeyNumSetCount = 1;
    sets.KeyNumSetTable[0] = {100, 111};
    // Set 5 is the highest number that a count of 6 admits; 6 itself is the first one refused.
    sets.GifCount = 6;
    sets.GifTable[5] = {7, 9};
    return sets;
}

// A keyword with a valid set number is replaced by the two values of that set, which take places 0
// and 1 and shift the later arguments by one place. "PT1,0x0102,3,4" becomes 40, 51, 0x0102, 3, 4
// in widths 2, 2, 2, 2, 1. With a set number out of range, the number itself is stored and no set
// is inserted.
TEST(CommandEncoderTest, EncodesTheWorkedExamples) {
    struct Case {
        std::uint8_t code;
        std::string line;
        Bytes expected;
    };
    // Multi-byte values are stored high byte first. Where a record begins with a length byte, that
    // byte counts itself: "80h#00:5" gives 3 for the length, 0x00 and 0x05.
    const Case cases[] = {
        {0x80, "80h#00:1,2,0x300,4", {0x08, 0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x04}},
        {0x80, "80h#00:1,2,3,", {0x06, 0x00, 0x01, 0x02, 0x00, 0x03}},  // trailing ","
        {0x80, "80h#00:5", {0x03, 0x00, 0x05}},
        {0x80, "80h#00:1,2/3,4", {0x04, 0x00, 0x01, 0x02}},  // "/" ends the list
        {0x8A, "8Ah#00:1,2,0x300,4", {0x08, 0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x04}},
        {0x90, "90h#00:PT1,0x0102,3,4", {0x00, 0x28, 0x00, 0x33, 0x01, 0x02, 0x00, 0x03, 0x04}},
        {0x90, "90h#00:1,0x0102,3,4", {0x00, 0x01, 0x01, 0x02, 0x00, 0x03, 0x00, 0x04}},
        {0x90, "90h#00:PT2,0x0102", {0x02, 0x01, 0x02}},  // set 2 is not below the count
        {0x91, "91h#00:CPT0,5,6", {0x01, 0x02, 0x03, 0x04, 0x00, 0x05, 0x00, 0x06}},
        {0x91, "91h#00:CPT12,1", {0x0C, 0x00, 0x01}},  // "C" joins the token: decimal 12
        {0x91, "91h#00:CPT0x0A,1", {0x01, 0x02, 0x03, 0x04, 0x00, 0x01}},  // "C0x0A" reads 0
        {0x9A, "9Ah#00:1,2,3,4,5,6,7", {0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}},
        {0x9C, "9Ch#00:1,2", {0x01, 0x02}},
        {0xE1, "E1h#00:1,2,3,4", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x04}},
        {0xE2, "E2h#00:1,2,3,4", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x04}},
        {0x81, "81h#00:1,2,3,4,5", {0x09, 0x01, 0x00, 0x02, 0x00, 0x03, 0x04, 0x00, 0x05}},
        {0x82, "82h#00:1,2,3,4", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x04}},
        {0x83, "83h#00:1,2,3", {0x01, 0x00, 0x02, 0x00, 0x03}},
        {0x88,
         "88h#00:GIF1,2,3,4,0x05",
         {0x01, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x07, 0x00, 0x09}},
        {0x88, "88h#00:GIF1,6", {0x01, 0x06}},  // set 6 is not below GifCount
        {0x88,
         "88h#00:1,2,3,4,5,6,7",
         {0x01, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x07}},
        {0xB8, "B8h#00:1,2", {0x0C}},  // one token, commas skipped
        {0xB8, "B8h#00:", {}},
        {0x94, "94h:0,0,0,0,1,2,3,0,0,0,0x10203,5,9", {0, 0, 0, 0,    0,    1,    0, 2, 0, 3,
                                                       0, 0, 0, 0x01, 0x02, 0x03, 0, 0, 5, 9}},
        {0xA2, "A2h#00:1,2,3,4,5", {0x0A, 0, 1, 0, 2, 0, 3, 0, 4, 5}},
        {0xB4, "B4h#00:1,2,3", {0x05, 0x01, 0x02, 0x00, 0x03}},
        {0xD9, "D9h#00:1,2,3,4,5", {0x09, 0, 1, 0, 2, 3, 4, 0, 5}},
        {0xDC, "DCh#00:1,2,3,4,5,6,7", {0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 5, 6, 0, 7}},
        {0xF4,
         "F4h#00:1,2,3,4,5,6,7,8,9",
         {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 6, 0, 0, 7, 8, 0, 9}},
        {0xC2, "C2h#00:1,2,3,4,5,6,7", {1, 0, 2, 0, 3, 0, 4, 0, 0, 5, 0, 0, 6, 7}},
        {0xD5, "D5h#00:1,2,3,4", {0, 1, 0, 2, 0, 3, 4}},
        // Upper- and lower-case digits read alike; blanks are not there; a wide
        // value keeps its low bits.
        {0x9C, "9Ch#00:0xab,0xAB,0x1234", {0xAB, 0xAB, 0x34}},
        {0x82, " 8 2 h # 0 0 : 1 , 2 ", {0x00, 0x01, 0x00, 0x02}},
        // Without ":" the code and sub-number join the first token: "8201".
        {0x82, "82h#01", {0x20, 0x09}},
        // A code without encoder compiles to nothing.
        {0x84, "84h#00:1,2", {}},
    };
    const SetTables sets = ExampleSets();
    for (const Case& c : cases) EXPECT_EQ(Encode(c.code, c.line, sets), c.expected) << c.line;
}

// The bytes of arguments 1, 2, 3, ... stored in the given widths ("12" means
// one byte for argument 1, two for argument 2), after an optional length byte.
Bytes Fields(const std::string& widths, bool lengthByte) {
    Bytes bytes;
    if (lengthByte) bytes.push_back(0);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // A width of w gives w - 1 zero bytes and then the value, which is the big-endian form as
        // long as the argument number stays below 256. For "12" with a length byte the result is
        // 4, 1, 0, 2.
        bytes.insert(bytes.end(), static_cast<std::size_t>(widths[i] - '1'), 0x00);
        bytes.push_back(static_cast<std::uint8_t>(i + 1));
    }
    // Filled in last because the size is known only now; the placeholder pushed at the start makes
    // the length count itself.
    if (lengthByte) bytes[0] = static_cast<std::uint8_t>(bytes.size());
    return bytes;
}

// Arguments are numbered 1 to n, so a value stored at the wrong place or in the wrong width shows
// up in the comparison. To cover another code, add a row with one digit per place.
TEST(CommandEncoderTest, StoresEachPlaceInTheWidthOfItsCode) {
    // Widths of places 0, 1, 2, ... in bytes, for arguments 1 to n.
    const struct {
        std::uint8_t code;
        const char* widths;
        bool lengthByte;
    } cases[] = {
        {0x80, "2122212221", true},
        {0x81, "122122", true},
        {0x82, "22212", false},
        {0x83, "12222", false},
        {0x88, "1122221", false},
        {0x90, "222211", false},
        {0x94, "1111222111331", false},
        {0x96, "11112221", false},
        {0x98, "2211", false},
        {0x9A, "1111", true},
        {0x9B, "212211", true},
        {0xA0, "212211", true},
        {0x9C, "111", false},
        {0xA2, "222211", true},
        {0xB0, "22113111231", false},
        {0xB1, "221123311", false},
        {0xB2, "22111233112331123311", false},
        {0xB4, "11222", true},
        {0xC0, "1222331", false},
        {0xC3, "1222331", false},
        {0xC7, "22211", false},
        {0xD0, "22211", false},
        {0xD7, "22211", false},
        {0xD8, "221121", false},
        {0xDA, "2211222", true},
        {0xDC, "2222312", false},
        {0xDF, "11311", false},
        {0xE0, "222231", false},
        {0xE1, "222333", false},
        {0xE3, "2223311", false},
        {0xE4, "2222322", false},
        {0xE5, "2222322", false},
        {0xE7, "2222322", false},
        {0xE8, "2222322", false},
        {0xE6, "2222331", false},
        {0xE9, "2222331", false},
        {0xEA, "22222233", false},
        {0xEB, "22222233", false},
        {0xEF, "22222233", false},
        {0xEC, "222222331", false},
        {0xF0, "22222222322", false},
        {0xF2, "2222222222322", false},
        {0xF4, "2222233122", false},
        {0xF5, "22222233122", false},
        {0xF6, "2222113331", false},
        {0xFB, "222211", false},
        {0xFC, "12222331", false},
    };
    for (const auto& c : cases) {
        // The loop below leaves a comma after the last argument. That is harmless, because a
        // trailing comma adds no further argument.
        std::string line = CodeText(c.code) + "#00:";
        for (std::size_t i = 1; i <= std::string(c.widths).size(); ++i)
            line += std::to_string(i) + ",";
        EXPECT_EQ(Encode(c.code, line), Fields(c.widths, c.lengthByte)) << line;
    }
}

// The ranges are inclusive at both ends, and the codes outside them must all have an encoder.
// Giving a code an encoder therefore means taking it out of this list.
TEST(CommandEncoderTest, KnowsWhichCodesHaveAnEncoderAndTheirMinimum) {
    // The codes that compile to nothing.
    const std::pair<int, int> without[] = {
        {0x84, 0x87}, {0x89, 0x89}, {0x8B, 0x8F}, {0x92, 0x93}, {0x95, 0x95},
        {0x97, 0x97}, {0x99, 0x99}, {0x9D, 0x9F}, {0xA1, 0xA1}, {0xA3, 0xA3},
        {0xA5, 0xAF}, {0xB3, 0xB3}, {0xB5, 0xB7}, {0xB9, 0xBF}, {0xC8, 0xCF},
        {0xDB, 0xDB}, {0xDD, 0xDE}, {0xF7, 0xFA}, {0xFD, 0xFF},
    };
    // The counter is an int because a std::uint8_t could never exceed 0xFF, and the loop would not
    // end.
    for (int code = 0x80; code <= 0xFF; ++code) {
        const bool listed = std::any_of(std::begin(without), std::end(without), [&](auto range) {
            return code >= range.first && code <= range.second;
        });
        EXPECT_EQ(HasCommandEncoder(static_cast<std::uint8_t>(code)), !listed) << std::hex << code;
    }
    // Records shorter than the minimum are dropped by CompileCommands, so a minimum of 1 drops
    // only empty ones.
    const std::pair<std::uint8_t, std::size_t> minimums[] = {
        {0x80, 5}, {0x8A, 5}, {0x81, 4}, {0x9B, 9}, {0xA0, 9}, {0xA2, 9},
        {0xA4, 9}, {0x82, 1}, {0x9A, 1}, {0xB8, 1}, {0xFC, 1},
    };
    for (const auto& [code, minimum] : minimums)
        EXPECT_EQ(MinimumRecordLength(code), minimum) << std::hex << int{code};
}

// Calls EncodeCmdA4 directly with text that needs no preparation, so that the trace lines can be
// compared along with the bytes.
TEST(CommandEncoderTest, A4hNeedsItsKeywordAndAValidKeySet) {
    const SetTables sets = ExampleSets();
    std::vector<std::string> trace;
    const TraceSink sink = [&](const std::string& line) { trace.push_back(line); };

    // The fifth argument, 0, selects key set 0, whose values 100 and 111 appear as 0x0064 and
    // 0x006F in its place. The second byte, 0x0F, is the record's full length of 15.
    const Bytes record = EncodeCmdA4("A4h#00:KPT1,2,3,4,0,6,7,8", sets, sink);
    EXPECT_EQ(record, (Bytes{0x00, 0x0F, 1, 2, 3, 4, 0x00, 0x64, 0x00, 0x6F, 6, 0, 7, 0, 8}));
    // The traced 8 matches the one-based position of "KPT" in the line, and 25 matches the line's
    // length. The record dump ends in a blank, which the comparison includes.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"A4h#00:KPT1,2,3,4,0,6,7,8", "KPT:8", "A4 Start:25",
                                        "A4:00 0F 01 02 03 04 00 64 00 6F 06 00 07 00 08 "}));

    trace.clear();
    // Without the keyword the position is traced as 0 and the record is empty, yet the closing
    // "A4:" line is still sent.
    EXPECT_TRUE(EncodeCmdA4("A4h#00:1,2,3,4,0,6,7,8", sets, sink).empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"A4h#00:1,2,3,4,0,6,7,8", "KPT:0", "A4:"}));

    // Set number 1 equals KeyNumSetCount; and a record of fewer than five bytes.
    trace.clear();
    EXPECT_TRUE(EncodeCmdA4("A4h#00:KPT1,2,3,4,1,6", sets, sink).empty());
    EXPECT_EQ(trace.back(), "A4:");
    EXPECT_TRUE(EncodeCmdA4("A4h#00:KPT1,2,3,4", sets, sink).empty());
}

// Covers the ways a token can fail: it is empty, it starts with "/", it has a hex digit without
// "0x", or its decimal value is too large. A "/" after a readable token only ends the list, as
// "1,2/3,4" shows above.
TEST(CommandEncoderTest, UnreadableArgumentsRaiseTheConversionError) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x80, "80h#00:1,2,/x"},  {0x80, "80h#00:,1"},          {0x9C, "9Ch#00:1,/"},
        {0x9C, "9Ch#00:A"},       {0x9C, "9Ch#00:99999999999"}, {0xB8, "B8h#00:/"},
        {0x88, "88h#00:GIF1,,2"}, {0xA4, "A4h#00:KPT1,,2"},
    };
    for (const auto& [code, line] : cases)
        EXPECT_THROW(Encode(code, line, ExampleSets()), platform::EConvertError) << line;
}

TEST(CommandEncoderTest, LongLinesAndTokensStayInsideTheRecordArea) {
    // A token of 2000 characters: a line is read from its first 1023 only.
    EXPECT_EQ(Encode(0x9C, "9Ch#00:" + std::string(2000, '0')), Bytes{0x00});
    // Overlong digits are treated differently by base: the decimal token raises an error, while
    // the hexadecimal one compiles to 0.
    EXPECT_THROW(Encode(0x9C, "9Ch#00:" + std::string(2000, '7')), platform::EConvertError);
    EXPECT_EQ(Encode(0x9C, "9Ch#00:0x" + std::string(2000, 'F')), Bytes{0x00});

    // 508 one-byte arguments fit the record area; as 24-bit fields they do not.
    std::string args;
    // Each argument takes two characters, so the line has 4 + 2 * 508 = 1020 characters and is not
    // cut at 1023. The failure with E1h therefore comes from the size of the record and not from
    // the line.
    for (int i = 0; i < 508; ++i) args += "1,";
    EXPECT_EQ(Encode(0x9C, "9Ch:" + args).size(), 508u);
    EXPECT_THROW(Encode(0xE1, "E1h:" + args), ECommandRegionError);

    // A length-byte record over 255 bytes keeps the length modulo 256.
    Bytes wrapped(45, 0x01);
    wrapped[0] = 45;  // 301 bytes written, 301 mod 256 = 45
    // Takes the first 300 arguments. With the length byte that makes 301 bytes, but the returned
    // record is only as long as its wrapped length says, so 45 bytes remain.
    EXPECT_EQ(Encode(0x9A, "9Ah:" + args.substr(0, 2 * 300)), wrapped);

    // The rebuilt "PT" form may hold 256 bytes at most.
    const SetTables sets = ExampleSets();
    std::string pt = "90h:PT1,1,1";
    for (int i = 0; i < 250; ++i) pt += ",1";
    EXPECT_THROW(Encode(0x90, pt, sets), ECommandRegionError);
}

// Two separate conditions leave the image as it was: a list of ten lines, even with a section and
// a command in it, and a list of eleven lines that has no section header.
TEST(CommandCompilerTest, LeavesTheImageAloneForShortListsAndListsWithoutSection) {
    const Lines lists[] = {
        {"[USERCMD]", "80h#00:1,2,3,4", "", "", "", "", "", "", "", ""},  // 10 lines
        {"", "", "", "", "", "", "", "", "", "80h#00:1,2,3,4", "82h:1"},  // no section
    };
    for (const Lines& lines : lists) {
        Bytes image = Filled();
        CompileCommands(lines, {}, image, kImageSize, {});
        EXPECT_EQ(image, Filled());
    }
}

// None of the three lines yields a record: one is blank, one has a code without encoder, and
// "80h#00:5" gives 3 bytes where 5 are needed.
TEST(CommandCompilerTest, WithoutCommandsEveryIndexEntryIsEmpty) {
    // Filled with 0x55 because an empty index entry is 0xFF; on an 0xFF image the written entries
    // could not be told from untouched bytes.
    Bytes image(kImageSize, 0x55);
    CompileCommands(ProjectWith({"", "84h#00:1,2", "80h#00:5"}), {}, image, kImageSize, {});
    EXPECT_TRUE(std::all_of(image.begin() + 0x200, image.begin() + 0x400,
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(
        std::all_of(image.begin() + 0x400, image.end(), [](std::uint8_t b) { return b == 0x55; }));
}

// Records are grouped by ascending code, and within one code they keep the order of the list.
TEST(CommandCompilerTest, PlacesRecordsByCodeAndFillsTheIndex) {
    Bytes image = Filled();
    // The 83h line comes first in the list but its records follow those of 82h.
    CompileCommands(ProjectWith({"83h#00:1,2,3", "82h#00:1,2,3,4", "84h#00:9", "82h#01:1,2,3,4,5"}),
                    {}, image, kImageSize, {});
    // The entry holds the start offset 0x1800, high byte first, then 2 records and their total of
    // 7 + 9 = 16 bytes.
    EXPECT_EQ(IndexEntry(image, 0x82), (Bytes{0x18, 0x00, 0x02, 0x10}));
    // The start follows from the records before it: 0x1800 + 16 = 0x1810.
    EXPECT_EQ(IndexEntry(image, 0x83), (Bytes{0x18, 0x10, 0x01, 0x05}));
    EXPECT_EQ(IndexEntry(image, 0x84), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(IndexEntry(image, 0x80), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(image, 0x1800, 0x15), (Bytes{0, 1, 0, 2, 0, 3, 4,        // 82h#00
                                                 0, 1, 0, 2, 0, 3, 4, 0, 5,  // 82h#01
                                                 1, 0, 2, 0, 3}));           // 83h#00
    EXPECT_EQ(image[0x1815], 0xFF);
    EXPECT_TRUE(OnlyCommandRegionsWritten(image, 0x1815));
}

// Dropped records take no space and are not counted. The first A2h line gives 1 + 3 * 2 = 7 bytes
// and is dropped; the second gives exactly the 9 required and is kept.
TEST(CommandCompilerTest, DropsRecordsBelowTheMinimumOfTheirCode) {
    Bytes image = Filled();
    CompileCommands(ProjectWith({"80h#00:5", "80h#01:1,2,3", "A2h#00:1,2,3", "A2h#01:1,2,3,4"}), {},
                    image, kImageSize, {});
    EXPECT_EQ(IndexEntry(image, 0x80), (Bytes{0x18, 0x00, 0x01, 0x00}));  // only the 6-byte one
    EXPECT_EQ(Slice(image, 0x1800, 6), (Bytes{6, 0, 1, 2, 0, 3}));
    // This entry starts at 0x1806, right behind the 6 bytes of the surviving 80h record.
    EXPECT_EQ(IndexEntry(image, 0xA2), (Bytes{0x18, 0x06, 0x01, 0x09}));
}

// A count of 300 does not fit in one byte. For 80h it is split into 0x2C and 0x01; for 82h only
// 0x2C is kept, and the total of 600 is reduced to 0x58.
TEST(CommandCompilerTest, CountsThreeHundredRecords) {
    struct Case {
        std::string line;
        std::uint8_t code;
        Bytes entry;
    };
    // 80h: count low byte first in bytes 2 and 3; 82h: count and total low bytes.
    const Case cases[] = {
        {"80h#00:1,2,3", 0x80, {0x18, 0x00, 0x2C, 0x01}},
        {"82h#00:1", 0x82, {0x18, 0x00, 0x2C, static_cast<std::uint8_t>(300 * 2)}},
    };
    for (const Case& c : cases) {
        Bytes image = Filled();
        CompileCommands(ProjectWith(Lines(300, c.line)), {}, image, kImageSize, {});
        EXPECT_EQ(IndexEntry(image, c.code), c.entry) << c.line;
    }
}

// The lines are given as #01 before #00, so the expected trace shows that the list order counts
// and not the sub-number. Unreadable arguments such as "x" raise nothing here, because a line
// without the keyword is given up before they are converted.
TEST(CommandCompilerTest, SendsTraceLinesOfA4hInListOrder) {
    std::vector<std::string> trace;
    Bytes image = Filled();
    CompileCommands(ProjectWith({"A4h#01:x", "80h#00:1,2", "A4h#00:y"}), ExampleSets(), image,
                    kImageSize, [&](const std::string& line) { trace.push_back(line); });
    EXPECT_EQ(trace,
              (std::vector<std::string>{"A4h#01:x", "KPT:0", "A4:", "A4h#00:y", "KPT:0", "A4:"}));
    EXPECT_EQ(IndexEntry(image, 0xA4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Nothing is rolled back on an error. Codes below the failing one keep their records and index
// entries, so a caller that catches the exception holds a partly written image.
TEST(CommandCompilerTest, AConversionErrorKeepsWhatWasWrittenBefore) {
    Bytes image = Filled();
    EXPECT_THROW(CompileCommands(ProjectWith({"80h#00:1,2,3", "82h#00:1,,2", "83h#00:1,2"}), {},
                                 image, kImageSize, {}),
                 platform::EConvertError);
    EXPECT_EQ(IndexEntry(image, 0x80), (Bytes{0x18, 0x00, 0x01, 0x00}));
    EXPECT_EQ(IndexEntry(image, 0x81), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // This is the entry of 0x83, the code after the failing one; its own line is readable but is
    // not reached.
    EXPECT_EQ(Slice(image, 0x200 + 4 * 3, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(OnlyCommandRegionsWritten(image, 0x1806));
}

// A 9Ch line of n one-byte arguments: a record of n bytes.
std::string OneByteRecord(int n) {
    // Tests use n = 500, which gives 1004 characters and so stays within the 1023 that are read.
    std::string line = "9Ch:";
    for (int i = 0; i < n; ++i) line += "1,";
    return line;
}

// The end of the region depends on both image size and picture count. With 0x3000 the image end is
// the limit even for 400 pictures; with 0x20000 the limit drops to 0x7000 once the count goes from
// 341 to 342.
TEST(CommandCompilerTest, StopsBeforeRecordsPassTheirRegionEnd) {
    struct Case {
        std::size_t imageSize;
        std::int32_t pictureCount;
        std::size_t recordsEnd;
    };
    const Case cases[] = {
        {0x3000, 0, 0x3000},
        {0x3000, 400, 0x3000},
        {0x20000, 341, 0x20000},
        {0x20000, 342, 0x7000},  // the picture table continues at 0x7000
    };
    for (const Case& c : cases) {
        const std::size_t end = CommandRecordsEnd(c.imageSize, c.pictureCount);
        EXPECT_EQ(end, c.recordsEnd);
        // One 500-byte record more than the region holds, all of one code.
        const Lines commands((end - 0x1800) / 500 + 1, OneByteRecord(500));
        // The image keeps its full size while the limit passed below may be smaller, so a write
        // between the two is detected. For 0x3000 the region has 6144 bytes: 12 records fit and
        // the 13th must raise the error.
        Bytes image = Filled(c.imageSize);
        EXPECT_THROW(CompileCommands(ProjectWith(commands), {}, image, end, {}),
                     ECommandRegionError)
            << c.imageSize << " " << c.pictureCount;
        EXPECT_TRUE(OnlyCommandRegionsWritten(image, end));
        // The records that fit are all in place.
        EXPECT_EQ(image[0x1800 + 500 * (commands.size() - 1) - 1], 0x01);
    }
}

// An index entry has only two bytes for the start offset, so a code's first record must begin
// below 0x10000. Its later records may lie beyond, since no entry points at them.
TEST(CommandCompilerTest, ACodeMayNotBeginAtOrPast0x10000) {
    // 9Ch records run from 0x1800 across 0x10000; that is allowed, as the
    // code's first record begins below it. The A2h record that would begin
    // after them is not.
    const std::size_t records = (0x10000 - 0x1800) / 500 + 1;
    // There are 119 records, 59500 bytes in all, so they end at 0x1006C. One record fewer would
    // end below 0x10000 and leave the A2h record a valid start.
    Lines commands(records, OneByteRecord(500));
    Bytes image = Filled();
    CompileCommands(ProjectWith(commands), {}, image, kImageSize, {});
    // The last two bytes are the count 119 and the low byte of 59500, which is 0x6C.
    EXPECT_EQ(IndexEntry(image, 0x9C), (Bytes{0x18, 0x00, static_cast<std::uint8_t>(records),
                                              static_cast<std::uint8_t>(records * 500)}));

    // Four arguments give the 9 bytes that A2h requires; a shorter record would be dropped and
    // never reach the offset check.
    commands.push_back("A2h#00:1,2,3,4");
    image = Filled();
    EXPECT_THROW(CompileCommands(ProjectWith(commands), {}, image, kImageSize, {}),
                 ECommandRegionError);
    EXPECT_EQ(IndexEntry(image, 0xA2), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(CommandCompilerTest, ALongCommandLineIsRejectedWithoutWritingPastItsRegion) {
    // A 1023-character line of 24-bit arguments would need far more than 512 bytes.
    std::string line = "E1h#00:";
    while (line.size() < 1023) line += "1,";
    // The prefix has 7 characters and each step adds 2, so the loop ends at exactly 1023 with 508
    // arguments and no argument is cut.
    line.resize(1023);
    Bytes image = Filled(0x3000);
    EXPECT_THROW(CompileCommands(ProjectWith({"80h#00:1,2,3", line}), {}, image, 0x3000, {}),
                 ECommandRegionError);
    // The 80h record comes first in code order and stays, 6 bytes up to 0x1806, while nothing of
    // the rejected E1h record is left behind it.
    EXPECT_EQ(IndexEntry(image, 0x80), (Bytes{0x18, 0x00, 0x01, 0x00}));
    EXPECT_TRUE(OnlyCommandRegionsWritten(image, 0x1806));
}

}  // namespace
}  // namespace pixmodo
