// The settings a bootloader register script is built from, and the rules by
// which the script creator's controls turn into them.
#pragma once

#include <cstdint>

namespace pixmodo {

// Every value is the signed 32-bit number read from its control; the script
// keeps the low 8 bits of what its formulas make of them.
struct BootParameters {
    std::int32_t CclkN = 0, CclkOd = 0, CclkR = 0;
    std::int32_t MclkN = 0, MclkOd = 0, MclkR = 0;
    std::int32_t SclkN = 0, SclkOd = 0, SclkR = 0;
    std::int32_t PanelWidth = 0, PanelHeight = 0;
    std::int32_t VsBackPorch = 0, VsFrontPorch = 0, VsPulseWidth = 0;
    std::int32_t HsBackPorch = 0, HsFrontPorch = 0, HsPulseWidth = 0;
    std::int32_t LcdInterfaceCode = 0;  // 0 24-bit, 1 18-bit, 2 16-bit TFT
    std::int32_t RgbOrderCode = 0;      // 0..5: RGB, RBG, GRB, GBR, BRG, BGR
    std::int32_t ColorDepthCode = 0;    // 0 8, 1 16, 2 24 bits a pixel
    std::int32_t CanvasModeCode = 0;
    std::int32_t PclkFall = 0, HsyncHigh = 0, VsyncHigh = 0, DeLow = 0, DeMode = 0;
    std::int32_t PwmPre = 0, PwmPeriod = 0, PwmDuty = 0;
    std::int32_t PictureAddress = 0;
    std::int32_t Spi1 = 0;
    std::int32_t Addr32 = 0;
    std::int32_t ReadCommandCode = 0;
    // Code of the SPI clock divider, register 0xBB: 0 ("DIV 2") to 7.
    std::int32_t SpiSpeedCode = 1;
};

// Combo box selections (-1: none) to their codes.
std::int32_t LcdInterfaceCodeOf(int itemIndex);
std::int32_t RgbOrderCodeOf(int itemIndex);
std::int32_t ColorDepthCodeOf(int itemIndex);
std::int32_t CanvasModeCodeOf(int itemIndex);
std::int32_t ReadCommandCodeOf(int itemIndex);
std::int32_t SpiSpeedCodeOf(int itemIndex);

// The limits the creator puts on what was typed: OD at most 3, R within 2 to
// 31, PWM Pre at most 255, the period at most 65535 and the duty at most the
// period. Smaller values than an upper bound stay as typed.
void ClampBootParameters(BootParameters& parameters);

}  // namespace pixmodo
