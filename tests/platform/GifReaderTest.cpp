// The GIF reader on files built byte by byte: frames at their offsets,
// transparency, no disposal, interlacing, clipping, and broken files.
#include <gtest/gtest.h>

#include "CoreFixtures.h"
#include "platform/Exceptions.h"
#include "platform/GifReader.h"

using namespace platform;
using coretest::Bytes;
using coretest::TempFolder;

namespace {

// Each test describes its frames as GifFrameSpec values, MakeGif turns them into the bytes of a
// whole GIF, and TGifImage loads those bytes and draws single frames into a TBitmap whose pixels
// are compared. LiteralLzw supplies the image data and PutPalette the colour tables, so a wrong
// byte in either shows up as a wrong pixel or a failed load. The reader does not compose the
// animation: the caller keeps the bitmap and draws frames onto it in order. Loading has to come
// before drawing, and a failed load must keep the previous picture.
struct GifFrameSpec {
    // The tests fill the members by position, so a new one belongs at the end or every braced
    // frame shifts.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // rows top first, in storage order
    // -1 makes MakeGif leave out the control block; 0 is a real index, so the test there is >= 0.
    int transparent = -1;
    bool interlaced = false;
    std::vector<std::uint32_t> localPalette;  // 0x00BBGGRR, up to 256
};

// Low byte first, as GIF stores its numbers: 30000 (0x7530) becomes 0x30, 0x75.
void Put16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Always writes 768 bytes, because the flag bytes in MakeGif announce 256 entries whatever the
// list holds. Missing colours become black.
void PutPalette(Bytes& out, const std::vector<std::uint32_t>& colours) {
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = i < static_cast<int>(colours.size()) ? colours[i] : 0;
        // Red sits in the low byte, so the file gets red, green, blue: 0xFF0000 is written as 0,
        // 0, 255.
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c >> 16));
    }
}

// LZW data of literal codes only (9 bits wide), with a clear code often
// enough that the code width never grows: valid for every decoder.
Bytes LiteralLzw(const std::vector<std::uint8_t>& indices) {
    Bytes packed;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up. At most 7 bits wait between calls, so 16 is the
    // most held at once. A clear code (256) followed by index 1 gives the bytes 0x00 and 0x03 and
    // leaves 2 bits waiting.
    const auto emit = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += 9;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // A decoder adds an entry for nearly every code, starting at 258, and moves to 10 bits
        // when its table reaches 512. Clearing every 200 indices stops it at 456. The first pass,
        // i = 0, also gives the stream its opening clear.
        if (i % 200 == 0) emit(256);
        emit(indices[i]);
    }
    emit(257);
    if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
    // A size of 8 makes 256 the clear code, 257 the end code and 9 bits the first code width,
    // which emit relies on.
    Bytes out{8};  // minimum code size
    // Sub-blocks carry their length in one byte, hence at most 255 bytes each; 292 packed bytes
    // become blocks of 255 and 37.
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<long>(at),
                   packed.begin() + static_cast<long>(at + n));
    }
    // A block of length zero ends the image data.
    out.push_back(0);
    return out;
}

Bytes MakeGif(int width, int height, const std::vector<std::uint32_t>& palette,
              const std::vector<GifFrameSpec>& frames, bool trailer = true) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    // The high bit announces the table and the low three bits, 7, give its size as 2^(7+1).
    out.push_back(0xF7);  // global table of 256 entries
    out.push_back(0);
    out.push_back(0);
    PutPalette(out, palette);
    for (const GifFrameSpec& f : frames) {
        if (f.transparent >= 0) {
            // A graphic control extension applies to the image after it, so it goes before the
            // descriptor. Flag byte 0x01 marks only the transparent index as valid and leaves the
            // disposal bits zero.
            out.insert(out.end(),
                       {0x21, 0xF9, 4, 0x01, 10, 0, static_cast<std::uint8_t>(f.transparent), 0});
        }
        out.push_back(0x2C);
        Put16(out, f.left);
        Put16(out, f.top);
        Put16(out, f.width);
        Put16(out, f.height);
        std::uint8_t packed = f.interlaced ? 0x40 : 0;
        // 0x80 announces a local table and 7 gives it 256 entries, matching what PutPalette
        // writes; 0x40 above marks interlaced rows.
        if (!f.localPalette.empty()) packed |= 0x87;
        out.push_back(packed);
        if (!f.localPalette.empty()) PutPalette(out, f.localPalette);
        const Bytes data = LiteralLzw(f.indices);
        out.insert(out.end(), data.begin(), data.end());
    }
    if (trailer) out.push_back(0x3B);
    return out;
}

constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kGrey = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The frames' indices refer to this order: 0 red, 1 green, 2 blue, 3 grey.
const std::vector<std::uint32_t> kPalette = {kRed, kGreen, kBlue, kGrey};

std::vector<std::uint32_t> Pixels(const TBitmap& bitmap) { return bitmap.Pixels(); }

