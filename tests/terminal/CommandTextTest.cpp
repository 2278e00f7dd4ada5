/*
 * Checks the path from a typed command line to the bytes on the wire: text is parsed into command
 * bytes, a CRC is appended, and the result is wrapped in one of three framings. The 8-bit and the
 * 16-bit parser run over one shared table of lines, and each has further cases for characters
 * beyond ASCII. The tests share constant data only, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/CommandText.h"
#include "terminal/HexText.h"
#include "terminal/InfoImage.h"

namespace portscope {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(CommandCrc, CheckValuesOfTheDigitsOneToNine) {
    // Both sums run over the same nine digits and must differ, so a swap of the two functions
    // shows up. Zero bytes give 0, and the pointer may then be null.
    const Bytes digits = Ascii("123456789");
    EXPECT_EQ(Crc16Xmodem(digits.data(), digits.size()), 0x31C3);
    EXPECT_EQ(InfoBinChecksum(digits.data(), digits.size()), 0xBB3D);
    EXPECT_EQ(Crc16Xmodem(nullptr, 0), 0);
    EXPECT_EQ(InfoBinChecksum(nullptr, 0), 0);
}

TEST(CommandFrame, TheThreeFramingsOf8001) {
    // The CRC of 80 01 is 0x0BB9 and follows the command high byte first. AA and four closing
    // bytes go around that payload, while the prefix 04 00 counts command and CRC together.
    const Bytes payload = CommandPayload({0x80, 0x01});
    EXPECT_EQ(payload, (Bytes{0x80, 0x01, 0x0B, 0xB9}));
    struct Case {
        bool can, startIndex;
        Bytes frame;
    };
    const Case cases[] = {
        {false, false, {0x80, 0x01, 0x0B, 0xB9}},
        {false, true, {0xAA, 0x80, 0x01, 0x0B, 0xB9, 0xE4, 0x1B, 0x11, 0xEE}},
        {true, false, {0x04, 0x00, 0x80, 0x01, 0x0B, 0xB9}},
        {true, true, {0x04, 0x00, 0x80, 0x01, 0x0B, 0xB9}},  // length prefix wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandFrame(payload, FramingFromOptions(c.can, c.startIndex)), c.frame)
            << c.can << c.startIndex;
}

TEST(CommandFrame, LengthPrefixIsLowByteFirst) {
    // 300 command bytes and two CRC bytes make 302, or 0x012E, so the prefix is 2E 01. It doesn't
    // count itself, hence 304 in all.
    const Bytes payload = CommandPayload(Bytes(300, 0x11));
    const Bytes frame = CommandFrame(payload, FramingMode::CanLengthFraming);
    ASSERT_EQ(frame.size(), 304u);
    EXPECT_EQ(frame[0], 302 & 0xFF);
    EXPECT_EQ(frame[1], 302 >> 8);
}

TEST(HexDigits, PairsAndNonDigits) {
    struct Case {
        char16_t high, low;
        std::uint8_t value;
    };
    // A bad high digit counts as 0 and the low one is kept, so G1 gives 01; a bad low digit turns
    // the whole byte into 0, so 1G gives 00.
    const Case cases[] = {{u'0', u'0', 0x00}, {u'f', u'F', 0xFF}, {u'A', u'9', 0xA9},
                          {u'G', u'1', 0x01}, {u'1', u'G', 0x00}, {u'Z', u'Z', 0x00},
                          {u' ', u'b', 0x0B}};
    for (const Case& c : cases)
        EXPECT_EQ(HexDigitsToByte(c.high, c.low), c.value) << char(c.high) << char(c.low);
}

struct ParseCase {
    std::string line;
    ParseStatus status;
    Bytes bytes;
};

// Digits pair up within a run, and a run may hold several bytes. A digit left over is an error
// named after what ends the run. Such a line gives no bytes, not even the 80 already complete in
// 80 012.
const ParseCase kSharedCases[] = {
    {"80 01", ParseStatus::Ok, {0x80, 0x01}},
    {"8001 0a", ParseStatus::Ok, {0x80, 0x01, 0x0A}},
    {"", ParseStatus::Ok, {}},
    {"    ", ParseStatus::Ok, {}},
    {"/ only a comment", ParseStatus::Ok, {}},
    {"80 01 / comment 123", ParseStatus::Ok, {0x80, 0x01}},
    {"80 01/", ParseStatus::Ok, {0x80, 0x01}},
    {"801 02", ParseStatus::OddBeforeBlank, {}},
    {"801/ 02", ParseStatus::OddBeforeSlash, {}},
    {"80 012", ParseStatus::OddAtEnd, {}},
    {"80 12\"AB\"", ParseStatus::Ok, {0x80, 0x41, 0x42}},     // digits before a quote are dropped
    {"80 \"A B", ParseStatus::Ok, {0x80, 0x41, 0x20, 0x42}},  // unclosed quote: the rest
    {"80 \"", ParseStatus::Ok, {0x80}},
    {"80 \"/\" 01", ParseStatus::Ok, {0x80, 0x2F, 0x01}},
    {"G1 1G", ParseStatus::Ok, {0x01, 0x00}},
    {"80 01\r", ParseStatus::Ok, {0x80, 0x01}},  // control characters are ignored
    {"8\t0", ParseStatus::Ok, {0x80}},
    {"80 \"a\r", ParseStatus::Ok, {0x80, 0x61, 0x0D}},  // but kept inside a quote
};

TEST(ParseCommandText, AnsiCases) {
    for (const ParseCase& c : kSharedCases) {
        const ParsedCommand parsed = ParseCommandTextAnsi(c.line);
        EXPECT_EQ(parsed.Status, c.status) << c.line;
        EXPECT_EQ(parsed.Bytes, c.bytes) << c.line;
    }
}

TEST(ParseCommandText, WideCasesMatchTheAnsiOnesForAscii) {
    for (const ParseCase& c : kSharedCases) {
        // The option changes nothing here: no line starts with a byte from D0 to D7, so quoted
        // text stays at one byte a character.
        const ParsedCommand parsed =
            ParseCommandTextWide(UnicodeString(c.line.begin(), c.line.end()), true);
        EXPECT_EQ(parsed.Status, c.status) << c.line;
        EXPECT_EQ(parsed.Bytes, c.bytes) << c.line;
    }
}

TEST(ParseCommandText, ErrorMessages) {
    EXPECT_EQ(ParseErrorMessage(ParseCommandTextAnsi("123 ").Status), u"Error1 command!");
    EXPECT_EQ(ParseErrorMessage(ParseCommandTextAnsi("123/").Status), u"Error2 command!");
    EXPECT_EQ(ParseErrorMessage(ParseCommandTextAnsi("123").Status), u"Error3 command!");
}

TEST(ParseCommandText, AnsiSkipsHighBytesOutsideQuotesAndKeepsThemInside) {
    // The literal is split because \xB0 would otherwise take the following 0 as a further hex
    // digit. The skipped byte doesn't end the run: 8 and 0 still pair to 80.
    EXPECT_EQ(ParseCommandTextAnsi("8\xB0"
                                   "0 \"\xD6\xD0\"")
                  .Bytes,
              (Bytes{0x80, 0xD6, 0xD0}));
    // A line of such bytes alone gives nothing.
    EXPECT_TRUE(ParseCommandTextAnsi("\xB0\xB1").Bytes.empty());
}

TEST(ParseCommandText, WideD0ToD7Rule) {
    struct Case {
        UnicodeString line;
        bool unicodeOption;
        Bytes bytes;
    };
    const Case cases[] = {
        {u"D3 \"AB\"", true, {0xD3, 0x00, 0x41, 0x00, 0x42}},
        {u"D3 \"AB\"", false, {0xD3, 0x41, 0x42}},
        {u"D0 \"A\"", true, {0xD0, 0x00, 0x41}},
        {u"D7 \"A\"", true, {0xD7, 0x00, 0x41}},
        {u"D8 \"A\"", true, {0xD8, 0x41}},
        {u"\"A\" D3", true, {0x41, 0xD3}},              // the first byte must exist before the text
        {u"80 \"\u4E2D\"", false, {0x80, 0x4E, 0x2D}},  // above 0xFF: always two bytes
        {u"80 \"\u00E9\"", false, {0x80, 0xE9}},
        {u"\u4E38\u0130", true, {0x80}},  // outside quotes: the low 8 bits join the run
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCommandTextWide(c.line, c.unicodeOption).Bytes, c.bytes);
}

TEST(ParseCommandText, AtMost4096BytesAreTaken) {
    std::string pairs;
    // The limit counts bytes produced, not characters read: 8192 digits still pass.
    for (int i = 0; i < 4096; ++i) pairs += "A5";
    EXPECT_EQ(ParseCommandTextAnsi(pairs).Bytes.size(), 4096u);
    EXPECT_EQ(ParseCommandTextAnsi(pairs + " 01").Status, ParseStatus::TooLong);
    EXPECT_TRUE(ParseCommandTextAnsi(pairs + " 01").Bytes.empty());
    const UnicodeString quoted = u"80 \"" + UnicodeString(5000, u'x') + u"\"";
    EXPECT_EQ(ParseCommandTextWide(quoted, true).Status, ParseStatus::TooLong);
    // D3 is one byte and 2048 characters at two bytes each are 4096, so this line is over the
    // limit by one.
    EXPECT_EQ(ParseCommandTextWide(u"D3 \"" + UnicodeString(2048, u'x') + u"\"", true).Status,
              ParseStatus::TooLong);
}

TEST(HexText, EachByteTwoDigitsAndABlank) {
    const Bytes bytes{0x4F, 0x4B, 0x02, 0x00};
    // The blank also follows the last byte, so n bytes give 3n characters.
    EXPECT_EQ(BytesToHexText(bytes.data(), bytes.size()), u"4F 4B 02 00 ");
    EXPECT_EQ(BytesToHexText(nullptr, 0), u"");
    const Bytes high{0xFF, 0xA0};
    EXPECT_EQ(BytesToHexText(high.data(), high.size()), u"FF A0 ");
}

}  // namespace
}  // namespace portscope
