// The bootloader register script: an 8-byte ID and the register writes that
// set up the display controller's clocks, LCD timing, SPI flash and PWM, in
// one fixed order, with 0xAA filler runs and a final 0x00. Every script is
// 367 bytes; only the written values follow the settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tool/flashimage/BootScriptParameters.h"

namespace pixmodo {

// The ID at the start of every script.
inline constexpr char kBootScriptId[9] = "QORBOOT1";
inline constexpr int kBootScriptLength = 367;
inline constexpr int kBootScriptBufferSize = 1024;

// The value E of registers 0xE2/0xE3: 7812 / (1000 / MCLK N) - 2 in integer
// arithmetic; none for an MCLK N that makes a divisor 0 (0, or a magnitude
// above 1000).
std::optional<std::int64_t> MclkTimerValue(std::int32_t mclkN);

class BootScript {
  public:
    std::array<std::uint8_t, kBootScriptBufferSize> ScriptBuffer{};
    std::int32_t ScriptLength = 0;
    // The value of the first write of register 0x12; written again, with
    // bit 6 set, near the end of the script.
    std::uint8_t Reg12Value = 0;

    // 0x11, register, 0x13, value.
    void AddRegWrite(std::uint8_t reg, std::uint8_t value);
    // 0x11, register, 0x12, value.
    void AddRegWriteAlt(std::uint8_t reg, std::uint8_t value);
    // `count` bytes 0xAA.
    void AddPadding(std::int32_t count);
    // The SCLK, MCLK and CCLK PLL registers and the PLL start, with the given
    // CCLK and MCLK N values in place of the parameters' own.
    void AddPllBlock(const BootParameters& p, std::int32_t cclkN, std::int32_t mclkN);
    // Colour depth, polarities, panel size and porches; sets Reg12Value.
    void AddLcdTimingBlock(const BootParameters& p);

    // The whole script from offset 0. False, with nothing built
    // (ScriptLength 0), when the MCLK N gives E no value.
    bool Build(const BootParameters& p);

    std::span<const std::uint8_t> Bytes() const {
        return {ScriptBuffer.data(), static_cast<std::size_t>(ScriptLength)};
    }

  private:
    void Append(std::uint8_t byte);
};

// The script as text: the ID bytes in hexadecimal and "//ID ", then the
// command stream four bytes a line counted from offset 8; every byte as two
// upper-case hexadecimal digits and a blank, lines parted by CR LF, no line
// end after the last.
std::string BootScriptDump(std::span<const std::uint8_t> script);

}  // namespace pixmodo
