/*
 * Checks the helpers that turn the text of one project command line into clean text and numbers.
 * Each test feeds literal strings straight to one free function and compares the result, so no
 * window, file or shared state is involved. Most of them walk a table of input and expected value,
 * and the loops print the input so that a failing row can be found. The odd rows fix limits that
 * callers meet with hand-typed project files: overlong tokens, missing digits and bytes outside
 * ASCII.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Exceptions.h"
#include "tool/flashimage/CommandLines.h"

namespace pixmodo {
namespace {

struct NumberCase {
    std::string token;
    std::int32_t expected;
};

TEST(ParseNumberTest, ReadsHexadecimalAndDecimalTokens) {
    // An x in second place makes a token hexadecimal, and eight F digits wrap to -1 in the signed
    // result. In a decimal token the letters are passed over: "1a2b3" gives 123.
    const NumberCase cases[] = {
        {"0x1F", 31},
        {"0X0000001F", 31},
        {"0x123456789", 0},  // 11 characters: too long for a hexadecimal token
        {"0x1G", 16},        // a non-digit still takes its place as 0
        {"0x", 0},
        {"1x5", 5},  // hexadecimal whatever the first character is
        {"x5", 5},   // decimal: the "x" is skipped
        {"007", 7},
        {"A12", 12},
        {"0xFFFFFFFF", -1},
        {"0xab", 0xAB},
        {"0xAB", 0xAB},
        {"1a2b3", 123},
        {"2147483647", 2147483647},
        {std::string(2000, '0'), 0},         // only the first 63 digits count
        {"0x" + std::string(1998, 'F'), 0},  // a long hexadecimal token gives 0
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(ParseNumber(c.token), c.expected) << "token " << c.token.substr(0, 20);
}

TEST(ParseNumberTest, RaisesConversionErrorForUnreadableDecimal) {
    // A decimal token fails when it has no digit at all or when its value passes 2147483647, as
    // the first 63 of 2000 ones do.
    const std::string tokens[] = {"A",           "",    "2147483648",
                                  "99999999999", "abc", std::string(2000, '1')};
    for (const std::string& token : tokens)
        EXPECT_THROW(ParseNumber(token), platform::EConvertError) << token.substr(0, 20);
}

TEST(PrepareCommandLineTest, DropsBlanksControlsAndHighBytes) {
    EXPECT_EQ(PrepareCommandLine(" 8 0h # 0 1 :\t1,\r2 / c\n"), "80h#01:1,2/c");
    // 0x7F is kept and 0x80 is dropped, so the cut lies between them.
    EXPECT_EQ(PrepareCommandLine("80h\x7F\x80\xFF\xB0\xA1:1"), "80h\x7F:1");
    EXPECT_EQ(PrepareCommandLine(""), "");
}

TEST(PrepareCommandLineTest, IgnoresEverythingPastTheFirst1023Bytes) {
    // 1022 blanks and "A" fill the first 1023 bytes; the rest is dropped.
    const std::string line = std::string(1022, ' ') + "AB" + std::string(3000, 'C');
    EXPECT_EQ(PrepareCommandLine(line), "A");

    const std::string full(5000, 'Z');
    EXPECT_EQ(PrepareCommandLine(full).size(), 1023u);
}

TEST(ParseCommandNumberTest, ReadsTheTwoDigitsAfterTheFirstHash) {
    // Both characters after the hash must be hexadecimal digits, otherwise the result is -1.
    // Further digits are ignored: "#123" gives 0x12.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"80h#00:1", 0},   {"80h#0A:1", 10}, {"80h#0a:1", 10}, {"80h#FF", 255},
        {"80h#123", 0x12}, {"80h#0G:1", -1}, {"80h#1:", -1},   {"80h#1", -1},
        {"80h#", -1},      {"80h:1,2", -1},  {"80h#05#10", 5}, {"#7f", 0x7F},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(ParseCommandNumber(line), expected) << line;
}

TEST(CodeTextTest, GivesTwoUpperCaseDigitsAndH) {
    EXPECT_EQ(CodeText(0x80), "80h");
    EXPECT_EQ(CodeText(0xA4), "A4h");
    EXPECT_EQ(CodeText(0xFF), "FFh");
    EXPECT_EQ(CodeText(0x0B), "0Bh");
}

TEST(HexDigitValueTest, MapsHexDigitsAndGivesZeroForOthers) {
    // Where char is signed, '\xFF' is negative, so this row also covers a negative argument.
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10},
                                          {'f', 15}, {'G', 0}, {'x', 0},  {' ', 0},  {'\xFF', 0}};
    for (const auto& [c, expected] : cases) EXPECT_EQ(HexDigitValue(c), expected) << c;
}

}  // namespace
}  // namespace pixmodo
