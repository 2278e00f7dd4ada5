// Small picture files written byte by byte, for tests that need real PNG,
// JPEG and BMP input without any image library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pixmodo::testing {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// PNG, 8 bits a component, no interlace, zlib stored blocks. With alpha the
// colour type is 6 (RGBA), else 2 (RGB, the alpha values are left out).
Bytes PngFile(int width, int height, const std::vector<Rgba>& pixels, bool withAlpha);
// A PNG whose header claims the size but whose data holds only one row.
Bytes PngClaimingSize(int width, int height);

// Uncompressed 24-bit BMP, rows bottom up. Alpha is ignored.
Bytes BmpFile(int width, int height, const std::vector<Rgba>& pixels);
// A BMP header claiming the size, followed by a few pixel bytes.
Bytes BmpClaimingSize(int width, int height);

// Baseline greyscale JPEG made of 8 x 8 blocks of one grey level each:
// levels[row][column] of blocks. The blocks carry their DC value only, with
// a quantisation of 1, so every pixel decodes to its block's level.
Bytes GreyJpegFile(const std::vector<std::vector<int>>& levels);

// Damaged or hostile files. These are made with zlib and libjpeg where the
// damage needs real compressed data.
//
// A 1 x 1 truecolour PNG of the colour carrying `chunks` zTXt chunks, each a
// few KB that inflate to `inflatedBytes`.
Bytes PngWithInflatingText(Rgba colour, int chunks, std::size_t inflatedBytes);
// A 16-bit truecolour PNG with alpha, every pixel the same 16-bit samples.
Bytes Png16(int width, int height, std::uint16_t r, std::uint16_t g, std::uint16_t b,
            std::uint16_t a);
// A progressive colour JPEG of width x height. With `manyScans` every AC
// coefficient of every component has scans of its own, refined bit by bit
// (about 2000 scans); else libjpeg's usual ten-scan script.
Bytes ProgressiveJpeg(int width, int height, bool manyScans);
// How PhotoJpeg lays out its scans: one interleaved baseline scan (with a
// restart marker after every row of blocks), libjpeg's ten-scan progression,
// or one sequential scan for each component.
enum class JpegLayout { Baseline, BaselineWithRestarts, Progressive, ScanPerComponent };
// The entropy coding of PhotoJpeg's scans. Both code the same coefficients,
// so the two files of one layout decode to the same pixels.
enum class JpegCoding { Huffman, Arithmetic };
// A colour JPEG of width x height made by libjpeg from gradients with noise,
// so that every scan carries data.
Bytes PhotoJpeg(int width, int height, JpegLayout layout, JpegCoding coding = JpegCoding::Huffman);
// An 8-bit BMP with the 12-byte (OS/2) header, `rows` of its `height` rows
// present (index 1, a red palette entry).
Bytes Os2Bmp8(int width, int height, int rows);
// An RLE8 BMP whose rows are runs of index 1 (red), each row ended by an
// end-of-line code; `rows` of `height` rows are present, and the
// end-of-bitmap code only when all are.
Bytes Rle8Bmp(int width, int height, int rows);
// A 34-byte file, no BMP, whose width, height and bit count fields hold the
// largest values.
Bytes BmpOverflowingHeader();

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// A fresh empty folder under the system's temporary folder, removed with it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // The path as text with a trailing "/".
    std::string Text() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};

}  // namespace pixmodo::testing
