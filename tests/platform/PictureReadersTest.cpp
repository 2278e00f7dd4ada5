// The picture readers on files built byte by byte: PNG colour types with
// alpha, JPEG, BMP by extension, and every kind of broken or oversized file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CoreFixtures.h"
#include "converters/PictureFixtures.h"
#include "platform/Exceptions.h"
#include "platform/PictureReaders.h"

using namespace platform;
using coretest::Bytes;
using coretest::MakePng;
using coretest::PngSpec;
using coretest::TempFolder;

namespace {

// Red goes into the low byte, green into bits 8 to 15 and blue into bits 16 to 23, so Rgb(1, 2, 3)
// is 0x030201 and the top byte stays zero. Nothing is masked: each argument must lie in 0 to 255,
// as 256 for red would set the lowest bit of green.
std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

// Expected decoded pixels of a 2 x 2 picture, rows top first.
struct PngCase {
    const char* name;
    // Aggregate order as used below: width, height, bit depth, colour type, rows of raw sample
    // bytes, palette as RGB triples, and the alpha values of the first palette entries.
    PngSpec spec;
    // Index i is the pixel at x = i % 2, y = i / 2, so entry 2 is the left pixel of the lower row.
    std::uint32_t colours[4];
    std::uint8_t alpha[4];
};

// Other tests pick entries by position, [1] for plain truecolour and [4] for truecolour with
// alpha, so new cases belong at the end. In the palette case only entries 0 and 1 have a stored
// alpha. Pixel (0, 1) uses entry 2 and must come out as 255, while pixel (1, 1) uses entry 1 and
// gets 128.
std::vector<PngCase> PngCases() {
    return {
        {"grey",
         {2, 2, 8, 0, {{0, 255}, {128, 7}}, {}, {}},
         {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(128, 128, 128), Rgb(7, 7, 7)},
         {255, 255, 255, 255}},
        {"truecolour",
         {2, 2, 8, 2, {{0x12, 0x34, 0x56, 0, 0, 0}, {255, 0, 0, 5, 0, 0}}, {}, {}},
         {Rgb(0x12, 0x34, 0x56), Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(5, 0, 0)},
         {255, 255, 255, 255}},
        {"palette with transparency",
         {2, 2, 8, 3, {{0, 1}, {2, 1}}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0, 128}},
         {Rgb(10, 20, 30), Rgb(40, 50, 60), Rgb(70, 80, 90), Rgb(40, 50, 60)},
         {0, 128, 255, 128}},
        {"grey with alpha",
         {2, 2, 8, 4, {{50, 0, 60, 255}, {70, 150, 80, 151}}, {}, {}},
         {Rgb(50, 50, 50), Rgb(60, 60, 60), Rgb(70, 70, 70), Rgb(80, 80, 80)},
         {0, 255, 150, 151}},
        {"truecolour with alpha",
         {2,
          2,
          8,
          6,
          {{0x12, 0x34, 0x56, 0x80, 0, 0, 0, 255}, {200, 100, 50, 0, 5, 0, 0, 151}},
          {},
          {}},
         {Rgb(0x12, 0x34, 0x56), Rgb(0, 0, 0), Rgb(200, 100, 50), Rgb(5, 0, 0)},
         {0x80, 255, 0, 151}},
    };
}

TEST(ReadPngPicture, GivesHeaderColourTypeColoursAndStraightAlpha) {
    TempFolder folder;
    for (const PngCase& c : PngCases()) {
        const std::string path = folder / "p.png";
        coretest::WriteBytes(path, MakePng(c.spec));
        const TPngPicture png = ReadPngPicture(AnsiString(path));
        EXPECT_EQ(png.ColourType, c.spec.colourType) << c.name;
        // Only colour types 4 and 6 count as having an alpha channel. The palette case, type 3,
        // must answer false here although AlphaAt gives 0 and 128 for some of its pixels.
        EXPECT_EQ(png.HasAlphaChannel(), c.spec.colourType >= 4) << c.name;
        EXPECT_EQ(png.BitDepth, 8) << c.name;
        // The sizes are asserted, not just expected, because the loop below addresses pixels on
        // the strength of them.
        ASSERT_EQ(png.Width, 2) << c.name;
        ASSERT_EQ(png.Height, 2) << c.name;
        for (int i = 0; i < 4; ++i) {
            // Colours of half or fully transparent pixels are kept as stored.
            EXPECT_EQ(png.ColourAt(i % 2, i / 2), c.colours[i]) << c.name << " pixel " << i;
            EXPECT_EQ(png.AlphaAt(i % 2, i / 2), c.alpha[i]) << c.name << " pixel " << i;
        }
    }
}

