// Small fixtures for the tests of files and picture readers: a temporary
// folder removed afterwards, and picture files built byte by byte so the
// readers are checked against the formats, not against another encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace coretest {

using Bytes = std::vector<std::uint8_t>;

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder as a UTF-8 path, no trailing slash.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void WriteBytes(const std::string& utf8Path, const Bytes& bytes);
Bytes ReadBytes(const std::string& utf8Path);

// A PNG of one IHDR, an optional PLTE and tRNS, and the filtered rows in
// stored (uncompressed) deflate blocks. `rows` are the raw samples of each
// row without the filter byte.
struct PngSpec {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colourType = 2;
    std::vector<Bytes> rows;
    Bytes palette;       // PLTE content, 3 bytes an entry
    Bytes transparency;  // tRNS content
};
Bytes MakePng(const PngSpec& spec);

// An uncompressed bottom-up BMP. 24 bits: `pixels` are 0x00BBGGRR words,
// rows top first. 8 bits: `indices` into `palette` (0x00BBGGRR words).
Bytes MakeBmp24(int width, int height, const std::vector<std::uint32_t>& pixels);
Bytes MakeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
               const std::vector<std::uint32_t>& palette);

// A baseline JFIF picture, 32 x 16: the left half red (200, 30, 40), the
// right half blue (20, 60, 220).
const Bytes& TwoColourJpeg();

}  // namespace coretest
