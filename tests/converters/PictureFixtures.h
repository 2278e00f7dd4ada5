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