// PNG stores 16-bit samples high byte first, so the row holds red 0x12FF, green 0x3400, blue
// 0x5680 and alpha 0x9710. The tolerance of one accepts the plain high byte as well as the rounded
// value: red may be 0x12 or 0x13. Exact rounding is pinned by
// SixteenBitPicturesRoundEverySampleToEightBits.
TEST(ReadPngPicture, SixteenBitSamplesKeepTheirHighByte) {
    TempFolder folder;
    const PngSpec spec{1, 1, 16, 6, {{0x12, 0xFF, 0x34, 0x00, 0x56, 0x80, 0x97, 0x10}}, {}, {}};
    coretest::WriteBytes(folder / "deep.png", MakePng(spec));
    // The path goes in as a UnicodeString here, where most tests pass an AnsiString, so both ways
    // of naming a file are exercised.
    const TPngPicture png = ReadPngPicture(Utf8ToUnicode(folder / "deep.png"));
    EXPECT_EQ(png.BitDepth, 16);
    EXPECT_EQ(png.ColourType, 6);
    const std::uint32_t c = png.ColourAt(0, 0);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 0x13, 1);
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0x34, 1);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x57, 1);
    EXPECT_NEAR(png.AlphaAt(0, 0), 0x97, 1);
}

TEST(ReadPngPicture, TextChunksAreSkippedUninflated) {
    // Inflated, these 120 chunks would take 480 MB.
    TempFolder folder;
    coretest::WriteBytes(folder / "text.png", pixmodo::testing::PngWithInflatingText(
                                                  {1, 2, 3, 255}, 120, std::size_t{4} << 20));
    const TPngPicture png = ReadPngPicture(AnsiString(folder / "text.png"));
    ASSERT_EQ(png.Width, 1);
    EXPECT_EQ(png.ColourAt(0, 0), Rgb(1, 2, 3));
    EXPECT_EQ(png.AlphaAt(0, 0), 255);
}

// Only red tells rounding from cutting off the low byte. The other samples are exact multiples of
// 257: 0x7F7F is 127 * 257, 0xFFFF is 255 * 257 and 0x0101 is 257 itself, which gives the alpha of
// 1.
TEST(ReadPngPicture, SixteenBitPicturesRoundEverySampleToEightBits) {
    TempFolder folder;
    // 0x12FF / 257 = 18.9 rounds to 19 where the high byte is 18.
    coretest::WriteBytes(folder / "deep.png",
                         pixmodo::testing::Png16(300, 200, 0x12FF, 0x7F7F, 0xFFFF, 0x0101));
    const TPngPicture png = ReadPngPicture(AnsiString(folder / "deep.png"));
    ASSERT_EQ(png.Width, 300);
    ASSERT_EQ(png.Height, 200);
    // The first pixel, the last one and one in between, so a fault that starts after the first row
    // or column would show.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{299, 199}, std::pair{150, 77}}) {
        EXPECT_EQ(png.ColourAt(x, y), Rgb(19, 127, 255));
        EXPECT_EQ(png.AlphaAt(x, y), 1);
    }
}

TEST(ReadPngPicture, ReadsThroughACodePagePath) {
    TempFolder folder;
    coretest::WriteBytes(folder / "图.png", MakePng(PngCases()[1].spec));
    // CD BC is the GBK code of the character that the file name above holds in UTF-8. The reader
    // finds the file only if it converts the path from the code page before opening it.
    const AnsiString gbkPath = folder.Path() + "/\xCD\xBC.png";
    EXPECT_EQ(ReadPngPicture(gbkPath).ColourAt(0, 0), Rgb(0x12, 0x34, 0x56));
}

