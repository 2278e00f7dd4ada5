// Texts drawn for codes: code page bytes, simplified and traditional
// mapping, BIG5 through GBK. The system code page here is 936 (GBK).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ios>
#include <vector>

#include "platform/Strings.h"
#include "platform/Transliterate.h"
#include "tool/converters/FontLibCodes.h"
#include "tool/converters/FontLibText.h"

namespace pixmodo {
namespace {

class FontLibText : public ::testing::Test {
  protected:
    void SetUp() override {
        if (platform::SystemCodePage() != 936) GTEST_SKIP() << "needs the GBK system code page";
    }
};

TEST_F(FontLibText, TwoBytesEndAtTheirFirstZero) {
    EXPECT_EQ(TwoByteText(0xBB, 0xAA), "\xBB\xAA");
    EXPECT_EQ(TwoByteText(0x00, 0x41), "");
    EXPECT_EQ(TwoByteText(0x41, 0x00), "A");
    EXPECT_EQ(CodeUnitText(0x0041), u"A");
    EXPECT_EQ(CodeUnitText(0x0000), u"");
}

TEST_F(FontLibText, SimplifiedAndTraditionalMapping) {
    EXPECT_EQ(ToSimplifiedChinese("\xBB\xAA"), u"华");   // 华 stays
    EXPECT_EQ(ToTraditionalChinese("\xBB\xAA"), u"華");  // 华 becomes 華
    EXPECT_EQ(ToSimplifiedChinese("\xC8\x41"), u"华");   // GBK's 華 becomes 华
    EXPECT_EQ(ToTraditionalChinese("\xBA\xBA"), u"漢");  // 汉
    EXPECT_EQ(ToTraditionalChinese("A"), u"A");
    EXPECT_EQ(ToSimplifiedChinese(""), u"");
    EXPECT_EQ(ToTraditionalChinese(""), u"");
}

TEST_F(FontLibText, EveryGb2312CodeGivesItsOwnCharacter) {
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const platform::AnsiString bytes =
                TwoByteText(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
            ASSERT_EQ(ToSimplifiedChinese(bytes), platform::CodePageToUnicode(936, bytes))
                << std::hex << lead << trail;
        }
    }
    // Characters the simplified mapping alone would rewrite into others.
    struct Case {
        const char* bytes;
        const char16_t* character;
    };
    for (const Case& c : std::vector<Case>{{"\xA1\xB8", u"「"},
                                           {"\xA1\xB9", u"」"},
                                           {"\xBE\xE3", u"俱"},
                                           {"\xE6\xA2", u"姊"},
                                           {"\xF5\xD3", u"跤"},
                                           {"\xDA\xE6", u"阪"},
                                           {"\xD6\xF8", u"著"},
                                           {"\xC7\xAC", u"乾"},
                                           {"\xEC\xB6", u"於"},
                                           {"\xF7\xE1", u"麽"}}) {
        EXPECT_EQ(ToSimplifiedChinese(c.bytes), c.character) << c.bytes;
    }
    // In a text of both kinds only the character outside GB2312 changes.
    EXPECT_EQ(ToSimplifiedChinese("\xC8\x41\xD6\xF8"), u"华著");
}

TEST_F(FontLibText, LibraryTextsAreTheCodesConvertedOneByOne) {
    const auto oneByOne = [](std::uint16_t code, bool traditional) {
        const platform::AnsiString bytes = TwoByteText(static_cast<std::uint8_t>(code >> 8),
                                                       static_cast<std::uint8_t>(code & 0xFF));
        return traditional ? ToTraditionalChinese(bytes) : ToSimplifiedChinese(bytes);
    };
    // The whole of GB2312, and codes that are no single character of the
    // code page (81 7F decodes to two characters, 41 42 is two letters).
    for (const std::vector<std::uint16_t>& codes :
         {Gb2312Codes(0xA1A0, 0xF7FE), std::vector<std::uint16_t>{0x817F, 0xB0A1, 0x4142}}) {
        for (const bool traditional : {false, true}) {
            const std::vector<platform::UnicodeString> texts = Gb2312CodeTexts(codes, traditional);
            ASSERT_EQ(texts.size(), codes.size());
            for (std::size_t i = 0; i < codes.size(); ++i)
                ASSERT_EQ(texts[i], oneByOne(codes[i], traditional)) << std::hex << codes[i];
        }
    }
}

// On a BIG5 system the bytes are a traditional character outside GB2312,
// which the mapping still simplifies. The code page is fixed at its first
// use, so the case runs in a fresh copy of the test program.
TEST(FontLibTextBig5, TraditionalCharactersAreStillSimplified) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [] {
        setenv("PIXMODO_CODEPAGE", "950", 1);
        const bool right = platform::SystemCodePage() == 950 &&
                           ToSimplifiedChinese("\xB5\xD8") == u"华" &&
                           ToSimplifiedChinese("\xA4\x40") == u"一";
        std::exit(right ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FontLibText, Big5ReachesItsCharacterThroughGbk) {
    EXPECT_EQ(Big5ToGbk("\xB5\xD8"), u"華");
    EXPECT_EQ(Big5ToGbk("\xA4\x40"), u"一");
    EXPECT_EQ(Big5ToGbk("A"), u"A");
    EXPECT_EQ(Big5ToGbk(""), u"");
    // Bytes that are no BIG5 character come out as '?'.
    EXPECT_EQ(Big5ToGbk("\xA1"), u"?");
}

TEST(Transliterate, NamedCodePagesConvertBothWays) {
    EXPECT_EQ(platform::CodePageToUnicode(950, "\xB5\xD8"), u"華");
    EXPECT_EQ(platform::CodePageToUnicode(936, "\xBB\xAA"), u"华");
    EXPECT_EQ(platform::UnicodeToCodePage(936, u"華"), "\xC8\x41");
    // Thai letters have no GBK code: one '?' for it.
    EXPECT_EQ(platform::UnicodeToCodePage(936, u"A\u0E01B"), "A?B");
    EXPECT_THROW(platform::CodePageToUnicode(1252, "A"), std::exception);
}

}  // namespace
}  // namespace pixmodo
