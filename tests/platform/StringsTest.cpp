// Code page conversions, UTF-8, and the platform's integer parsing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

using namespace platform;

namespace {

// The tests run with the default code page (GBK) unless a case re-runs
// itself with another environment.
TEST(CodePage, GbkRoundTripsChineseAndAscii) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    const Case cases[] = {
        {"中文名.png", "\xD6\xD0\xCE\xC4\xC3\xFB.png"},
        {"D:/pics/a.bmp", "D:/pics/a.bmp"},
        {"€", "\x80"},  // the one single byte above 0x7F of the code page
        {"", ""},
    };
    for (const Case& c : cases) {
        const UnicodeString wide = Utf8ToUnicode(c.utf8);
        AnsiString ansi;
        // TryUnicodeToAnsi also reports whether every character had a code; UnicodeToAnsi gives
        // the same bytes without that answer.
        EXPECT_TRUE(TryUnicodeToAnsi(wide, ansi)) << c.utf8;
        EXPECT_EQ(ansi, c.ansi) << c.utf8;
        EXPECT_EQ(UnicodeToAnsi(wide), c.ansi) << c.utf8;
        EXPECT_EQ(AnsiToUnicode(c.ansi), wide) << c.utf8;
        std::string disk;
        EXPECT_TRUE(AnsiPathToUtf8(c.ansi, disk));
        EXPECT_EQ(disk, c.utf8);
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"},                        // one '?' for a surrogate pair
        {"\xE0\xB8\x81.gif", "?.gif"},  // Thai is not in GBK
        {"x\xED\x95\x9C", "x?"},        // nor is Hangul
    };
    for (const Case& c : cases) {
        AnsiString ansi;
        // False does not mean empty: the output still holds the text with its question marks, as
        // the next line checks.
        EXPECT_FALSE(TryUnicodeToAnsi(Utf8ToUnicode(c.utf8), ansi)) << c.utf8;
        EXPECT_EQ(ansi, c.ansi);
        EXPECT_EQ(UnicodeToAnsi(Utf8ToUnicode(c.utf8)), c.ansi);
    }
}

TEST(CodePage, InvalidByteSequencesFailAsPathsAndDecodeToQuestionMarks) {
    struct Case {
        std::string ansi;
        const char16_t* wide;
    };
    // Only the lead byte is replaced. The 0x20 after it is kept as an ordinary space, so three
    // bytes give three characters.
    const Case cases[] = {
        {"\x81\x20z", u"? z"},  // lead byte with a trail byte out of range
        {"ab\x81", u"ab?"},     // lead byte cut off at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiToUnicode(c.ansi), c.wide);
        // Filled beforehand, so the test notices if a failed conversion leaves the old path
        // standing.
        std::string disk = "left over";
        EXPECT_FALSE(AnsiPathToUtf8(c.ansi, disk));
        EXPECT_TRUE(disk.empty());
    }
}

TEST(Utf8, RoundTripsAllPlanesAndReplacesMalformedInput) {
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    const UnicodeString wide = Utf8ToUnicode(text);
    // The last character lies above 0xFFFF and becomes a surrogate pair: 0x1F600 - 0x10000 is
    // 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
    EXPECT_EQ(wide, (UnicodeString{u'A', 0xE9, 0x4E2D, 0xD83D, 0xDE00}));
    EXPECT_EQ(UnicodeToUtf8(wide), text);
    // Malformed UTF-8 becomes U+FFFD, not the question mark used for code page text. The literal
    // is split because the b would otherwise be read as part of the hex escape.
    EXPECT_EQ(Utf8ToUnicode("a\xFF"
                            "b"),
              (UnicodeString{u'a', 0xFFFD, u'b'}));
}

TEST(U, WidensAscii) { EXPECT_EQ(U("Convert ok"), u"Convert ok"); }

