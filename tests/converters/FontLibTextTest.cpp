// Texts drawn for codes: code page bytes, simplified and traditional
// mapping, BIG5 through GBK. The system code page here is 936 (GBK).
#include <gtest/gtest.h>

#include "platform/Strings.h"
#include "platform/Transliterate.h"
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
