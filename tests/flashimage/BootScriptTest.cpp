// The bootloader register script, built from parameter sets and compared
// byte by byte with the register writes it must hold.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tool/flashimage/BootScript.h"

namespace pixmodo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The settings of the creator's window as it opens.
BootParameters Defaults() {
    // Among the members left unset are HsyncHigh, VsyncHigh, DeLow and DeMode, so they keep what
    // the struct itself starts them with. The default stream below needs that to be zero: it
    // expects 0x00 in register 0x13 and 0x04 in 0x10, with the DE mode bit clear.
    BootParameters p;
    p.CclkN = 80, p.CclkOd = 2, p.CclkR = 5;
    p.MclkN = 100, p.MclkOd = 2, p.MclkR = 5;
    p.SclkN = 65, p.SclkOd = 2, p.SclkR = 5;
    p.PanelWidth = 1024, p.PanelHeight = 600;
    p.VsBackPorch = 20, p.VsFrontPorch = 12, p.VsPulseWidth = 3;
    p.HsBackPorch = 140, p.HsFrontPorch = 160, p.HsPulseWidth = 20;
    // Codes as the registers take them, not positions in the window's lists: interface code 2 is
    // what LcdInterfaceCodeOf gives for position 0, and canvas code 1 is what CanvasModeCodeOf
    // gives for position 3.
    p.LcdInterfaceCode = 2, p.RgbOrderCode = 0, p.ColorDepthCode = 1, p.CanvasModeCode = 1;
    p.PclkFall = 1;
    p.PwmPre = 19, p.PwmPeriod = 100, p.PwmDuty = 70;
    p.PictureAddress = 512;
    p.Spi1 = 1, p.Addr32 = 0, p.ReadCommandCode = 0, p.SpiSpeedCode = 1;
    return p;
}

// A failed build is reported but does not end the calling test, which is why the case loop below
// asserts the length before it indexes the result. The bytes are copied out because the script
// ends with this function.
Bytes Build(const BootParameters& p) {
    BootScript script;
    EXPECT_TRUE(script.Build(p));
    return Bytes(script.Bytes().begin(), script.Bytes().end());
}

