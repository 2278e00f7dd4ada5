/*
 * Builds the bootloader register script in memory and turns a finished script into hexadecimal
 * text. Build is the entry point: it empties the buffer, derives the timer value, then adds
 * register writes and filler in a fixed order, each byte passing through Append, which advances
 * ScriptLength. AddLcdTimingBlock also leaves Reg12Value behind for a later write in the same
 * Build, so it has to run before that write. BootScriptDump works on a plain byte span and needs
 * no BootScript object.
 */
#include "tool/flashimage/BootScript.h"

#include <algorithm>

namespace pixmodo {

namespace {

// The low 8 bits of a formula's value. Formulas are worked in 64 bits, so a
// typed extreme never overflows; below 32 bits the result is the same.
std::uint8_t Low8(std::int64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Together with Low8 this yields the second byte of a value: 599 is 0x257, so Low8 gives 0x57 and
// Low8 of the shifted value gives 0x02.
std::int64_t Shr8(std::int64_t value) { return value >> 8; }  // arithmetic shift

// (OD << 6) OR (R << 1) OR bit 8 of N.
std::uint8_t PllControl(std::int32_t od, std::int32_t r, std::int32_t n) {
    // The casts to unsigned keep the shifts defined for negative input. With OD in 0 to 3 and R in
    // 2 to 31 the fields do not overlap: OD 2, R 5 and N 300 give 0x80, 0x0A and 1, together 0x8B,
    // while the low byte of N, 0x2C, goes to a register of its own.
    const std::uint32_t bits = (static_cast<std::uint32_t>(od) << 6) |
                               (static_cast<std::uint32_t>(r) << 1) |
                               ((static_cast<std::uint32_t>(n) >> 8) & 1);
    return static_cast<std::uint8_t>(bits);
}

// A porch or pulse width in units of 8 pixels, less one; 0 below 8.
std::uint8_t EighthsLessOne(std::int32_t value) {
    // Without the test a width of 5 would give 0 - 1 and be stored as 0xFF. A width of 20 gives 2
    // - 1 = 1.
    return value >= 8 ? Low8(std::int64_t{value} / 8 - 1) : 0;
}

}  // namespace

std::optional<std::int64_t> MclkTimerValue(std::int32_t mclkN) {
    if (mclkN == 0) return std::nullopt;
    // The zero test above guards this division and the one below guards the next, since the
    // quotient is 0 from N 1001 on. For N 100 the steps are 1000 / 100 = 10, 7812 / 10 = 781, and
    // 779 as the result.
    const std::int64_t perMhz = 1000 / std::int64_t{mclkN};
    if (perMhz == 0) return std::nullopt;
    return 7812 / perMhz - 2;
}

void BootScript::Append(std::uint8_t byte) {
    // The fixed layout stays far inside the buffer; a stray call past its end
    // is dropped rather than written out of bounds.
    if (ScriptLength < 0 || ScriptLength >= kBootScriptBufferSize) return;
    ScriptBuffer[static_cast<std::size_t>(ScriptLength++)] = byte;
}

void BootScript::AddRegWrite(std::uint8_t reg, std::uint8_t value) {
    Append(0x11);
    Append(reg);
    Append(0x13);
    Append(value);
}

void BootScript::AddRegWriteAlt(std::uint8_t reg, std::uint8_t value) {
    Append(0x11);
    Append(reg);
    Append(0x12);
    Append(value);
}

// A zero or negative count adds nothing. The length test ends the loop at a full buffer instead of
// running on through bytes that Append would drop.
void BootScript::AddPadding(std::int32_t count) {
    for (std::int32_t i = 0; i < count && ScriptLength < kBootScriptBufferSize; ++i) Append(0xAA);
}

void BootScript::AddPllBlock(const BootParameters& p, std::int32_t cclkN, std::int32_t mclkN) {
    AddRegWrite(0x05, PllControl(p.SclkOd, p.SclkR, p.SclkN));
    AddRegWrite(0x06, Low8(p.SclkN));
    AddRegWrite(0x07, PllControl(p.MclkOd, p.MclkR, mclkN));
    AddRegWrite(0x08, Low8(mclkN));
    AddRegWrite(0x09, PllControl(p.CclkOd, p.CclkR, cclkN));
    AddRegWrite(0x0A, Low8(cclkN));
    // Comes after the six OD, R and N writes, so that the PLL start finds the new values in place.
    AddRegWrite(0x00, 0x80);
}

void BootScript::AddLcdTimingBlock(const BootParameters& p) {
    const std::int64_t width = p.PanelWidth;
    const std::int64_t height = p.PanelHeight;
    AddRegWrite(0x10, Low8((std::int64_t{p.ColorDepthCode} << 2) | p.DeMode));
    // Kept with bit 6 clear. The order code fills bits 0 to 2, so order 0 with PclkFall set gives
    // 0x80 here and 0xC0 when Build writes the register again.
    Reg12Value = Low8(p.RgbOrderCode | (p.PclkFall == 1 ? 0x80 : 0));
    AddRegWrite(0x12, Reg12Value);
    AddRegWrite(
        0x13, static_cast<std::uint8_t>((p.HsyncHigh == 1 ? 0x80 : 0) |
                                        (p.VsyncHigh == 1 ? 0x40 : 0) | (p.DeLow == 1 ? 0x20 : 0)));
    // The width is split into whole eighths less one and a remainder: 1366 gives 169 here and 6 in
    // the next register.
    AddRegWrite(0x14, Low8(width / 8 - 1));
    AddRegWrite(0x15, Low8(width % 8));
    AddRegWrite(0x1A, Low8(height - 1));
    AddRegWrite(0x1B, Low8(Shr8(height - 1)));
    // A back porch of 140 is stored as 16 here and as the remainder 4 below. The front porch and
    // pulse width have no remainder write, so they count in whole steps of 8 pixels.
    AddRegWrite(0x16, EighthsLessOne(p.HsBackPorch));
    AddRegWrite(0x17, p.HsBackPorch >= 8 ? Low8(p.HsBackPorch % 8) : Low8(p.HsBackPorch));
    AddRegWrite(0x18, EighthsLessOne(p.HsFrontPorch));
    AddRegWrite(0x19, EighthsLessOne(p.HsPulseWidth));
    AddRegWrite(0x1C, Low8(std::int64_t{p.VsBackPorch} - 1));
    AddRegWrite(0x1D, Low8(Shr8(std::int64_t{p.VsBackPorch} - 1)));
    AddRegWrite(0x1E, Low8(std::int64_t{p.VsFrontPorch} - 1));
    AddRegWrite(0x1F, Low8(std::int64_t{p.VsPulseWidth} - 1));
}

bool BootScript::Build(const BootParameters& p) {
    // Reset before the check, so that a refused MCLK N leaves an empty script and not the previous
    // one.
    ScriptLength = 0;
    const std::optional<std::int64_t> e = MclkTimerValue(p.MclkN);
    if (!e) return false;
    // Copies eight characters and leaves out the terminating zero of the nine-element array.
    for (int i = 0; i < 8; ++i) Append(static_cast<std::uint8_t>(kBootScriptId[i]));

    // A CCLK N above 80 is out of the PLL's range: the pair 80 / 100 is used
    // for CCLK and MCLK instead.
    if (p.CclkN <= 80) {
        AddPllBlock(p, p.CclkN, p.MclkN);
    } else {
        AddPllBlock(p, 80, 100);
    }
    AddPadding(4);
    const std::uint8_t lcd = Low8((std::int64_t{p.LcdInterfaceCode} << 3) | 0x82);
    AddRegWrite(0x01, lcd);
    AddRegWriteAlt(0x01, lcd);
    AddRegWrite(0x02, 0x40);
    AddPadding(4);
    AddRegWrite(0xE0, 0x29);
    AddRegWrite(0xE1, 0x03);
    AddRegWrite(0xE2, Low8(*e));
    AddRegWrite(0xE3, Low8(Shr8(*e)));
    AddRegWrite(0xE4, 0x01);
    // This run of ten leaves the command stream two bytes off a multiple of four, so from here on
    // each register write spans two lines of the dump.
    AddPadding(10);

    AddLcdTimingBlock(p);
    AddRegWrite(0xBB, Low8(p.SpiSpeedCode));

    const std::uint8_t widthLow = Low8(p.PanelWidth);
    const std::uint8_t widthHigh = Low8(Shr8(p.PanelWidth));
    const std::uint8_t heightLow = Low8(p.PanelHeight);
    const std::uint8_t heightHigh = Low8(Shr8(p.PanelHeight));
    for (std::uint8_t reg = 0x20; reg <= 0x23; ++reg) AddRegWrite(reg, 0);
    AddRegWrite(0x24, widthLow);
    AddRegWrite(0x25, widthHigh);
    for (std::uint8_t reg = 0x26; reg <= 0x29; ++reg) AddRegWrite(reg, 0);
    AddPadding(4);
    for (std::uint8_t reg = 0x50; reg <= 0x53; ++reg) AddRegWrite(reg, 0);
    AddRegWrite(0x54, widthLow);
    AddRegWrite(0x55, widthHigh);
    for (std::uint8_t reg = 0x56; reg <= 0x59; ++reg) AddRegWrite(reg, 0);
    AddRegWrite(0x5A, widthLow);
    AddRegWrite(0x5B, widthHigh);
    AddRegWrite(0x5C, heightLow);
    AddRegWrite(0x5D, heightHigh);
    AddRegWrite(0x5E, Low8(p.CanvasModeCode));

    const std::uint32_t address = static_cast<std::uint32_t>(p.PictureAddress);
    // Lowest byte first: address 512 is 0x200, so registers 0xBC to 0xBF get 00, 02, 00 and 00.
    for (int i = 0; i < 4; ++i) {
        AddRegWrite(static_cast<std::uint8_t>(0xBC + i),
                    static_cast<std::uint8_t>(address >> (8 * i)));
    }
    for (std::uint8_t reg = 0xC0; reg <= 0xC3; ++reg) AddRegWrite(reg, 0);
    AddRegWrite(0xC6, widthLow);
    AddRegWrite(0xC7, widthHigh);
    AddRegWrite(0xC8, heightLow);
    AddRegWrite(0xC9, heightHigh);
    AddRegWrite(0xCA, widthLow);
    AddRegWrite(0xCB, widthHigh);
    // The read codes from ReadCommandCodeOf are at most 8 and stay clear of the flag bits: Spi1
    // set, Addr32 clear and code 8 give 0xC8.
    AddRegWrite(0xB7, Low8((p.Spi1 == 1 ? 0xC0 : 0x40) | (p.Addr32 == 1 ? 0x20 : 0) |
                           std::int64_t{p.ReadCommandCode}));
    AddRegWrite(0xB6, 0x01);
    AddPadding(4);
    // Relies on the Reg12Value stored by AddLcdTimingBlock earlier in this Build, so that the
    // order and clock edge bits are repeated unchanged.
    AddRegWrite(0x12, static_cast<std::uint8_t>(Reg12Value | 0x40));
    AddPadding(4);

    AddRegWrite(0x84, Low8(p.PwmPre));
    AddRegWrite(0x85, 0x0A);
    AddRegWrite(0x87, 0x00);
    AddRegWrite(0x8C, Low8(p.PwmPeriod));
    AddRegWrite(0x8D, Low8(Shr8(p.PwmPeriod)));
    AddRegWrite(0x8E, Low8(p.PwmDuty));
    AddRegWrite(0x8F, Low8(Shr8(p.PwmDuty)));
    AddRegWrite(0x86, 0x30);
    AddPadding(4);
    Append(0x00);
    return true;
}

std::string BootScriptDump(std::span<const std::uint8_t> script) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto hex = [](std::string& text, std::uint8_t byte) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
        text += ' ';
    };
    std::string text;
    const std::size_t idLength = std::min<std::size_t>(8, script.size());
    for (std::size_t i = 0; i < idLength; ++i) hex(text, script[i]);
    text += "//ID \r\n";
    // Adding 8 to n, rather than taking it from the size, keeps the unsigned arithmetic from
    // wrapping for a script shorter than the ID.
    for (std::size_t n = 0; n + 8 < script.size(); ++n) {
        // The break goes before a line's first byte, so none follows the last line. A script of
        // 367 bytes has 359 stream bytes: 90 lines, with 3 bytes on the last.
        if (n > 0 && n % 4 == 0) text += "\r\n";
        hex(text, script[n + 8]);
    }
    return text;
}

}  // namespace pixmodo
