/*
 * Checks the text of an address list: how one picture's line is formatted, how the names of the
 * binary file and its list follow from the typed path, and how lines are joined into file bytes.
 * The functions are called on literal values, so no file is read or written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tool/converters/AddrList.h"

namespace pixmodo {
namespace {

TEST(AddrList, LineHoldsSizesInDecimalAndAddressesInEightHexDigits) {
    EXPECT_EQ(AddrLine(320, 240, 0, 0x25800, u"/pics/logo.png"),
              u"{320, 240, 0x00000000, 0x00025800},//"
              u"/pics/logo.png");
    EXPECT_EQ(AddrLine(100, 50, 0x25800, 0x2710, u"/pics/b.bmp"),
              u"{100, 50, 0x00025800, 0x00002710},//"
              u"/pics/b.bmp");
    // Values that fill all eight digits need no padding, and an empty path still leaves the
    // closing "//".
    EXPECT_EQ(AddrLine(1, 1, 0xABCDEF01, 0xFFFFFFFF, u""), u"{1, 1, 0xABCDEF01, 0xFFFFFFFF},//");
}

TEST(AddrList, BinNameAndListNameRules) {
    struct Case {
        const char* typed;
        const char* bin;
        const char16_t* list;
    };
    // The search for ".bin" is case-sensitive and covers the whole path, folders included.
    // "/x.bin/pic" therefore gets no extension, and its list name is cut at the first ".bin",
    // giving "/x-Addr.txt".
    const std::vector<Case> cases = {
        {"/out/Picture-.bin", "/out/Picture-.bin", u"/out/Picture--Addr.txt"},
        {"/out/logo", "/out/logo.bin", u"/out/logo-Addr.txt"},
        {"/out/LOGO.BIN", "/out/LOGO.BIN.bin", u"/out/LOGO.BIN-Addr.txt"},
        {"/x.bin/pic", "/x.bin/pic", u"/x-Addr.txt"},
        {"/out/a.bin.bin", "/out/a.bin.bin", u"/out/a-Addr.txt"},
        {"/out/a.binary", "/out/a.binary", u"/out/a-Addr.txt"},
    };
    for (const Case& c : cases) {
        const platform::AnsiString bin = WithBinExtension(c.typed);
        EXPECT_EQ(bin, c.bin);
        EXPECT_EQ(AddrListPathOf(platform::WideString(bin.begin(), bin.end())), c.list) << c.typed;
    }
    // A path without ".bin" at all gets the suffix appended whole.
    EXPECT_EQ(AddrListPathOf(u"/out/logo"), u"/out/logo-Addr.txt");
}

TEST(AddrList, FileBytesEndEveryLineWithCrLf) {
    EXPECT_EQ(AddrListBytes({u"{1, 1, 0x00000000, 0x00000002},//a",
                             u"{2, 1, 0x00000002, "
                             u"0x00000004},//b"}),
              "{1, 1, 0x00000000, 0x00000002},//a\r\n{2, 1, 0x00000002, 0x00000004},//b\r\n");
    // No lines give no bytes, not a lone line end.
    EXPECT_EQ(AddrListBytes({}), "");
}

}  // namespace
}  // namespace pixmodo