// The expected stream, spelled item by item.
struct Stream {
    Bytes bytes;
    // A register write takes four bytes, so its value stands three bytes after its start.
    // Returning the stream lets the writes be chained in the order they are expected.
    Stream& W(std::uint8_t reg, std::uint8_t value) { return Put({0x11, reg, 0x13, value}); }
    // The same frame with 0x12 in place of 0x13. The default stream holds one such write, the
    // second to register 0x01.
    Stream& Alt(std::uint8_t reg, std::uint8_t value) { return Put({0x11, reg, 0x12, value}); }
    // The parentheses make count copies of 0xAA; braces would make a list of two bytes.
    Stream& Fill(int count) { return Put(Bytes(static_cast<std::size_t>(count), 0xAA)); }
    Stream& Put(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

TEST(BootScript, DefaultSettingsGiveEveryRegisterWriteInOrder) {
    Stream s;
    s.Put(Bytes(kBootScriptId, kBootScriptId + 8));
    // Two writes for each clock: OD << 6, R << 1 and bit 8 of N in the first, the low byte of N in
    // the second. SCLK has OD 2, R 5 and N 65, so 0x80 + 0x0A = 0x8A, then 0x41. MCLK and CCLK
    // follow in the same way.
    s.W(0x05, 0x8A).W(0x06, 0x41).W(0x07, 0x8A).W(0x08, 0x64).W(0x09, 0x8A).W(0x0A, 0x50);
    s.W(0x00, 0x80).Fill(4);
    // The interface code goes in from bit 3 up, over a fixed 0x82: code 2 gives 0x92. Both writes
    // to 0x01 carry the same value.
    s.W(0x01, 0x92).Alt(0x01, 0x92).W(0x02, 0x40).Fill(4);
    // 0xE2 and 0xE3 hold E, low byte first: 0x030B is 779. For MCLK N 100 that fits 1000 / 100 =
    // 10, then 64000000 / (8192 * 10) = 781, less 2.
    s.W(0xE0, 0x29).W(0xE1, 0x03).W(0xE2, 0x0B).W(0xE3, 0x03).W(0xE4, 0x01).Fill(10);
    // Width 1024 is split into 1024 / 8 - 1 = 127 in 0x14 and the remainder 0 in 0x15.
    s.W(0x10, 0x04).W(0x12, 0x80).W(0x13, 0x00).W(0x14, 0x7F).W(0x15, 0x00);
    // Height goes in less one: 599 is 0x0257. HS back porch 140 gives 140 / 8 - 1 = 16 and
    // remainder 4; front porch 160 gives 19 and pulse width 20 gives 1, their remainders dropped.
    s.W(0x1A, 0x57).W(0x1B, 0x02).W(0x16, 0x10).W(0x17, 0x04).W(0x18, 0x13).W(0x19, 0x01);
    s.W(0x1C, 0x13).W(0x1D, 0x00).W(0x1E, 0x0B).W(0x1F, 0x02).W(0xBB, 0x01);
    s.W(0x20, 0).W(0x21, 0).W(0x22, 0).W(0x23, 0).W(0x24, 0x00).W(0x25, 0x04);
    s.W(0x26, 0).W(0x27, 0).W(0x28, 0).W(0x29, 0).Fill(4);
    s.W(0x50, 0).W(0x51, 0).W(0x52, 0).W(0x53, 0).W(0x54, 0x00).W(0x55, 0x04);
    s.W(0x56, 0).W(0x57, 0).W(0x58, 0).W(0x59, 0).W(0x5A, 0x00).W(0x5B, 0x04);
    // Here the height is not reduced by one: 0x0258 is 600, unlike the pair 0x1A and 0x1B.
    s.W(0x5C, 0x58).W(0x5D, 0x02).W(0x5E, 0x01);
    s.W(0xBC, 0x00).W(0xBD, 0x02).W(0xBE, 0x00).W(0xBF, 0x00);
    s.W(0xC0, 0).W(0xC1, 0).W(0xC2, 0).W(0xC3, 0);
    s.W(0xC6, 0x00).W(0xC7, 0x04).W(0xC8, 0x58).W(0xC9, 0x02).W(0xCA, 0x00).W(0xCB, 0x04);
    // The second write to 0x12 repeats the first value with bit 6 added, 0x80 becoming 0xC0.
    s.W(0xB7, 0xC0).W(0xB6, 0x01).Fill(4).W(0x12, 0xC0).Fill(4);
    s.W(0x84, 0x13).W(0x85, 0x0A).W(0x87, 0x00).W(0x8C, 0x64).W(0x8D, 0x00);
    s.W(0x8E, 0x46).W(0x8F, 0x00).W(0x86, 0x30).Fill(4).Put({0x00});
    // Checks the hand-written stream itself first: 8 ID bytes, 81 writes of 4 bytes, 34 fillers
    // and the end mark make 367.
    ASSERT_EQ(s.bytes.size(), 367u);

    EXPECT_EQ(Build(Defaults()), s.bytes);
    // Building again from the same settings gives the same bytes.
    EXPECT_EQ(Build(Defaults()), s.bytes);
}

// Where the value byte of each write the cases look at stands.
enum : std::size_t {
    // The first term is where the write starts and the 3 skips to its value. The offsets repeat
    // the layout of the default stream, so a write or filler added there moves all that follow it.
    R05 = 8 + 3,
    R06 = 12 + 3,
    R07 = 16 + 3,
    R08 = 20 + 3,
    R09 = 24 + 3,
    R0A = 28 + 3,
    // The write to 0x00 at 28 + 4 = 32 and four fillers at 36 lie between, hence the jump to 40.
    R01 = 40 + 3,
    R01Alt = 44 + 3,
    RE2 = 64 + 3,
    RE3 = 68 + 3,
    // Ten fillers take offsets 76 to 85; from here on the writes no longer start at multiples of
    // four.
    R10 = 86 + 3,
    R12 = 90 + 3,
    R13 = 94 + 3,
    R14 = 98 + 3,
    R15 = 102 + 3,
    R1A = 106 + 3,
    R1B = 110 + 3,
    R16 = 114 + 3,
    R17 = 118 + 3,
    R18 = 122 + 3,
    R19 = 126 + 3,
    R1C = 130 + 3,
    R1D = 134 + 3,
    R1E = 138 + 3,
    R1F = 142 + 3,
    RBB = 146 + 3,
    R24 = 166 + 3,
    R25 = 170 + 3,
    R5C = 242 + 3,
    R5E = 250 + 3,
    RBC = 254 + 3,
    RBD = 258 + 3,
    RBE = 262 + 3,
    RBF = 266 + 3,
    RB7 = 310 + 3,
    R12Again = 322 + 3,
    R84 = 330 + 3,
    R8C = 342 + 3,
    R8D = 346 + 3,
    R8E = 350 + 3,
    R8F = 354 + 3,
};

// Only the length and the listed bytes are compared, so a change that also disturbs some other
// byte goes unnoticed here.
TEST(BootScript, RegisterValuesFollowTheSettings) {
    struct Case {
        const char* what;
        std::function<void(BootParameters&)> change;
        std::vector<std::pair<std::size_t, std::uint8_t>> expected;
    };
    // Many rows sit at a limit. HS front porch 7, 15 and 16 give 0, 0 and 1, so n / 8 - 1 stops at
    // zero, while height 0 wraps to 0xFFFF. Width 4096 gives 511, of which 0x14 keeps 0xFF; VS
    // pulse width 257 gives 256, whose low byte is 0. In 0xB7, 0xE8 is 0x80 for SPI1, a fixed
    // 0x40, 0x20 for 32-bit addresses and the read code 8.
    const std::vector<Case> cases = {
        {"CCLK N above 80 puts 80 and 100 in; E from the typed MCLK N",
         [](BootParameters& p) { p.CclkN = 81, p.MclkN = 133; },
         {{R07, 0x8A}, {R08, 0x64}, {R09, 0x8A}, {R0A, 0x50}, {RE2, 0x5A}, {RE3, 0x04}}},
        {"CCLK N 80 is used as typed, with the typed MCLK N",
         [](BootParameters& p) { p.MclkN = 200; },
         {{R08, 0xC8}, {R0A, 0x50}}},
        {"MCLK N 1000",
         [](BootParameters& p) { p.MclkN = 1000; },
         {{R07, 0x8B}, {R08, 0xE8}, {RE2, 0x82}, {RE3, 0x1E}}},
        {"MCLK N 501", [](BootParameters& p) { p.MclkN = 501; }, {{RE2, 0x82}, {RE3, 0x1E}}},
        {"SCLK N 300", [](BootParameters& p) { p.SclkN = 300; }, {{R05, 0x8B}, {R06, 0x2C}}},
        {"clamped OD and R", [](BootParameters& p) { p.CclkOd = 3, p.CclkR = 31; }, {{R09, 0xFE}}},
        {"24-bit interface",
         [](BootParameters& p) { p.LcdInterfaceCode = 0; },
         {{R01, 0x82}, {R01Alt, 0x82}}},
        {"18-bit interface",
         [](BootParameters& p) { p.LcdInterfaceCode = 1; },
         {{R01, 0x8A}, {R01Alt, 0x8A}}},
        {"HS back porch 7", [](BootParameters& p) { p.HsBackPorch = 7; }, {{R16, 0}, {R17, 7}}},
        {"HS back porch 8", [](BootParameters& p) { p.HsBackPorch = 8; }, {{R16, 0}, {R17, 0}}},
        {"HS front porch and pulse 7",
         [](BootParameters& p) { p.HsFrontPorch = 7, p.HsPulseWidth = 7; },
         {{R18, 0}, {R19, 0}}},
        {"HS front porch and pulse 15",
         [](BootParameters& p) { p.HsFrontPorch = 15, p.HsPulseWidth = 15; },
         {{R18, 0}, {R19, 0}}},
        {"HS front porch and pulse 16",
         [](BootParameters& p) { p.HsFrontPorch = 16, p.HsPulseWidth = 16; },
         {{R18, 1}, {R19, 1}}},
        {"width 1023",
         [](BootParameters& p) { p.PanelWidth = 1023; },
         {{R14, 0x7E}, {R15, 0x07}, {R24, 0xFF}, {R25, 0x03}}},
        {"width 4096 keeps the low bits",
         [](BootParameters& p) { p.PanelWidth = 4096; },
         {{R14, 0xFF}, {R24, 0x00}, {R25, 0x10}}},
        {"height 1", [](BootParameters& p) { p.PanelHeight = 1; }, {{R1A, 0}, {R1B, 0}, {R5C, 1}}},
        {"height 0", [](BootParameters& p) { p.PanelHeight = 0; }, {{R1A, 0xFF}, {R1B, 0xFF}}},
        {"VS back porch 300",
         [](BootParameters& p) { p.VsBackPorch = 300; },
         {{R1C, 0x2B}, {R1D, 0x01}}},
        {"VS front porch and pulse",
         [](BootParameters& p) { p.VsFrontPorch = 1, p.VsPulseWidth = 257; },
         {{R1E, 0x00}, {R1F, 0x00}}},
        {"picture address",
         [](BootParameters& p) { p.PictureAddress = 1193046; },
         {{RBC, 0x56}, {RBD, 0x34}, {RBE, 0x12}, {RBF, 0x00}}},
        {"top byte of the picture address",
         [](BootParameters& p) { p.PictureAddress = -2; },
         {{RBC, 0xFE}, {RBF, 0xFF}}},
        {"SPI0", [](BootParameters& p) { p.Spi1 = 0; }, {{RB7, 0x40}}},
        {"32-bit addresses and read code 8",
         [](BootParameters& p) { p.Addr32 = 1, p.ReadCommandCode = 8; },
         {{RB7, 0xE8}}},
        {"polarities",
         [](BootParameters& p) { p.HsyncHigh = 1, p.VsyncHigh = 1, p.DeLow = 1; },
         {{R13, 0xE0}}},
        {"colour depth and DE mode",
         [](BootParameters& p) { p.ColorDepthCode = 2, p.DeMode = 1; },
         {{R10, 0x09}}},
        {"rising PCLK, BGR: register 0x12 both times",
         [](BootParameters& p) { p.PclkFall = 0, p.RgbOrderCode = 5; },
         {{R12, 0x05}, {R12Again, 0x45}}},
        {"canvas mode and SPI speed",
         [](BootParameters& p) { p.CanvasModeCode = 4, p.SpiSpeedCode = 7; },
         {{R5E, 0x04}, {RBB, 0x07}}},
        {"PWM",
         [](BootParameters& p) { p.PwmPre = 255, p.PwmPeriod = 65535, p.PwmDuty = 300; },
         {{R84, 0xFF}, {R8C, 0xFF}, {R8D, 0xFF}, {R8E, 0x2C}, {R8F, 0x01}}},
    };
    for (const Case& c : cases) {
        // Starts from fresh defaults so that one row's changes do not carry into the next.
        BootParameters p = Defaults();
        c.change(p);
        const Bytes script = Build(p);
        ASSERT_EQ(script.size(), 367u) << c.what;
        for (const auto& [at, value] : c.expected) {
            EXPECT_EQ(script[at], value) << c.what << " at offset " << at;
        }
    }
}

TEST(BootScript, ExtremeValuesStillGiveTheFixedFrame) {
    const Bytes defaults = Build(Defaults());
    // INT_MIN is the hard one for the sizes that go in less one, as INT_MIN - 1 does not fit in 32
    // bits.
    for (const std::int32_t extreme : {INT_MIN, INT_MAX, -1}) {
        // Starts from the struct's own values, not from Defaults(). The on/off members Spi1 and
        // Addr32 are not in the list and keep those values.
        BootParameters p;
        for (std::int32_t* field : {&p.CclkN,
                                    &p.CclkOd,
                                    &p.CclkR,
                                    &p.MclkOd,
                                    &p.MclkR,
                                    &p.SclkN,
                                    &p.SclkOd,
                                    &p.SclkR,
                                    &p.PanelWidth,
                                    &p.PanelHeight,
                                    &p.VsBackPorch,
                                    &p.VsFrontPorch,
                                    &p.VsPulseWidth,
                                    &p.HsBackPorch,
                                    &p.HsFrontPorch,
                                    &p.HsPulseWidth,
                                    &p.LcdInterfaceCode,
                                    &p.RgbOrderCode,
                                    &p.ColorDepthCode,
                                    &p.CanvasModeCode,
                                    &p.PclkFall,
                                    &p.PwmPre,
                                    &p.PwmPeriod,
                                    &p.PwmDuty,
                                    &p.PictureAddress,
                                    &p.ReadCommandCode,
                                    &p.SpiSpeedCode}) {
            *field = extreme;
        }
        // MCLK N is kept out of the list because INT_MIN has no timer value and the build would
        // fail. With 7 it has one.
        p.MclkN = 7;
        const Bytes script = Build(p);
        ASSERT_EQ(script.size(), 367u) << extreme;
        // Only the value bytes move: every command code, register number,
        // filler and the end mark stand where they stand by default.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (script[i] == defaults[i]) continue;
            ++differing;
            EXPECT_GE(i, 8u);
            // A command byte 0x11 three places back marks this offset as the value of a register
            // write.
            EXPECT_EQ(defaults[i - 3], 0x11) << "offset " << i;
        }
        // Without this the loop would also pass if the extremes had no effect at all.
        EXPECT_GT(differing, 0u);
    }
}

TEST(BootScript, MclkValuesWithoutTimerValueBuildNothing) {
    struct Case {
        std::int32_t mclkN;
        std::optional<std::int64_t> e;
    };
    // The expected numbers fit 64000000 / (8192 * (1000 / N)) - 2 in whole-number steps: 133 gives
    // 1000 / 133 = 7, then 1116, then 1114. Past 1000 either way 1000 / N is zero, and there is no
    // value. Negative numbers down to -1000 still have one, so Build itself accepts -1000.
    for (const Case& c : std::vector<Case>{{0, std::nullopt},
                                           {1001, std::nullopt},
                                           {-1001, std::nullopt},
                                           {INT_MIN, std::nullopt},
                                           {1, 5},
                                           {133, 1114},
                                           {1000, 7810},
                                           {-1000, -7814}}) {
        EXPECT_EQ(MclkTimerValue(c.mclkN), c.e) << c.mclkN;
        BootParameters p = Defaults();
        p.MclkN = c.mclkN;
        BootScript script;
        // Stands for a length left from earlier use: a failed build must set it to 0, and a good
        // one must start over, not append.
        script.ScriptLength = 5;
        EXPECT_EQ(script.Build(p), c.e.has_value()) << c.mclkN;
        EXPECT_EQ(script.ScriptLength, c.e ? 367 : 0) << c.mclkN;
    }
}

TEST(BootScript, PaddingNeverRunsPastTheBuffer) {
    BootScript script;
    // Tests the limit only as long as 5000 is more than kBootScriptBufferSize.
    script.AddPadding(5000);
    EXPECT_EQ(script.ScriptLength, kBootScriptBufferSize);
    // A full buffer takes no further write, and a negative count must not shorten it either.
    script.AddRegWrite(0x01, 0x02);
    EXPECT_EQ(script.ScriptLength, kBootScriptBufferSize);
    script.AddPadding(-3);
    EXPECT_EQ(script.ScriptLength, kBootScriptBufferSize);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(text.substr(from, end - from));
    }
    // What follows the last line break is kept even when empty, so a text that ends in a break
    // gives one empty line more.
    lines.push_back(text.substr(from));
    return lines;
}