// Builds an 8-bit picture of colour type 2 with every sample set to 9. A row is three bytes a
// pixel, 48 bytes for a width of 16, without a filter byte.
Bytes Truecolour(int width, int height) {
    PngSpec spec{width, height, 8, 2, {}, {}, {}};
    spec.rows.assign(static_cast<std::size_t>(height),
                     Bytes(static_cast<std::size_t>(width) * 3, 9));
    return MakePng(spec);
}

TEST(ReadPngPicture, BrokenFilesThrowAndNeverCrash) {
    TempFolder folder;
    const Bytes good = Truecolour(16, 16);
    Bytes badCrc = good;
    // The end chunk takes the last 12 bytes and the CRC of the IDAT the 4 before them, so this
    // byte lies 16 bytes ahead of that CRC. The stored CRC is left alone and no longer matches the
    // data.
    badCrc[good.size() - 12 - 20] ^= 0x40;  // a byte inside the IDAT data
    Bytes badHeader = good;
    // After the 8 signature bytes come 4 bytes of chunk length, so the chunk type starts at offset
    // 12.
    badHeader[12] = 'X';  // IHDR renamed
    Bytes zeroWidth = good;
    // The width is the first field of the header chunk, four bytes from offset 16.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    Bytes badDepth = good;
    // Offset 24 follows the 4-byte width and height. PNG knows the depths 1, 2, 4, 8 and 16 only.
    badDepth[24] = 7;
    Bytes overlongChunk = good;
    // The header chunk fills offsets 8 to 32: length 4, type 4, data 13 and CRC 4. Offset 33 is
    // therefore the highest byte of the next chunk's length.
    overlongChunk[33] = 0x7F;  // the IDAT claims about 2 GB
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the data", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"without the end chunk", Bytes(good.begin(), good.end() - 12)},
        {"damaged data", badCrc},
        {"no header chunk", badHeader},
        {"zero width", zeroWidth},
        {"bad bit depth", badDepth},
        {"chunk longer than the file", overlongChunk},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"a JPEG", coretest::TwoColourJpeg()},
    };
    for (const Case& c : cases) {
        coretest::WriteBytes(folder / "bad.png", c.bytes);
        EXPECT_THROW(ReadPngPicture(AnsiString(folder / "bad.png")), Exception) << c.name;
    }
    // The undamaged bytes must still open, which shows that the refusals above come from the
    // damage and not from how the picture was built.
    coretest::WriteBytes(folder / "good.png", good);
    EXPECT_EQ(ReadPngPicture(AnsiString(folder / "good.png")).Width, 16);
}

TEST(ReadPngPicture, HugeClaimedSizesAreRefusedBeforeDecoding) {
    TempFolder folder;
    struct Case {
        int width, height;
    };
    // Small files whose header claims a picture of gigabytes.
    const Case cases[] = {{30000, 30000},  {0x7FFFFFFF, 1}, {65536, 65536},
                          {1, 0x7FFFFFFF}, {8193, 8192},    {0x4000001, 1}};
    // The last two cases lie just above 2^26 = 67108864 pixels: 8193 x 8192 is 67117056 and
    // 0x4000001 is 67108865. The product 65536 x 65536 is 2^32, which would wrap to 0 in 32-bit
    // arithmetic.
    for (const Case& c : cases) {
        // Colour type 6 at 16 bits needs 8 bytes a pixel, so the single row of 64 bytes covers
        // just 8 pixels, however large the claimed size.
        PngSpec spec{c.width, c.height, 16, 6, {Bytes(64, 1)}, {}, {}};
        coretest::WriteBytes(folder / "huge.png", MakePng(spec));
        EXPECT_THROW(ReadPngPicture(AnsiString(folder / "huge.png")), Exception) << c.width;
        EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "huge.png")), Exception);
    }
}

TEST(ReadPngPicture, MissingFilesAndFoldersThrowOpenErrors) {
    TempFolder folder;
    EXPECT_THROW(ReadPngPicture(AnsiString(folder / "missing.png")), EFOpenError);
    EXPECT_THROW(ReadPngPicture(AnsiString(folder.Path())), EFOpenError);
    // 0x81 opens a two-byte GBK character, but 0x20 cannot be its second byte, so the name has no
    // valid conversion. That must surface as an open error like a missing file.
    EXPECT_THROW(ReadPngPicture(AnsiString(folder / "bad\x81\x20.png")), EFOpenError);
    EXPECT_THROW(ReadJpegPicture(AnsiString(folder / "missing.jpg")), EFOpenError);
    EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "missing.bmp")), EFOpenError);
}

