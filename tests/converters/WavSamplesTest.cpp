// Sizes, picked sample bytes and the companion text of the WAV tool.
#include <gtest/gtest.h>

#include "WavTestFiles.h"
#include "tool/converters/WavSamples.h"

namespace pixmodo {
namespace {

using namespace testing;
using C = ChannelChoice;
using W = WidthChoice;

// Fills in just the header values the size calculation is given here. The declared and the present
// data size are made equal, as in an undamaged file.
WavHeaders HeadersOf(int channels, int bits, std::uint32_t dataBytes) {
    WavHeaders headers;
    headers.channels = static_cast<std::uint16_t>(channels);
    headers.bitsPerSample = static_cast<std::uint16_t>(bits);
    headers.data.size = dataBytes;
    headers.dataBytes = dataBytes;
    return headers;
}

TEST(WavSamples, BinSizeFollowsFileChoicesAndSpeed) {
    constexpr std::uint32_t kSecond = 44100 * 4;  // one second of 16-bit stereo
    // The field d is the data size in bytes, and warned tells whether an 8-bit file was asked for
    // wider samples.
    struct Case {
        int channels, bits;
        std::uint32_t d;
        ChannelChoice channel;
        WidthChoice width;
        int speed;
        std::int32_t size;
        bool warned;
    };
    // The first case takes 176400 bytes, halves them for one channel, again for 8 bits and again
    // for speed 1:2, giving 22050. An 8-bit file asked for 16 bits doubles instead, and the
    // division rounds down: 1001 * 2 / 16 is 125. A stereo file with no channel chosen counts as
    // one channel, and an 8-bit file with the other width is treated like 16 bits.
    const Case cases[] = {
        {2, 16, kSecond, C::Left, W::Bits8, 2, 22050, false},
        {2, 16, kSecond, C::Left, W::Bits16, 1, 88200, false},
        {2, 16, kSecond, C::Two, W::Bits8, 1, 88200, false},
        {2, 16, kSecond, C::Right, W::Bits8, 4, 11025, false},
        {2, 16, kSecond, C::None, W::Other, 1, 88200, false},
        {2, 16, kSecond, C::Two, W::Other, 1, kSecond, false},
        {1, 16, 2002, C::Left, W::Bits16, 2, 1001, false},
        {1, 16, 2002, C::Two, W::Bits8, 1, 1001, false},
        {2, 8, 1000, C::Right, W::Bits8, 1, 500, false},
        {2, 8, 1000, C::Two, W::Bits8, 1, 1000, false},
        {1, 8, 1000, C::None, W::Bits8, 8, 125, false},
        {1, 8, 1000, C::Left, W::Bits16, 1, 2000, true},
        {2, 8, 1000, C::Left, W::Other, 1, 1000, true},
        {2, 8, 1001, C::Two, W::Bits16, 16, 125, true},
        // Nothing read yet: every header value is zero.
        {0, 0, 0, C::None, W::Bits16, 1, 0, true},
    };
    for (const Case& c : cases) {
        const BinSize size =
            WavBinDataSize(HeadersOf(c.channels, c.bits, c.d), c.channel, c.width, c.speed);
        EXPECT_EQ(size.size, c.size) << c.channels << "ch " << c.bits << "bit d=" << c.d;
        EXPECT_EQ(size.eightBitFileAsked16, c.warned) << c.channels << "ch " << c.bits << "bit";
    }
}

TEST(WavSamples, ChoicesComeFromTheItemIndices) {
    EXPECT_EQ(ChannelChoiceOf(-1), C::None);
    EXPECT_EQ(ChannelChoiceOf(1), C::Right);
    EXPECT_EQ(WidthChoiceOf(-1), W::Other);
    EXPECT_EQ(WidthChoiceOf(2), W::Other);
    EXPECT_EQ(WidthChoiceOf(1), W::Bits16);
    // The table is shifted by one so that index -1, no selection, can be looked up as entry 0.
    // Both ends lie outside the list of speeds and fall back to factor 1.
    const int factors[] = {1, 1, 2, 4, 8, 16, 1};
    for (int item = -1; item <= 5; ++item)
        EXPECT_EQ(SpeedFactorOf(item), factors[item + 1]) << item;
}

// Runs one converter over a data part of counting bytes at offset 0.
WavBytes Converted(Converter converter, int channels, ChannelChoice channel, std::size_t dataBytes,
                   int speed, std::size_t outSize, bool* supported = nullptr) {
    const WavBytes file = Counting(dataBytes);
    FramePick pick;
    // The pick is only meaningful when this succeeds, so the copy below is skipped otherwise and
    // the buffer keeps its zeros.
    const bool ok = PickFrameBytes(converter, channels, channel, pick);
    if (supported != nullptr) *supported = ok;
    WavBytes out(outSize, 0);
    // The data part starts at offset 0 here because the file consists of bare counting bytes
    // without any header; each output byte then names the offset it came from.
    if (ok) CopyKeptFrames(file, 0, static_cast<std::uint32_t>(dataBytes), pick, speed, out, {});
    return out;
}

TEST(WavSamples, ConvertersPickTheBytesOfTheChosenChannel) {
    using V = Converter;
    struct Case {
        Converter converter;
        int channels;
        ChannelChoice channel;
        int speed;
        WavBytes expected;  // from 16 counting bytes
    };
    // Speed drops whole frames, not bytes: 16-bit stereo at speed 2 keeps frames 0 and 2, bytes 0
    // to 3 and 8 to 11. Going from 16 to 8 bits keeps the high byte, which is the second of each
    // sample, hence the odd numbers. Mono files give their only channel for Left, Right or no
    // choice.
    const Case cases[] = {
        {V::From16To16, 2, C::Left, 1, {0, 1, 4, 5, 8, 9, 12, 13}},
        {V::From16To16, 2, C::Right, 1, {2, 3, 6, 7, 10, 11, 14, 15}},
        {V::From16To16, 2, C::Two, 2, {0, 1, 2, 3, 8, 9, 10, 11}},
        {V::From16To16, 1, C::None, 2, {0, 1, 4, 5, 8, 9, 12, 13}},
        {V::From16To8, 2, C::Left, 1, {1, 5, 9, 13}},
        {V::From16To8, 2, C::Right, 1, {3, 7, 11, 15}},
        {V::From16To8, 2, C::Two, 1, {1, 3, 5, 7, 9, 11, 13, 15}},
        {V::From16To8, 1, C::Right, 4, {1, 9}},
        {V::From8To8, 2, C::Left, 2, {0, 4, 8, 12}},
        {V::From8To8, 2, C::Right, 1, {1, 3, 5, 7, 9, 11, 13, 15}},
        {V::From8To8, 2, C::Two, 4, {0, 1, 8, 9}},
        {V::From8To8, 1, C::Left, 8, {0, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Converted(c.converter, c.channels, c.channel, 16, c.speed, c.expected.size()),
                  c.expected)
            << static_cast<int>(c.converter) << " " << c.channels << "ch "
            << static_cast<int>(c.channel);
    }
}

TEST(WavSamples, UnsupportedChannelChoicesWriteNothing) {
    struct Case {
        Converter converter;
        int channels;
        ChannelChoice channel;
    };
    // A mono file cannot give two channels, a stereo file needs a channel to be chosen, and
    // channel counts other than 1 and 2 have no pick.
    const Case cases[] = {{Converter::From16To16, 1, C::Two}, {Converter::From16To8, 2, C::None},
                          {Converter::From8To8, 1, C::Two},   {Converter::From8To8, 2, C::None},
                          {Converter::From16To8, 6, C::Left}, {Converter::From8To8, 0, C::Left}};
    for (const Case& c : cases) {
        // Starts as true so that the final check passes only if the pick itself reported false.
        bool supported = true;
        EXPECT_EQ(Converted(c.converter, c.channels, c.channel, 16, 1, 4, &supported),
                  WavBytes(4, 0));
        EXPECT_FALSE(supported) << c.channels << "ch";
    }
}

TEST(WavSamples, FramesThatDoNotFitAreLeftOutAndTheRestStaysZero) {
    // 1001 mono 16-bit samples at 1:2: samples 0, 2, .. 998 fill 1000 bytes;
    // sample 1000 does not fit in the 1001st byte.
    WavBytes expected;
    // Sample s occupies bytes 2 * s and 2 * s + 1. The casts wrap at 256 just as Counting does, so
    // sample 128 starts with 0 again.
    for (int s = 0; s <= 998; s += 2) {
        expected.push_back(static_cast<std::uint8_t>(2 * s));
        expected.push_back(static_cast<std::uint8_t>(2 * s + 1));
    }
    // The odd byte at the end keeps the zero the buffer began with; half a sample must not be
    // written there.
    expected.push_back(0);
    EXPECT_EQ(Converted(Converter::From16To16, 1, C::Left, 2002, 2, 1001), expected);

    // An odd data size: the last, partial frame is not read.
    EXPECT_EQ(Converted(Converter::From16To16, 2, C::Two, 7, 1, 8),
              (WavBytes{0, 1, 2, 3, 0, 0, 0, 0}));
    // An 8-bit file to the doubled 16-bit size: the samples, then zeros.
    EXPECT_EQ(Converted(Converter::From8To8, 1, C::Left, 3, 1, 6), (WavBytes{0, 1, 2, 0, 0, 0}));
}

TEST(WavSamples, TheDataPartAndTheFileBoundTheFrames) {
    const WavBytes file = Counting(10);
    FramePick pick;
    ASSERT_TRUE(PickFrameBytes(Converter::From8To8, 1, C::Left, pick));
    int frames = 0;
    // Filled with 0xEE instead of zero, so that a byte written behind the copied frames shows up.
    WavBytes out(20, 0xEE);
    // A data part declared longer than the file: reading stops at its end.
    EXPECT_EQ(CopyKeptFrames(file, 6, 1000, pick, 1, out, [&] { ++frames; }), 4u);
    // The callback ran once for each of the 4 frames, bytes 6 to 9 of the 10-byte file.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(WavBytes(out.begin(), out.begin() + 5), (WavBytes{6, 7, 8, 9, 0xEE}));
    // A data part shorter than the file: reading stops at the part's end.
    EXPECT_EQ(CopyKeptFrames(file, 2, 3, pick, 1, out, {}), 3u);
    // An offset beyond the file reads nothing.
    EXPECT_EQ(CopyKeptFrames(file, 50, 10, pick, 1, out, {}), 0u);
}

TEST(WavSamples, InfoTextByteByByte) {
    // The rate is divided by the speed, 44100 / 2 = 22050, while the last argument is printed as
    // given. Short numbers are padded with spaces so that the comments line up, and each line ends
    // in CR LF.
    EXPECT_EQ(WavInfoText(u"C:\\s\\a.wav", C::Left, W::Bits8, 44100, 2, 22050),
              "{    //C:\\s\\a.wav\r\n"
              "1,   //Sound channel number\r\n"
              "8,   //8bits every sample\r\n"
              "22050,//Samples number per-second\r\n"
              "22050//The bytes of Bin_File_Data_Size \r\n"
              "};\r\n");
    // 44100 / 16 is 2756.25 and is printed rounded down. Any width other than 8 bits is written as
    // 16. The path goes through the ANSI conversion, so the test uses the same function instead of
    // fixed bytes.
    EXPECT_EQ(WavInfoText(u"/w/\u58f0.wav", C::Two, W::Other, 44100, 16, 7),
              "{    //" + platform::UnicodeToAnsi(u"/w/\u58f0.wav") +
                  "\r\n"
                  "2,   //Sound channel number\r\n"
                  "16,  //16bits every sample\r\n"
                  "2756,//Samples number per-second\r\n"
                  "7//The bytes of Bin_File_Data_Size \r\n"
                  "};\r\n");
    // No channel choice is written as 1, like a single channel, and an empty name leaves just the
    // comment mark.
    EXPECT_EQ(WavInfoText(u"", C::None, W::Bits16, 8000, 1, 0),
              "{    //\r\n1,   //Sound channel number\r\n16,  //16bits every sample\r\n"
              "8000,//Samples number per-second\r\n0//The bytes of Bin_File_Data_Size \r\n};\r\n");
}

}  // namespace
}  // namespace pixmodo
