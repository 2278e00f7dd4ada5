/*
 * Builds a disk sandbox for tests of the flash image builder and plays the user in it. The
 * constructor makes a fresh temporary folder with separate input and output directories and gives
 * the window a fixed clock. The Add methods write fixture bins there and return the same bytes for
 * later comparison, and the click helpers queue file dialog answers before pressing a button. One
 * seed runs through all fixture bins, so their content depends on the order in which a test adds
 * them.
 */
#include "BuilderFixture.h"

#include <fstream>
#include <iterator>

#include "tool/converters/AddrList.h"
#include "tool/converters/PixelEncoders.h"
#include "tool/flashimage/ImageLayout.h"

namespace pixmodo::testing {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The cast to an unsigned byte stops a char of 0xFF from sign-extending over the bytes already
// gathered. Bytes 12 34 (hex) with width 2 give 0x1234; reading past the end throws from at().
std::uint32_t BigEndian(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

std::string ProjectText(const std::vector<std::string>& commands) {
    std::string text =
        "[INFO]\n"
        "PCVersion: 1.2\nCOMPort: SPI\nBaudrate = 115200\nPCBVersion: 2.0\nMCUBit: 32\n"
        "MCUType: STM\nQorType: QorC\nQorIF: 8080-16\nXSIZE: 800\nYSIZE: 480\nVBPD: 23\n"
        "VFPD: 22\nVSPW: 1\nHBPD: 46\nHFPD: 210\nHSPW: 1\nPCLKRISING: True\n"
        "HSYNCPolarity: 0\nVSYNCPolarity: 0\nDEPolarity: 1\nRGBSequence: BGR\n"
        "ColorDepth: 24\nFlashType: NOR\nFlashSize: 16 /MB\n\n[USERCMD]\n";
    for (const auto& line : commands) text += line + "\n";
    return text;
}

BuilderTest::BuilderTest() {
    char pattern[] = "/tmp/builder-test-XXXXXX";
    root_ = mkdtemp(pattern);
    bins_ = root_ / "bins";
    out_ = root_ / "out";
    std::filesystem::create_directories(bins_);
    std::filesystem::create_directories(out_);
    form_ = std::make_unique<TForm8>();
    // A fixed time makes any output that carries the build time the same on every run.
    form_->Clock = [] { return BuildTime{2026, 12, 17, 9, 5, 7}; };
}

BuilderTest::~BuilderTest() {
    // A dialog or message the script did not foresee fails the test here, even if its own checks
    // passed.
    EXPECT_TRUE(user_.Unexpected().empty());
    form_.reset();
    std::filesystem::remove_all(root_);
}

std::string BuilderTest::AddPictureBin(const std::string& name,
                                       const std::vector<std::pair<int, int>>& sizes,
                                       bool gifList) {
    std::string bin;
    std::vector<platform::UnicodeString> lines;
    if (gifList) lines.push_back(u"//0");
    for (const auto& [w, h] : sizes) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint32_t>((seed_ * 7919 + i * 31) & 0xFFFFFF);
        ++seed_;
        std::vector<std::uint8_t> out(
            static_cast<std::size_t>(PixelDataSize(PixelFormat::R5G6B5, w, h, false)));
        EncodeR5G6B5({pixels.data(), w, w, h}, {}, out);
        // The line takes bin.size() as the picture's offset, so it has to be made before the
        // pixels are appended. With 2x2 pictures of two bytes a pixel, the first stands at 0 and
        // the second at 8.
        lines.push_back(AddrLine(w, h, static_cast<std::uint32_t>(bin.size()),
                                 static_cast<std::uint32_t>(out.size()), u"/pics/p.png"));
        bin.append(out.begin(), out.end());
    }
    WriteAll(bins_ / name, bin);
    std::string list = AddrListBytes(lines);
    if (gifList) {
        // The GIF tool ends its lines with LF CR LF.
        std::string gif;
        for (std::size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            gif += list.substr(at, end - at) + "\n\r\n";
        list = gif;
    }
    WriteAll(AddrListPath(bins_.string() + "/", name), list);
    return bin;
}

std::string BuilderTest::AddPlainBin(const std::string& name, std::size_t size) {
    std::string bin(size, '\0');
    // The pattern repeats after 256 bytes, since only the low byte of the sum is kept.
    for (std::size_t i = 0; i < size; ++i) bin[i] = static_cast<char>(seed_ * 13 + i);
    ++seed_;
    WriteAll(bins_ / name, bin);
    return bin;
}

void BuilderTest::InputBinFiles(const std::string& projectName) {
    // Both answers are queued before the click, in the order in which the dialogs ask: the bin,
    // then the project.
    user_.AnswerFile(platform::Utf8ToUnicode((bins_ / "Readme.bin").string()));
    user_.AnswerFile(platform::Utf8ToUnicode((bins_ / projectName).string()));
    form_->BtnAddAll->Click();
}

void BuilderTest::MakeBin(const std::string& infoName, const std::string& flashName) {
    user_.AnswerFile(platform::Utf8ToUnicode((out_ / infoName).string()));
    user_.AnswerFile(platform::Utf8ToUnicode((out_ / flashName).string()));
    form_->Button1->Click();
}

std::vector<std::u16string> BuilderTest::Lines(const platform::TListBox* list) const {
    return list->Items().ToVector();
}

}  // namespace pixmodo::testing