// JPEG is lossy, so each channel may be off by 6: an expected 200 accepts 194 to 206. The top byte
// has no tolerance and must be zero.
void ExpectNear(std::uint32_t colour, int r, int g, int b, const char* where) {
    EXPECT_NEAR(static_cast<int>(colour & 0xFF), r, 6) << where;
    EXPECT_NEAR(static_cast<int>((colour >> 8) & 0xFF), g, 6) << where;
    EXPECT_NEAR(static_cast<int>((colour >> 16) & 0xFF), b, 6) << where;
    EXPECT_EQ(colour >> 24, 0u) << where;
}

TEST(ReadJpegPicture, DecodesAtFullSize) {
    TempFolder folder;
    coretest::WriteBytes(folder / "two.jpg", coretest::TwoColourJpeg());
    // The same file goes through the direct reader and through the choice by extension, and both
    // bitmaps must meet the same checks.
    for (const TBitmap& bitmap : {ReadJpegPicture(AnsiString(folder / "two.jpg")),
                                  ReadPictureByExtension(AnsiString(folder / "two.jpg"))}) {
        ASSERT_EQ(bitmap.Width(), 32);
        ASSERT_EQ(bitmap.Height(), 16);
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
        // Both sampled pixels lie four pixels in from opposite corners, far from the middle, where
        // lossy coding could mix the two colours.
        ExpectNear(bitmap.Pixel(4, 4), 200, 30, 40, "left");
        ExpectNear(bitmap.Pixel(27, 11), 20, 60, 220, "right");
    }
}

TEST(ReadJpegPicture, BrokenFilesThrow) {
    TempFolder folder;
    const Bytes& good = coretest::TwoColourJpeg();
    Bytes badMarker = good;
    // A JPEG starts with FF D8. With the second byte zeroed the start marker is gone while the
    // rest of the file is intact.
    badMarker[1] = 0x00;
    const Bytes cases[] = {
        {},
        Bytes(good.begin(), good.begin() + 2),
        Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        Bytes(good.begin(), good.end() - 10),  // cut inside the scan
        badMarker,
        MakePng(PngCases()[1].spec),
    };
    for (const Bytes& bytes : cases) {
        coretest::WriteBytes(folder / "bad.jpg", bytes);
        EXPECT_THROW(ReadJpegPicture(AnsiString(folder / "bad.jpg")), Exception) << bytes.size();
    }
}

TEST(ReadJpegPicture, ProgressiveFilesAreReadUpToALimitOfScans) {
    TempFolder folder;
    coretest::WriteBytes(folder / "ten.jpg", pixmodo::testing::ProgressiveJpeg(64, 48, false));
    coretest::WriteBytes(folder / "many.jpg", pixmodo::testing::ProgressiveJpeg(64, 48, true));
    const TBitmap ten = ReadJpegPicture(AnsiString(folder / "ten.jpg"));
    EXPECT_EQ(ten.Width(), 64);
    EXPECT_EQ(ten.Height(), 48);
    // The message is inspected, which EXPECT_THROW cannot do: a refusal for another reason than
    // the scan limit must fail the test as well.
    try {
        ReadJpegPicture(AnsiString(folder / "many.jpg"));
        ADD_FAILURE() << "a JPEG of 2000 scans was read";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(u"too many scans"), UnicodeString::npos);
    }
}

