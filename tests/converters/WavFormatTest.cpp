// Reading WAV headers and walking their chunks, from files made here.
#include <gtest/gtest.h>

#include "WavTestFiles.h"
#include "tool/converters/WavFormat.h"

namespace pixmodo {
namespace {

using namespace testing;

// The outcome of both reading steps. When the fixed part is refused, walk keeps its default
// values, because the chunks are not walked at all.
struct Read {
    bool fixedPart = false;
    WavChunkWalk walk;
};

// The caller owns the headers and may pass the same object for several files, which lets a test
// see which values a later read leaves alone.
Read ReadAll(const WavBytes& file, WavHeaders& headers) {
    Read read;
    read.fixedPart = ReadWavFixedPart(file, headers);
    // The walk comes second because it works on the headers the fixed part has just filled in.
    if (read.fixedPart) read.walk = WalkWavChunks(file, headers);
    return read;
}

TEST(WavFormat, ReadsTheFormatAndFindsTheDataBehindFactAndList) {
    // An 18-byte format chunk (with its extra size), then "fact", "LIST"
    // with an odd size (no pad byte follows), then "data".
    WavBytes format = FormatBody(2, 16, 22050, 0x55);
    // The two extra bytes bring the body from 16 to 18, so the walk must step over the declared
    // size of the format chunk and not over a fixed 16 bytes.
    PutU16(format, 0);
    const WavBytes file = RiffFile({Chunk("fmt ", format), Chunk("fact", {1, 0, 0, 0}),
                                    Chunk("LIST", {'I', 'N', 'F'}), Chunk("data", Counting(12))});
    WavHeaders headers;
    const Read read = ReadAll(file, headers);
    ASSERT_TRUE(read.fixedPart);
    EXPECT_EQ(headers.formatTag, 0x55);
    EXPECT_EQ(headers.channels, 2);
    EXPECT_EQ(headers.samplesPerSec, 22050u);
    // 22050 samples * 2 channels * 16 bits / 8 = 88200.
    EXPECT_EQ(headers.avgBytesPerSec, 88200u);
    EXPECT_EQ(headers.bitsPerSample, 16);
    EXPECT_EQ(headers.format.size, 18u);
    EXPECT_EQ(headers.fact.size, 4u);
    EXPECT_EQ(headers.list.size, 3u);
    EXPECT_TRUE(read.walk.dataFound);
    EXPECT_FALSE(read.walk.chunkError);
    // 12 + (8 + 18) + (8 + 4) + (8 + 3) + 8.
    EXPECT_EQ(read.walk.dataOffset, 69);
    EXPECT_EQ(headers.data.size, 12u);
    EXPECT_EQ(headers.dataBytes, 12u);
    // The data counts up from 0, so a 0 at this offset fits the first sample byte; the offset
    // points behind the 8-byte chunk header.
    EXPECT_EQ(file[static_cast<std::size_t>(read.walk.dataOffset)], 0);
}

TEST(WavFormat, OtherChunksEndTheWalk) {
    const WavBytes fmt = Chunk("fmt ", FormatBody(1, 8, 8000));
    const WavBytes data = Chunk("data", Counting(4));
    const WavBytes junk = Chunk("JUNK", Counting(2));
    // The two results are independent: data may have been found before an unknown chunk ends the
    // walk with an error.
    struct Case {
        const char* what;
        WavBytes file;
        bool dataFound;
        bool chunkError;
    };
    WavBytes cutHeader = RiffFile({fmt, data});
    // Five bytes are too few for the 8-byte header of a chunk, so the walk ends in an error even
    // though the id itself is a known one.
    cutHeader.insert(cutHeader.end(), {'f', 'a', 'c', 't', 0});
    // Ids are compared exactly, so "DATA" is an unknown chunk. A known chunk whose size leads
    // beyond the file ends the walk quietly: nothing is found, yet no error is raised.
    const Case cases[] = {
        {"junk before data", RiffFile({fmt, junk, data}), false, true},
        {"junk after data", RiffFile({fmt, data, junk}), true, true},
        {"lower-case id", RiffFile({fmt, Chunk("DATA", Counting(4))}), false, true},
        {"header cut off after data", cutHeader, true, true},
        {"no data at all", RiffFile({fmt, Chunk("LIST", {})}), false, false},
        {"fact larger than the file", RiffFile({fmt, Chunk("fact", {}, 0xFFFFFFFF), data}), false,
         false},
    };
    for (const Case& c : cases) {
        WavHeaders headers;
        const Read read = ReadAll(c.file, headers);
        ASSERT_TRUE(read.fixedPart) << c.what;
        EXPECT_EQ(read.walk.dataFound, c.dataFound) << c.what;
        EXPECT_EQ(read.walk.chunkError, c.chunkError) << c.what;
    }
}

TEST(WavFormat, DataRunningPastTheEndCountsOnlyTheBytesThere) {
    WavHeaders headers;
    const Read read = ReadAll(
        RiffFile({Chunk("fmt ", FormatBody(1, 16, 8000)), Chunk("data", Counting(6), 0xFFFFFFF0)}),
        headers);
    EXPECT_TRUE(read.walk.dataFound);
    // The declared size is kept as it stands in the file, while dataBytes is cut to the 6 bytes
    // present; code that reads samples has to go by the latter.
    EXPECT_EQ(headers.data.size, 0xFFFFFFF0u);
    EXPECT_EQ(headers.dataBytes, 6u);
}

TEST(WavFormat, AFormatSizeBeyondTheFileFindsNothingAndDoesNotWrap) {
    WavHeaders headers;
    const Read read = ReadAll(
        RiffFile({Chunk("fmt ", FormatBody(1, 16, 8000), 0xFFFFFFFF), Chunk("data", Counting(6))}),
        headers);
    EXPECT_TRUE(read.fixedPart);
    // The format body starts at offset 20. Added in 32 bits, 20 + 0xFFFFFFFF would wrap to 19 and
    // send the walk back into the file, so the position needs a wider type.
    EXPECT_FALSE(read.walk.dataFound);
    EXPECT_FALSE(read.walk.chunkError);
}

TEST(WavFormat, ShortFilesAreRefusedAndPartsNotMetKeepTheirValues) {
    WavHeaders headers;
    ASSERT_TRUE(ReadAll(PcmFile(2, 16, 44100, Counting(8)), headers).fixedPart);
    // A copy of the first file's values: 2 channels and 8 data bytes, against which the later
    // reads are compared.
    const WavHeaders before = headers;

    // Shorter than the RIFF header and the format chunk: nothing is taken.
    WavBytes shortFile = PcmFile(1, 8, 8000, {});
    for (std::size_t size : {0u, 11u, 37u}) {
        shortFile.resize(size);
        EXPECT_FALSE(ReadAll(shortFile, headers).fixedPart) << size;
        // The 2 channels are still those of the first file, so a refused file must not leave
        // half-read values behind.
        EXPECT_EQ(headers.channels, 2) << size;
    }

    // A file without data keeps the earlier file's data header.
    const Read read =
        ReadAll(RiffFile({Chunk("fmt ", FormatBody(1, 8, 8000)), Chunk("LIST", {})}), headers);
    EXPECT_FALSE(read.walk.dataFound);
    // The channel count is the new file's, while the data values below are still the old ones. A
    // caller therefore has to look at dataFound before it uses them.
    EXPECT_EQ(headers.channels, 1);
    EXPECT_EQ(headers.data.size, before.data.size);
    EXPECT_EQ(headers.dataBytes, before.dataBytes);
}

}  // namespace
}  // namespace pixmodo
