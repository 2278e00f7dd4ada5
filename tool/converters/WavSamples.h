// The WAV tool's output: the size of the sample bin for the chosen channel,
// width and speed, the picking of the kept sample bytes, and the text that
// records the bin's properties beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/Strings.h"
#include "tool/converters/WavFormat.h"

namespace pixmodo {

// The items of the channel box; None while no item is selected.
enum class ChannelChoice { None, Left, Right, Two };
// The items of the width box; Other for "??bits" and for no item.
enum class WidthChoice { Bits8, Bits16, Other };

ChannelChoice ChannelChoiceOf(int itemIndex);
WidthChoice WidthChoiceOf(int itemIndex);
// 1, 2, 4, 8 or 16 for the items "1:1" .. "1:16"; 1 with no item.
int SpeedFactorOf(int itemIndex);

struct BinSize {
    std::int32_t size = 0;
    // An 8-bit file asked for 16-bit output: the size is doubled and the
    // user is told that the samples stay 8-bit.
    bool eightBitFileAsked16 = false;
};

// The bin's size from the header values and the choices.
BinSize WavBinDataSize(const WavHeaders& headers, ChannelChoice channel, WidthChoice width,
                       int speedFactor);

// Which bytes of each sample frame go into the bin.
struct FramePick {
    int frameSize = 0;
    int count = 0;
    int offsets[4] = {};
};

enum class Converter { From16To16, From16To8, From8To8 };
// The pick of a converter for a file of the given channel count and a
// channel choice; false for a combination it does not support.
bool PickFrameBytes(Converter converter, int fileChannels, ChannelChoice channel, FramePick& pick);

// Copies the picked bytes of every speedFactor-th frame of the data part
// file[dataOffset, dataOffset + dataBytes) into out, in file order. A frame
// that does not lie wholly inside that part and the file, or whose bytes
// would not fit in out, ends the copy; what stays unfilled is untouched.
// afterFrame runs after every kept frame. Returns the bytes written.
std::size_t CopyKeptFrames(std::span<const std::uint8_t> file, std::int64_t dataOffset,
                           std::uint32_t dataBytes, const FramePick& pick, int speedFactor,
                           std::span<std::uint8_t> out, const std::function<void()>& afterFrame);

// The six-line text written beside the bin, each line ended by CR LF, in
// the system code page.
platform::AnsiString WavInfoText(const platform::UnicodeString& fileNameText, ChannelChoice channel,
                                 WidthChoice width, std::uint32_t samplesPerSec, int speedFactor,
                                 std::int32_t binDataSize);

}  // namespace pixmodo