TEST(BootScriptDump, FourBytesALineCountedFromTheCommands) {
    const std::vector<std::string> lines = SplitLines(BootScriptDump(Build(Defaults())));
    // One line for the ID, then 359 bytes in fours: 89 full lines and one of three bytes.
    ASSERT_EQ(lines.size(), 91u);
    std::string id;
    for (int i = 0; i < 8; ++i) {
        char hex[4];
        // The cast keeps a byte of 0x80 or more from being widened with its sign where the array's
        // type is signed. Two digits, a space and the closing zero fill the four characters.
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(kBootScriptId[i]));
        id += hex;
    }
    EXPECT_EQ(lines[0], id + "//ID ");
    EXPECT_EQ(lines[1], "11 05 13 8A ");
    EXPECT_EQ(lines[8], "AA AA AA AA ");
    // After the 10-byte filler every command is split over two lines.
    EXPECT_EQ(lines[18], "AA AA AA AA ");
    EXPECT_EQ(lines[19], "AA AA AA AA ");
    EXPECT_EQ(lines[20], "AA AA 11 10 ");
    EXPECT_EQ(lines[21], "13 04 11 12 ");
    EXPECT_EQ(lines[90], "AA AA 00 ");
}

TEST(BootScriptDump, ShortScriptsAreDumpedAsFarAsTheyGo) {
    // The tag and its line break come even when there are no bytes.
    EXPECT_EQ(BootScriptDump({}), "//ID \r\n");
    const Bytes nine = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x0F};
    EXPECT_EQ(BootScriptDump(nine), "41 42 43 44 45 46 47 48 //ID \r\n0F ");
}

