/*
 * Turns combo box positions into choices, and from these works out the bin size, the bytes to keep
 * and the describing text. PickFrameBytes fills the FramePick that CopyKeptFrames then applies to
 * the file. The size comes from a separate calculation, so the same choices must go to both; the
 * copy stops at the end of the buffer if the two differ.
 */
#include "tool/converters/WavSamples.h"

namespace pixmodo {

ChannelChoice ChannelChoiceOf(int itemIndex) {
    switch (itemIndex) {
        case 0:
            return ChannelChoice::Left;
        case 1:
            return ChannelChoice::Right;
        case 2:
            return ChannelChoice::Two;
        default:
            return ChannelChoice::None;
    }
}

WidthChoice WidthChoiceOf(int itemIndex) {
    switch (itemIndex) {
        case 0:
            return WidthChoice::Bits8;
        case 1:
            return WidthChoice::Bits16;
        default:
            return WidthChoice::Other;
    }
}

// Item 3 gives 1 << 3 = 8. The range check keeps an index of -1 from becoming a negative shift.
int SpeedFactorOf(int itemIndex) { return itemIndex >= 0 && itemIndex <= 4 ? 1 << itemIndex : 1; }

// Example: 1000 data bytes of 16-bit stereo, left channel, 8-bit output, factor 2: 1000 / 2 / 2 /
// 2 = 125. With a stereo file, None is counted as one channel; a width of Other is counted as 16
// bits.
BinSize WavBinDataSize(const WavHeaders& headers, ChannelChoice channel, WidthChoice width,
                       int speedFactor) {
    const std::int64_t d = headers.dataBytes;
    const bool stereo = headers.channels == 2;
    const bool oneOfTwo = stereo && channel != ChannelChoice::Two;
    const bool eightBitOut = width == WidthChoice::Bits8;
    BinSize result;
    std::int64_t size = 0;
    if (headers.bitsPerSample == 16) {
        size = oneOfTwo ? d / 2 : d;
        if (eightBitOut) size /= 2;
    } else {
        size = oneOfTwo ? d / 2 : d;
        if (!eightBitOut) {
            size *= 2;
            result.eightBitFileAsked16 = true;
        }
    }
    // The data part is at most kMaxWavFileSize bytes, so even doubled the
    // size fits.
    result.size = static_cast<std::int32_t>(size / (speedFactor > 0 ? speedFactor : 1));
    return result;
}

bool PickFrameBytes(Converter converter, int fileChannels, ChannelChoice channel, FramePick& pick) {
    const int sampleSize = converter == Converter::From8To8 ? 1 : 2;
    // The byte of a sample that is written: both of a 16-bit sample for
    // 16-bit output, its high byte for 8-bit output, the byte of an 8-bit one.
    const int firstByte = converter == Converter::From16To8 ? 1 : 0;
    const int bytesKept = converter == Converter::From16To16 ? 2 : 1;
    // The reset makes count start at 0 for addSample. A refused call may still leave frameSize
    // set, so pick is meaningful only after true.
    pick = FramePick{};
    auto addSample = [&](int sample) {
        for (int b = 0; b < bytesKept; ++b) {
            // The right channel for 16-to-8 gives 1 * 2 + 1 + 0 = 3, the high byte of the second
            // sample. Two channels of 16-to-16 give 0, 1, 2, 3 and fill offsets completely.
            pick.offsets[pick.count++] = sample * sampleSize + firstByte + b;
        }
    };
    if (fileChannels == 2) {
        pick.frameSize = 2 * sampleSize;
        switch (channel) {
            case ChannelChoice::Left:
                addSample(0);
                return true;
            case ChannelChoice::Right:
                addSample(1);
                return true;
            case ChannelChoice::Two:
                addSample(0);
                addSample(1);
                return true;
            case ChannelChoice::None:
            default:
                return false;
        }
    }
    // With one channel, Left, Right and None all pick the sole sample.
    if (fileChannels == 1 && channel != ChannelChoice::Two) {
        pick.frameSize = sampleSize;
        addSample(0);
        return true;
    }
    return false;
}

std::size_t CopyKeptFrames(std::span<const std::uint8_t> file, std::int64_t dataOffset,
                           std::uint32_t dataBytes, const FramePick& pick, int speedFactor,
                           std::span<std::uint8_t> out, const std::function<void()>& afterFrame) {
    // A frame size of 0 would make step 0 and the loop endless.
    if (pick.frameSize <= 0 || dataOffset < 0) return 0;
    const std::int64_t fileEnd = static_cast<std::int64_t>(file.size());
    const std::int64_t dataEnd = std::min(dataOffset + std::int64_t{dataBytes}, fileEnd);
    const std::int64_t step = std::int64_t{pick.frameSize} * (speedFactor > 0 ? speedFactor : 1);
    std::size_t i = 0;
    for (std::int64_t p = dataOffset; p + pick.frameSize <= dataEnd; p += step) {
        // The size is rounded down, so this can drop a last frame: 10 bytes of 8-bit mono at
        // factor 4 give a size of 2, while frames start at 0, 4 and 8.
        if (out.size() - i < static_cast<std::size_t>(pick.count)) break;
        for (int k = 0; k < pick.count; ++k) {
            out[i++] = file[static_cast<std::size_t>(p + pick.offsets[k])];
        }
        if (afterFrame) afterFrame();
    }
    return i;
}

platform::AnsiString WavInfoText(const platform::UnicodeString& fileNameText, ChannelChoice channel,
                                 WidthChoice width, std::uint32_t samplesPerSec, int speedFactor,
                                 std::int32_t binDataSize) {
    const std::string eol = "\r\n";
    std::string text = "{    //" + platform::UnicodeToAnsi(fileNameText) + eol;
    text += channel == ChannelChoice::Two ? "2,   //Sound channel number"
                                          : "1,   //Sound channel number";
    text += eol;
    text +=
        width == WidthChoice::Bits8 ? "8,   //8bits every sample" : "16,  //16bits every sample";
    text += eol;
    const std::uint32_t factor = speedFactor > 0 ? static_cast<std::uint32_t>(speedFactor) : 1u;
    // The division drops the fraction: 44100 at factor 8 is written as 5512.
    text += std::to_string(samplesPerSec / factor) + ",//Samples number per-second" + eol;
    text += std::to_string(binDataSize) + "//The bytes of Bin_File_Data_Size " + eol;
    text += "};" + eol;
    return text;
}

}  // namespace pixmodo