TEST(TGifImage, DrawsFramesOverEachOtherWithoutDisposal) {
    // Frame 0 covers the left half of a 4 x 2 screen; frame 1 is 2 x 2 at
    // (1, 0) with index 3 transparent.
    const Bytes gif = MakeGif(
        4, 2, kPalette,
        {{0, 0, 2, 2, {0, 1, 1, 0}, -1, false, {}}, {1, 0, 2, 2, {2, 3, 3, 2}, 3, false, {}}});
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 2);
    ASSERT_EQ(image.FrameCount(), 2);
    EXPECT_EQ(image.Frame(1).TransparentIndex, 3);
    EXPECT_EQ(image.Frame(0).TransparentIndex, -1);

    TBitmap canvas(4, 2);  // white, as a fresh bitmap is
    image.DrawFrame(0, canvas);
    EXPECT_EQ(Pixels(canvas), (std::vector<std::uint32_t>{kRed, kGreen, kWhite, kWhite,  //
                                                          kGreen, kRed, kWhite, kWhite}));
    // Index 3 leaves (2, 0) white and (1, 1) red from frame 0; only (1, 0) and (2, 1) turn blue.
    image.DrawFrame(1, canvas);
    EXPECT_EQ(Pixels(canvas), (std::vector<std::uint32_t>{kRed, kBlue, kWhite, kWhite,  //
                                                          kGreen, kRed, kBlue, kWhite}));
}

TEST(TGifImage, ClipsToTheLogicalScreenAndTheBitmap) {
    // A frame reaching past the 3 x 2 screen, drawn into bitmaps of several
    // sizes and at an offset: nothing lands outside.
    const Bytes gif =
        MakeGif(3, 2, kPalette, {{2, 1, 3, 3, std::vector<std::uint8_t>(9, 2), -1, false, {}}});
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    TBitmap big(5, 4);
    // Of the nine frame pixels only (2, 1) lies on the screen. The bitmap has room for more, so
    // this shows the screen itself clipping.
    image.DrawFrame(0, big);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(big.Pixel(x, y), x == 2 && y == 1 ? kBlue : kWhite) << x << "," << y;

    TBitmap small(2, 2);
    image.DrawFrame(0, small);
    EXPECT_EQ(Pixels(small), std::vector<std::uint32_t>(4, kWhite));

    TBitmap shifted(4, 4);
    // The offset moves (2, 1) to (1, 2). Frame pixel (3, 1) would land inside the bitmap at (2, 2)
    // but must stay undrawn, being off the screen.
    image.DrawFrame(0, shifted, -1, 1);  // the screen's origin left of the bitmap
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shifted.Pixel(x, y), x == 1 && y == 2 ? kBlue : kWhite) << x << "," << y;
    EXPECT_THROW(image.DrawFrame(1, big), Exception);
    EXPECT_THROW(image.DrawFrame(-1, big), Exception);
}

TEST(TGifImage, UndoesInterlacingAndUsesLocalPalettes) {
    // Rows 0..9 stored in the four interlace passes: 0 8 | 4 | 2 6 | 1 3 5 7 9.
    const std::vector<std::uint8_t> stored = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    std::vector<std::uint32_t> local;
    // Index i has grey level i + 1, so row y must show y + 1. Rows left in stored order would put
    // 9 in row 1 instead of 2.
    for (int i = 0; i < 10; ++i) local.push_back(static_cast<std::uint32_t>(0x010101 * (i + 1)));
    const Bytes gif = MakeGif(1, 10, kPalette, {{0, 0, 1, 10, stored, -1, true, local}});
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    TBitmap canvas(1, 10);
    image.DrawFrame(0, canvas);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(canvas.Pixel(0, y), static_cast<std::uint32_t>(0x010101 * (y + 1))) << y;
}

TEST(TGifImage, LoadsFilesThroughCodePagePaths) {
    TempFolder folder;
    coretest::WriteBytes(folder / "动画.gif",
                         MakeGif(2, 1, kPalette, {{0, 0, 2, 1, {1, 2}, -1, false, {}}}));
    TGifImage image;
    // These four bytes are the GBK form of the name written above, so the file is found only if
    // the path is converted from that code page.
    image.LoadFromFile(AnsiString(folder.Path() + "/\xB6\xAF\xBB\xAD.gif"));
    TBitmap canvas(2, 1);
    image.DrawFrame(0, canvas);
    EXPECT_EQ(Pixels(canvas), (std::vector<std::uint32_t>{kGreen, kBlue}));
    EXPECT_THROW(image.LoadFromFile(AnsiString(folder / "missing.gif")), EFOpenError);
    // A folder in place of a file must fail as an open error too.
    EXPECT_THROW(image.LoadFromFile(Utf8ToUnicode(folder.Path())), EFOpenError);
}

TEST(TGifImage, AGifWithoutFramesLoadsButHasNothingToDraw) {
    const Bytes gif = MakeGif(8, 8, kPalette, {});
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    EXPECT_EQ(image.FrameCount(), 0);
    TBitmap canvas(8, 8);
    EXPECT_THROW(image.DrawFrame(0, canvas), Exception);
}