TEST(BootParameters, ComboSelectionsAndClamps) {
    EXPECT_EQ(LcdInterfaceCodeOf(0), 2);
    EXPECT_EQ(LcdInterfaceCodeOf(1), 1);
    EXPECT_EQ(LcdInterfaceCodeOf(2), 0);
    // -1 is a combo box without a selection. Its fallback differs by setting: the 24-bit interface
    // here, but the middle entry for the colour depth below.
    EXPECT_EQ(LcdInterfaceCodeOf(-1), 0);
    EXPECT_EQ(RgbOrderCodeOf(5), 5);
    EXPECT_EQ(RgbOrderCodeOf(-1), 0);
    EXPECT_EQ(ColorDepthCodeOf(0), 0);
    EXPECT_EQ(ColorDepthCodeOf(-1), 1);
    const std::vector<std::int32_t> canvas = {4, 5, 0, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CanvasModeCodeOf(i), canvas[i]);
    EXPECT_EQ(CanvasModeCodeOf(-1), 2);
    const std::vector<std::int32_t> read = {0, 4, 8, 2, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadCommandCodeOf(i), read[i]);
    EXPECT_EQ(ReadCommandCodeOf(-1), 0);
    EXPECT_EQ(SpiSpeedCodeOf(7), 7);
    EXPECT_EQ(SpiSpeedCodeOf(-1), 1);
    // Positions past the eight entries fall back to 1 just as no selection does.
    EXPECT_EQ(SpiSpeedCodeOf(8), 1);

    struct Case {
        std::int32_t od, r, pre, period, duty;
        std::int32_t wantOd, wantR, wantPre, wantPeriod, wantDuty;
    };
    // OD, pre and period have an upper limit only, so -4, -1 and -5 stay as they are, while R is
    // also raised from 1 to 2. The duty is held to the period after that has been clamped: 70000
    // ends at 65535, and 0 becomes -5 when the period is -5.
    for (const Case& c : std::vector<Case>{
             {5, 1, 300, 70000, 70000, 3, 2, 255, 65535, 65535},
             {3, 40, 255, 100, 150, 3, 31, 255, 100, 100},
             {-4, 2, -1, -5, 0, -4, 2, -1, -5, -5},
             {0, 31, 19, 100, 70, 0, 31, 19, 100, 70},
         }) {
        BootParameters p;
        p.CclkOd = p.MclkOd = p.SclkOd = c.od;
        p.CclkR = p.MclkR = p.SclkR = c.r;
        p.PwmPre = c.pre, p.PwmPeriod = c.period, p.PwmDuty = c.duty;
        ClampBootParameters(p);
        for (std::int32_t od : {p.CclkOd, p.MclkOd, p.SclkOd}) EXPECT_EQ(od, c.wantOd);
        for (std::int32_t r : {p.CclkR, p.MclkR, p.SclkR}) EXPECT_EQ(r, c.wantR);
        EXPECT_EQ(p.PwmPre, c.wantPre);
        EXPECT_EQ(p.PwmPeriod, c.wantPeriod);
        EXPECT_EQ(p.PwmDuty, c.wantDuty);
    }
}

}  // namespace
}  // namespace pixmodo