// Cameras and tools that cut files sometimes leave a JPEG without its end
// marker (FF D9). A Huffman-coded file opens when the picture is whole, as
// the same pixels as the whole file; cut anywhere shorter, inside a scan's
// data or between two scans, it is refused rather than shown with grey
// parts. An arithmetic-coded file is refused when any of it is missing, the
// end marker alone included: its decoder fills a scan cut short with zeros
// without a warning, so nothing tells the two apart. Whole, it decodes to
// the pixels of the Huffman-coded file of the same layout (both hold the
// same coefficients).
TEST(ReadJpegPicture, OnlyTheEndMarkerMayBeMissing) {
    using pixmodo::testing::JpegCoding;
    using pixmodo::testing::JpegLayout;
    struct Case {
        const char* name;
        JpegLayout layout;
        JpegCoding coding;
    };
    const Case cases[] = {
        {"baseline", JpegLayout::Baseline, JpegCoding::Huffman},
        {"baseline with restart markers", JpegLayout::BaselineWithRestarts, JpegCoding::Huffman},
        {"progressive", JpegLayout::Progressive, JpegCoding::Huffman},
        {"a scan for each component", JpegLayout::ScanPerComponent, JpegCoding::Huffman},
        {"arithmetic", JpegLayout::Baseline, JpegCoding::Arithmetic},
        {"arithmetic with restart markers", JpegLayout::BaselineWithRestarts,
         JpegCoding::Arithmetic},
        {"arithmetic progressive", JpegLayout::Progressive, JpegCoding::Arithmetic},
    };
    TempFolder folder;
    const std::string path = folder / "cut.jpg";
    // Three rows of blocks, so that the restart layouts hold restart markers.
    const int width = 24, height = 40;
    for (const Case& c : cases) {
        // The reference pixels come from a file built with the default coding. The arithmetic
        // cases are thus compared with another file of the same layout and not with themselves.
        coretest::WriteBytes(path, pixmodo::testing::PhotoJpeg(width, height, c.layout));
        const std::vector<std::uint32_t> pixels = ReadJpegPicture(AnsiString(path)).Pixels();
        const Bytes whole = pixmodo::testing::PhotoJpeg(width, height, c.layout, c.coding);
        // The cuts below remove one or two bytes and count on these being the end marker and
        // nothing else.
        ASSERT_EQ(whole[whole.size() - 2], 0xFF);
        ASSERT_EQ(whole.back(), 0xD9);
        coretest::WriteBytes(path, whole);
        EXPECT_EQ(ReadJpegPicture(AnsiString(path)).Pixels(), pixels) << c.name;
        // One byte missing leaves a lone FF at the end, two bytes missing leave no trace of the
        // marker.
        for (std::size_t missing : {1, 2}) {
            coretest::WriteBytes(path, Bytes(whole.begin(), whole.end() - missing));
            if (c.coding == JpegCoding::Arithmetic) {
                EXPECT_THROW(ReadJpegPicture(AnsiString(path)), Exception)
                    << c.name << ", " << missing << " bytes of the end marker missing";
                continue;
            }
            // A refusal is caught here and reported with the case's name, so the remaining cuts
            // and layouts still run.
            try {
                EXPECT_EQ(ReadJpegPicture(AnsiString(path)).Pixels(), pixels)
                    << c.name << ", " << missing << " bytes of the end marker missing";
            } catch (const Exception&) {
                ADD_FAILURE() << c.name << " refused with " << missing
                              << " bytes of the end marker missing";
            }
        }
        // Every shorter cut: in the headers, in any scan, just before a scan.
        for (std::size_t size = 0; size + 2 < whole.size(); ++size) {
            // The largest size is three less than the whole, so at least one byte before the end
            // marker is gone. For a file of 1000 bytes the cuts run from 0 to 997, and the loop
            // above has covered 998 and 999. Writing size + 2 on the left of the condition avoids
            // an unsigned subtraction.
            coretest::WriteBytes(path, Bytes(whole.begin(), whole.begin() + size));
            EXPECT_THROW(ReadJpegPicture(AnsiString(path)), Exception)
                << c.name << " cut to " << size << " of " << whole.size() << " bytes";
        }
    }
}

TEST(ReadJpegPicture, HugeClaimedSizesAreRefusedBeforeDecoding) {
    TempFolder folder;
    Bytes huge = coretest::TwoColourJpeg();
    // The frame header's height and width, after the FFC0 marker.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        // Counted from the marker, bytes 2 and 3 are the segment length, 4 the sample precision, 5
        // and 6 the height, 7 and 8 the width. The loop's bound i + 8 keeps these writes inside
        // the buffer.
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // Height and width both become 0xFFD0, high byte first, which is 65488.
            huge[i + 5] = huge[i + 7] = 0xFF;
            huge[i + 6] = huge[i + 8] = 0xD0;
            break;
        }
    }
    coretest::WriteBytes(folder / "huge.jpg", huge);
    // If no frame header had been found, the file would be unchanged and readable, and the failure
    // line below would report it.
    try {
        ReadJpegPicture(AnsiString(folder / "huge.jpg"));
        ADD_FAILURE() << "a 65488 x 65488 JPEG was read";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(u"too large"), UnicodeString::npos);
    }
}