// A code page chosen by the environment is fixed at the first conversion,
// so each case runs in a fresh copy of the test program.
class CodePageEnvironment : public ::testing::Test {
  protected:
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // a code page that an earlier test had already fixed.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Checks the code page chosen for one environment; a null argument sets nothing. LANG is not
// cleared first, so callers pass it each time.
void ExpectCodePage(const char* lcAll, const char* lang, const char* forced, int codePage) {
    // Runs in the child process only, so the changed variables do not reach the other tests. They
    // must be set before SystemCodePage is first called.
    const auto child = [&] {
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        unsetenv("PIXMODO_CODEPAGE");
        if (lcAll) setenv("LC_ALL", lcAll, 1);
        if (lang) setenv("LANG", lang, 1);
        if (forced) setenv("PIXMODO_CODEPAGE", forced, 1);
        // The locale identifier must follow the code page: 1028 goes with 950, 2052 with
        // everything else.
        const bool right =
            SystemCodePage() == codePage && SystemDefaultLCID() == (codePage == 950 ? 1028 : 2052);
        // The exit code is how the child hands its result back to the parent's check.
        std::exit(right ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
        << (lcAll ? lcAll : "-") << " " << (lang ? lang : "-") << " " << (forced ? forced : "-");
}

TEST_F(CodePageEnvironment, LocaleAndOverrideChooseTheCodePage) {
    // A locale that is not Chinese falls back to 936.
    ExpectCodePage(nullptr, "en_US.UTF-8", nullptr, 936);
    ExpectCodePage(nullptr, "zh_CN.UTF-8", nullptr, 936);
    ExpectCodePage(nullptr, "zh_TW.UTF-8", nullptr, 950);
    ExpectCodePage("zh_HK.UTF-8", "en_US.UTF-8", nullptr, 950);
    ExpectCodePage("C", "zh_TW.UTF-8", nullptr, 936);  // LC_ALL wins over LANG
    // The override beats the locale in both directions.
    ExpectCodePage(nullptr, "zh_TW.UTF-8", "936", 936);
    ExpectCodePage(nullptr, "en_US.UTF-8", "950", 950);
}

TEST_F(CodePageEnvironment, Big5ConvertsTraditionalText) {
    const auto child = [] {
        setenv("PIXMODO_CODEPAGE", "950", 1);
        AnsiString ansi;
        const bool mapped = TryUnicodeToAnsi(Utf8ToUnicode("中文"), ansi);
        // The bytes are compared as well as the round trip, since a wrong code page could also
        // convert there and back without loss.
        std::exit(mapped && ansi == "\xA4\xA4\xA4\xE5" &&
                          UnicodeToUtf8(AnsiToUnicode(ansi)) == "中文"
                      ? 0
                      : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(StrToInt, AcceptsThePlatformsNumberForms) {
    struct Case {
        const char* text;
        int value;
    };
    // Both $ and 0x introduce hexadecimal, in either case and after a sign. A leading zero does
    // not mean octal.
    const Case cases[] = {
        {"0", 0},
        {"150", 150},
        {"+7", 7},
        {"-12", -12},
        {"007", 7},
        {"$1F", 31},
        {"$ff", 255},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},  // hexadecimal spells the 32-bit pattern
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(AnsiString(c.text)), c.value) << c.text;
        EXPECT_EQ(StrToInt(Utf8ToUnicode(c.text)), c.value) << c.text;
    }
}

TEST(StrToInt, RefusesEverythingElseWithThePlatformsMessage) {
    // Spaces are not trimmed, and a sign or prefix needs digits after it. The numbers just outside
    // the range are refused rather than wrapped, and $100000000 needs 33 bits. The last entry is a
    // full-width digit, not ASCII.
    const char* const cases[] = {
        "",
        " 1",
        "1 ",
        "-",
        "+",
        "$",
        "0x",
        "12a",
        "1.5",
        "1e3",
        "--1",
        "+-1",
        "$-1",
        "2147483648",
        "-2147483649",
        "$100000000",
        "99999999999999999999",
        "0x1g",
        "１",
    };
    for (const char* text : cases) {
        const UnicodeString wide = Utf8ToUnicode(text);
        try {
            StrToInt(wide);
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError& e) {
            // The message must quote the text exactly as it was given.
            EXPECT_EQ(e.Message(), u"'" + wide + u"' is not a valid integer value") << text;
        }
    }
}

TEST(IntToStr, WritesDecimal) {
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-42), u"-42");
    EXPECT_EQ(IntToStr(0x25800), u"153600");
    // The smallest 64-bit value has no positive counterpart, so code that negates first and then
    // writes digits would overflow here. It is spelled as a subtraction because its digits alone
    // do not fit the type.
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), u"-9223372036854775808");
}

TEST(Exception, CarriesMessageAndReadableWhat) {
    const Exception e(Utf8ToUnicode("Fail to Open the file 中"));
    EXPECT_EQ(e.Message(), Utf8ToUnicode("Fail to Open the file 中"));
    // The narrow text is the message in UTF-8, not in the code page.
    EXPECT_STREQ(e.what(), "Fail to Open the file 中");
}

}  // namespace