TEST(TGifImage, AMissingTrailerAfterCompleteFramesIsAccepted) {
    const Bytes gif = MakeGif(2, 1, kPalette, {{0, 0, 2, 1, {0, 1}, -1, false, {}}}, false);
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    EXPECT_EQ(image.FrameCount(), 1);
}

TEST(TGifImage, BrokenAndOversizedFilesThrow) {
    const Bytes good = MakeGif(16, 16, kPalette,
                               {{0, 0, 16, 16, std::vector<std::uint8_t>(256, 1), -1, false, {}}});
    Bytes badSignature = good;
    badSignature[0] = 'X';
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The palette fills bytes 13 to 780, so a cut at 100 falls inside it. Dropping the last 60
    // bytes removes the trailer, the terminator, the 38-byte second block and 20 bytes of the
    // first.
    const Case cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 6)},
        {"cut in the palette", Bytes(good.begin(), good.begin() + 100)},
        {"cut in the frame", Bytes(good.begin(), good.end() - 60)},
        {"not a GIF", badSignature},
        {"huge screen", MakeGif(30000, 30000, kPalette, {})},
        {"zero screen", MakeGif(0, 5, kPalette, {})},
        // A small file whose frame claims 30000 x 30000 pixels.
        {"huge frame", MakeGif(4, 4, kPalette, {{0, 0, 30000, 30000, {1, 2, 3}, -1, false, {}}})},
    };
    for (const Case& c : cases) {
        TGifImage image;
        // A good picture goes in first, so the checks after the throw have something to find.
        image.LoadFromBytes(good.data(), good.size());
        EXPECT_THROW(image.LoadFromBytes(c.bytes.data(), c.bytes.size()), Exception) << c.name;
        // A failed load leaves the picture loaded before.
        EXPECT_EQ(image.FrameCount(), 1) << c.name;
        EXPECT_EQ(image.Width(), 16) << c.name;
    }
}

TEST(TGifImage, AFrameWhoseDataEndEarlyFailsWhenDrawn) {
    // The second frame's compressed data hold 3 of its 16 pixels; the file
    // itself is whole, so it loads, and drawing that frame throws without
    // touching the bitmap.
    const Bytes gif = MakeGif(4, 4, kPalette,
                              {{0, 0, 4, 4, std::vector<std::uint8_t>(16, 2), -1, false, {}},
                               {0, 0, 4, 4, {1, 2, 3}, -1, false, {}}});
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    ASSERT_EQ(image.FrameCount(), 2);
    TBitmap canvas(4, 4);
    image.DrawFrame(0, canvas);
    // Three decoded pixels would show as green, blue and grey in the top row, so an all-blue
    // canvas proves nothing was written.
    EXPECT_THROW(image.DrawFrame(1, canvas), Exception);
    EXPECT_EQ(Pixels(canvas), std::vector<std::uint32_t>(16, kBlue));
}

TEST(TGifImage, FramesShareTheGlobalColourTable) {
    const std::vector<std::uint32_t> local = {kGrey, kWhite};
    std::vector<GifFrameSpec> frames(3, {0, 0, 2, 1, {0, 1}, -1, false, {}});
    // The frame with its own table becomes number 1, leaving 0, 2 and 3 on the global one.
    frames.insert(frames.begin() + 1, {0, 0, 2, 1, {0, 1}, -1, false, local});
    const Bytes gif = MakeGif(2, 1, kPalette, frames);
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    ASSERT_EQ(image.FrameCount(), 4);
    // One global and one local table, not one per frame.
    EXPECT_EQ(image.PaletteCount(), 2);
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(image.Frame(i).PaletteIndex, 0u) << i;
        TBitmap canvas(2, 1);
        image.DrawFrame(i, canvas);
        EXPECT_EQ(Pixels(canvas), (std::vector<std::uint32_t>{kRed, kGreen})) << i;
    }
    TBitmap canvas(2, 1);
    image.DrawFrame(1, canvas);
    EXPECT_EQ(Pixels(canvas), local);
}

TEST(TGifImage, AGifMayHoldUpToItsFrameLimit) {
    // Each frame covers only (1, 0), so the left pixel stays white below.
    std::vector<GifFrameSpec> frames(TGifImage::kMaxFrames, {1, 0, 1, 1, {2}, -1, false, {}});
    Bytes gif = MakeGif(2, 1, kPalette, frames);
    TGifImage image;
    image.LoadFromBytes(gif.data(), gif.size());
    EXPECT_EQ(image.FrameCount(), TGifImage::kMaxFrames);
    TBitmap canvas(2, 1);
    image.DrawFrame(TGifImage::kMaxFrames - 1, canvas);
    EXPECT_EQ(Pixels(canvas), (std::vector<std::uint32_t>{kWhite, kBlue}));

    frames.push_back(frames.back());
    gif = MakeGif(2, 1, kPalette, frames);
    // Caught by hand to read the message, which tells the frame limit apart from other load
    // errors.
    try {
        image.LoadFromBytes(gif.data(), gif.size());
        ADD_FAILURE() << "a GIF over the frame limit loaded";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(u"too many frames"), UnicodeString::npos);
    }
}

}  // namespace