TEST(ReadPictureByExtension, ReadsBitmapsAsStoredWithTheirDepth) {
    TempFolder folder;
    const std::vector<std::uint32_t> pixels = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255),
                                               Rgb(1, 2, 3),   Rgb(0, 0, 0),   Rgb(255, 255, 255)};
    // Three pixels take 9 bytes, and BMP rows are padded to a multiple of 4, here 12. A reader
    // that ignored the padding would shift the second row.
    coretest::WriteBytes(folder / "a.bmp", coretest::MakeBmp24(3, 2, pixels));
    // The upper-case extension must select the bitmap reader too. The indices are given top row
    // first: 0, 1, 2 and then 2, 1, 0, so pixel (2, 0) takes palette entry 2 and pixel (1, 1)
    // entry 1.
    coretest::WriteBytes(folder / "b.BMP",
                         coretest::MakeBmp8(3, 2, {0, 1, 2, 2, 1, 0},
                                            {Rgb(9, 8, 7), Rgb(0, 0, 0), Rgb(200, 100, 0)}));
    const TBitmap rgb = ReadPictureByExtension(AnsiString(folder / "a.bmp"));
    EXPECT_EQ(rgb.PixelFormat(), TPixelFormat::pf24bit);
    ASSERT_EQ(rgb.Width(), 3);
    ASSERT_EQ(rgb.Height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb.Pixel(i % 3, i / 3), pixels[i]) << i;

    const TBitmap indexed = ReadPictureByExtension(Utf8ToUnicode(folder / "b.BMP"));
    EXPECT_EQ(indexed.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(indexed.Pixel(0, 0), Rgb(9, 8, 7));
    EXPECT_EQ(indexed.Pixel(2, 0), Rgb(200, 100, 0));
    EXPECT_EQ(indexed.Pixel(1, 1), Rgb(0, 0, 0));
}

// The content never overrides the name. A PNG called .bmp and a bitmap called .png are refused,
// and a valid PNG is refused under an unknown extension or none.
TEST(ReadPictureByExtension, TheExtensionChoosesTheReader) {
    TempFolder folder;
    const Bytes png = MakePng(PngCases()[4].spec);
    coretest::WriteBytes(folder / "real.png", png);
    coretest::WriteBytes(folder / "png-named.bmp", png);
    coretest::WriteBytes(folder / "bmp-named.png", coretest::MakeBmp24(1, 1, {Rgb(1, 2, 3)}));
    coretest::WriteBytes(folder / "picture.xyz", png);
    coretest::WriteBytes(folder / "noextension", png);

    const TBitmap fromPng = ReadPictureByExtension(AnsiString(folder / "real.png"));
    EXPECT_EQ(fromPng.Pixel(0, 0), Rgb(0x12, 0x34, 0x56));
    // The source has an alpha channel, which calls for 32 bits. The first pixel keeps its stored
    // colour although its alpha is only 0x80.
    EXPECT_EQ(fromPng.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "png-named.bmp")), Exception);
    EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "bmp-named.png")), Exception);
    EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "picture.xyz")), Exception);
    EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "noextension")), Exception);
}

TEST(ReadPictureByExtension, BrokenAndHugeBitmapsThrow) {
    TempFolder folder;
    const Bytes good = coretest::MakeBmp24(4, 4, std::vector<std::uint32_t>(16, 0x10));
    Bytes huge = good;
    // BMP fields are little-endian, so 0x7530 is written as 30 75. The upper two bytes of each
    // field are already zero, as the good picture is 4 x 4.
    huge[18] = 0x30;  // width 30000 (0x7530)
    huge[19] = 0x75;
    huge[22] = 0x30;  // height 30000
    huge[23] = 0x75;
    Bytes badDepth = good;
    // Offset 28 holds the bits per pixel, and 13 is not a depth the format has.
    badDepth[28] = 13;
    const Bytes cases[] = {
        {},
        Bytes(good.begin(), good.begin() + 30),
        Bytes(good.begin(), good.begin() + 60),
        huge,
        badDepth,
    };
    for (const Bytes& bytes : cases) {
        coretest::WriteBytes(folder / "bad.bmp", bytes);
        EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "bad.bmp")), Exception)
            << bytes.size();
    }
}

