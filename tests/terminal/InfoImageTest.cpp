/*
 * Checks the rules for sending an info image to the module: permitted image sizes, the page length
 * and acknowledgement in its replies, the split into pages, and the handshake request with its
 * configurable word. Apart from the setting test, which changes the process environment, these are
 * fixed inputs with fixed results.
 */
#include <gtest/gtest.h>

#include "SimulatedModule.h"
#include "terminal/InfoImage.h"

namespace portscope {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(InfoImage, AcceptsExactlyTheTwoSizes) {
    for (long long size : {0LL, 0x2FFFLL, 0x3001LL, 0x1FFFFLL, 0x20001LL})
        EXPECT_FALSE(IsInfoImageSize(size)) << size;
    EXPECT_TRUE(IsInfoImageSize(0x3000));
    EXPECT_TRUE(IsInfoImageSize(0x20000));
}

TEST(InfoImage, PageLengthOfTheHandshakeReply) {
    struct Case {
        Bytes reply;
        std::optional<int> length;
    };
    // The length follows O and K high byte first: 03 E8 is 1000, and a fifth byte is ignored.
    // Fewer than four bytes or another start give no length.
    const Case cases[] = {
        {{0x4F, 0x4B, 0x10, 0x00}, 4096},
        {{0x4F, 0x4B, 0x00, 0x80}, 128},
        {{0x4F, 0x4B, 0x20, 0x00}, 8192},
        {{0x4F, 0x4B, 0x03, 0xE8, 0x99}, 1000},
        {{0x4F, 0x4B, 0x10}, std::nullopt},
        {{0x4E, 0x4B, 0x10, 0x00}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageLengthOfReply(c.reply.data(), c.reply.size()), c.length);
}

TEST(InfoImage, PageAckLooksAtTheFirstTwoBytes) {
    const Bytes ok{'O', 'K', 0x12, 0x34}, wrong{'O', 'X', 0, 0};
    EXPECT_TRUE(IsPageAck(ok.data(), ok.size()));
    EXPECT_FALSE(IsPageAck(wrong.data(), wrong.size()));
    EXPECT_FALSE(IsPageAck(ok.data(), 1));
}

TEST(InfoImage, PagesAndProgress) {
    struct Case {
        int size, pageLength, full, rest;
    };
    // 0x3000 is 12288 bytes: 12 pages of 1000 and a rest of 288. Page length 0 must give an empty
    // plan instead of a division by zero.
    const Case cases[] = {{0x20000, 4096, 32, 0}, {0x3000, 4096, 3, 0},     {0x3000, 1000, 12, 288},
                          {0x3000, 128, 96, 0},   {0x20000, 1000, 131, 72}, {0x3000, 0, 0, 0}};
    for (const Case& c : cases) {
        const PagePlan plan = PlanPages(c.size, c.pageLength);
        EXPECT_EQ(plan.FullPages, c.full) << c.size << "/" << c.pageLength;
        EXPECT_EQ(plan.Rest, c.rest) << c.size << "/" << c.pageLength;
    }
    // The values fit (page + 1) * 98 / count, rounded down: 98 / 3 gives 32, and the last page
    // ends at 98, short of 100.
    EXPECT_EQ(PageProgress(0, 3), 32);
    EXPECT_EQ(PageProgress(2, 3), 98);
    EXPECT_EQ(PageProgress(31, 32), 98);
}

TEST(HandshakeWord, SevenUpperCaseLetters) {
    EXPECT_TRUE(IsValidHandshakeWord("PIXMODO"));
    EXPECT_TRUE(IsValidHandshakeWord(kDefaultHandshakeWord));
    for (const char* bad : {"", "PIXMOD", "PIXMODOS", "pixmodo", "PIXM0DO", "PIX MOD", "PIXMÖDO"})
        EXPECT_FALSE(IsValidHandshakeWord(bad)) << bad;
}

TEST(HandshakeWord, RequestCarriesTheWordAndItsCrc) {
    const auto request = HandshakeRequest("ABCDEFG");
    EXPECT_EQ(request[0], 0xFF);
    EXPECT_EQ(std::string(request.begin() + 1, request.begin() + 8), "ABCDEFG");
    // The CRC covers the leading FF and the seven letters, eight bytes, and is stored high byte
    // first.
    const std::uint16_t crc =
        testing_support::ReferenceCrc16Xmodem(Bytes(request.begin(), request.begin() + 8));
    EXPECT_EQ(request[8], crc >> 8);
    EXPECT_EQ(request[9], crc & 0xFF);
}

TEST(HandshakeWord, SettingComesFromTheEnvironment) {
    // Cleared first so that a value set outside doesn't hide the default, and again at the end for
    // tests that follow in this process.
    unsetenv("PORTSCOPE_HANDSHAKE_WORD");
    EXPECT_EQ(HandshakeWordSetting(), kDefaultHandshakeWord);
    setenv("PORTSCOPE_HANDSHAKE_WORD", "QWERTYU", 1);
    EXPECT_EQ(HandshakeWordSetting(), "QWERTYU");
    unsetenv("PORTSCOPE_HANDSHAKE_WORD");
}

}  // namespace
}  // namespace portscope