// The last argument of both builders is the number of rows the data really holds, while the header
// claims the height. With 4 of 4 rows the picture must open entirely red, and with fewer it must
// be refused.
TEST(ReadPictureByExtension, BitmapsWithMissingRowsAreRefusedInEveryForm) {
    namespace fx = pixmodo::testing;
    TempFolder folder;
    const std::uint32_t red = Rgb(255, 0, 0);
    struct Whole {
        const char* name;
        Bytes bytes;
    };
    for (const Whole& c :
         {Whole{"OS/2 header", fx::Os2Bmp8(5, 4, 4)}, Whole{"RLE8", fx::Rle8Bmp(5, 4, 4)}}) {
        coretest::WriteBytes(folder / "whole.bmp", c.bytes);
        const TBitmap bitmap = ReadPictureByExtension(AnsiString(folder / "whole.bmp"));
        ASSERT_EQ(bitmap.Width(), 5) << c.name;
        ASSERT_EQ(bitmap.Height(), 4) << c.name;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.Pixel(x, y), red) << c.name;
    }
    // The shortages range from one missing row, 3 of 4, through 1 of 200, to a run-length stream
    // with no rows at all.
    const Bytes cases[] = {
        fx::Os2Bmp8(5, 4, 3), fx::Os2Bmp8(300, 200, 1),   fx::Rle8Bmp(5, 4, 3),
        fx::Rle8Bmp(5, 4, 0), fx::BmpOverflowingHeader(),
    };
    for (const Bytes& bytes : cases) {
        coretest::WriteBytes(folder / "cut.bmp", bytes);
        EXPECT_THROW(ReadPictureByExtension(AnsiString(folder / "cut.bmp")), Exception)
            << bytes.size();
    }
}

TEST(ReadPictureByExtension, PixelsARunLengthBitmapSkipsTakePaletteEntryZero) {
    TempFolder folder;
    Bytes bmp = pixmodo::testing::Rle8Bmp(5, 4, 4);
    // After the bottom row and its end of line: a jump of two pixels right
    // and one row up, one pixel, then the end of the bitmap.
    const std::size_t firstRowEnd = bmp.size() - 2 - 3 * 4;
    // Each full row is a two-byte run and a two-byte end of line, and the stream closes with a
    // two-byte end of bitmap. Dropping 2 + 3 * 4 bytes leaves the bottom row alone.
    bmp.resize(firstRowEnd);
    // Read in pairs: 0, 2 announces a jump by 2, 1; then 1, 1 is one pixel of palette entry 1; 0,
    // 1 ends the bitmap. Rows are stored bottom up, so after the bottom row the position is (0, 2)
    // from the top, and the jump leads to (2, 1), the only red pixel above the bottom row.
    bmp.insert(bmp.end(), {0, 2, 2, 1, 1, 1, 0, 1});
    coretest::WriteBytes(folder / "skips.bmp", bmp);
    // The stream never writes the skipped pixels, so a reader that left them unset could give
    // different values from one read to the next. The second pass must match the first.
    for (int run = 0; run < 2; ++run) {
        const TBitmap bitmap = ReadPictureByExtension(AnsiString(folder / "skips.bmp"));
        for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.Pixel(x, 3), Rgb(255, 0, 0)) << x;
        for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.Pixel(x, 2), 0u) << x;
        EXPECT_EQ(bitmap.Pixel(1, 1), 0u);
        EXPECT_EQ(bitmap.Pixel(2, 1), Rgb(255, 0, 0));
        EXPECT_EQ(bitmap.Pixel(3, 1), 0u);
        EXPECT_EQ(bitmap.Pixel(4, 0), 0u);
    }
}

}  // namespace
