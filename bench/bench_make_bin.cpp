// Make Bin on a large folder: bins holding 8874 pictures in all (the most the
// image's picture table takes) and a project of 5000 command lines. The 50 ms
// pauses before the flash image and before each bin are left out of the
// measured work and reported beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "tool/converters/AddrList.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"
#include "tool/flashimage/ImageLayout.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictureBins = 6;
constexpr int kNumberBins = 15;  // 12 pictures each
constexpr int kGifBins = 8;      // 20 frames each
// The picture bins take what the other two kinds leave of this total, so changing a bin count
// above shifts pictures between bins and keeps the sum.
constexpr int kTotalPictures = 8874;
// Only reported as a counter. The project text takes its line numbers from counts in Project(),
// whose sum has to stay equal to this.
constexpr int kCommandLines = 5000;
// Used only to work out pause_ms; the length the window passes to Pause is ignored.
constexpr int kPauseMs = 50;

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// disk before the next step reads it.
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A bin of `count` pictures of 8 x 8 R5G6B5 pixels and its AddrList.
void WritePictureBin(const fs::path& folder, const std::string& name, int count, bool gif) {
    // 128 bytes a picture, so picture i starts at 128 * i: the third at 256, and a bin of 12 holds
    // 1536 bytes.
    constexpr std::uint32_t kSize = 8 * 8 * 2;
    std::vector<platform::UnicodeString> lines;
    // A GIF bin's list opens with this extra line, so it has one line more than the bin has
    // frames.
    if (gif) lines.push_back(u"//0");
    for (int i = 0; i < count; ++i)
        lines.push_back(pixmodo::AddrLine(8, 8, kSize * static_cast<std::uint32_t>(i), kSize,
                                          u"/pictures/a-rather-long-folder-name/picture.png"));
    WriteAll(folder / name, std::string(kSize * static_cast<std::size_t>(count), '\x5A'));
    WriteAll(pixmodo::AddrListPath(folder.string() + "/", name), pixmodo::AddrListBytes(lines));
}

std::string Project() {
    std::string text =
        "[INFO]\nPCVersion: 1.2\nCOMPort: SPI\nBaudrate = 115200\nPCBVersion: 2.0\n"
        "MCUBit: 32\nMCUType: STM\nQorType: QorC\nQorIF: 8080-16\nXSIZE: 800\nYSIZE: 480\n"
        "VBPD: 23\nVFPD: 22\nVSPW: 1\nHBPD: 46\nHFPD: 210\nHSPW: 1\nPCLKRISING: True\n"
        "HSYNCPolarity: 0\nVSYNCPolarity: 0\nDEPolarity: 1\nRGBSequence: BGR\nColorDepth: 24\n"
        "FlashType: NOR\nFlashSize: 16\n\n[USERCMD]\n";
    // Records must end before 0x7000 once the picture table continues there:
    // these 5000 lines compile to about 18 KiB.
    const char* forms[] = {"80h#00:1,2,3 /show", "9Ch#00:1,2", "C4h#00:1,2,3", "84h#00:1"};
    // Runs parallel to forms: forms[f] is written counts[f] times in a row, 1500 + 1500 + 1000 +
    // 1000 = 5000 lines.
    const int counts[] = {1500, 1500, 1000, 1000};
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < counts[f]; ++i) text += std::string(forms[f]) + "\r\n";
    return text;
}

// Owns a fresh temporary folder with the complete input of a run. Results go to out, apart from
// bins, so a run does not add to its own input. The destructor removes the whole tree.
struct Folder {
    fs::path root, bins, out;
    int binCount = 0;

    Folder() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bench-make-bin-XXXXXX";
        root = mkdtemp(pattern);
        bins = root / "bins";
        out = root / "out";
        fs::create_directories(bins);
        fs::create_directories(out);
        // 8874 - 15 * 12 - 8 * 20 = 8534 pictures are left for the picture bins.
        int pictures = kTotalPictures - kNumberBins * 12 - kGifBins * 20;
        for (int i = 0; i < kPictureBins; ++i) {
            // The last bin also takes the remainder of the division: 8534 / 6 gives five bins of
            // 1422 and a last one of 1424, so the total is exact.
            const int count = i + 1 < kPictureBins
                                  ? pictures / kPictureBins
                                  : pictures - (kPictureBins - 1) * (pictures / kPictureBins);
            WritePictureBin(bins, "Picture-" + std::to_string(i) + ".bin", count, false);
        }
        for (int i = 0; i < kNumberBins; ++i)
            WritePictureBin(bins, "Number-" + std::to_string(i) + ".bin", 12, false);
        for (int i = 0; i < kGifBins; ++i)
            WritePictureBin(bins, "Gif-" + std::to_string(i) + ".bin", 20, true);
        WriteAll(bins / "Font_C1_16.bin", std::string(200000, '\x11'));
        WriteAll(bins / "Wav-0.bin", std::string(50000, '\x22'));
        WriteAll(bins / "Cursor-0.bin", std::string(256, '\x33'));
        WriteAll(bins / "Bootloader.bin", std::string(367, '\xAA'));
        WriteAll(bins / "project.ini", Project());
        binCount = kPictureBins + kNumberBins + kGifBins + 3;
    }
    ~Folder() { fs::remove_all(root); }
};

// Folder is declared first and so destroyed last, which keeps the files in place until the window
// and the scripted user are gone.
void BM_MakeBinWithoutPauses(benchmark::State& state) {
    Folder folder;
    platform::ScriptedUser user;
    pixmodo::TForm8 form;
    int pauses = 0;
    // Counting in place of waiting takes the pauses out of the measured time.
    form.Pause = [&pauses](int) { ++pauses; };
    user.AnswerFile(platform::Utf8ToUnicode((folder.bins / "Bootloader.bin").string()));
    user.AnswerFile(platform::Utf8ToUnicode((folder.bins / "project.ini").string()));
    form.BtnAddAll->Click();
    for (auto _ : state) {
        // The counter starts again in each iteration, so the figures reported below are those of
        // one run, not a sum over all of them. The records are cleared because the check after the
        // click expects exactly one message.
        pauses = 0;
        user.ClearRecords();
        form.Memo1->Lines().Clear();
        user.AnswerFile(platform::Utf8ToUnicode((folder.out / "UserInfo").string()));
        user.AnswerFile(platform::Utf8ToUnicode((folder.out / "Pixmodo_Flash").string()));
        form.Button1->Click();
        // A run counts only if its sole message is OK and the picture total is reached; otherwise
        // the recorded messages and exceptions go to stderr before the benchmark is marked as
        // failed.
        if (user.Messages() != std::vector<platform::UnicodeString>{u"OK"} ||
            form.PictureCount != kTotalPictures) {
            for (const auto& text : user.Messages())
                std::fprintf(stderr, "message: %s\n", platform::UnicodeToUtf8(text).c_str());
            for (const auto& text : user.Exceptions())
                std::fprintf(stderr, "exception: %s\n", platform::UnicodeToUtf8(text).c_str());
            state.SkipWithError("Make Bin did not finish");
            break;
        }
    }
    state.counters["pictures"] = form.PictureCount;
    state.counters["command_lines"] = kCommandLines;
    state.counters["pauses"] = pauses;
    state.counters["pause_ms"] = pauses * kPauseMs;
}
BENCHMARK(BM_MakeBinWithoutPauses)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The tables alone: the bins' sizes, every AddrList read and parsed, 8874
// picture entries.
void BM_GatherTables(benchmark::State& state) {
    Folder folder;
    // The image and the set tables are declared before the layout built on them, so they outlive
    // it.
    std::vector<std::uint8_t> image(0x20000, 0xFF);
    pixmodo::SetTables sets;
    pixmodo::ImageLayout layout(image, sets, pixmodo::DiskLayoutFiles(), {});
    // The extension test keeps project.ini out but lets Bootloader.bin in. Directory order is
    // unspecified, so the order of the names in Bins can differ between machines.
    for (const auto& entry : fs::directory_iterator(folder.bins))
        if (entry.path().extension() == ".bin")
            layout.Bins.push_back(entry.path().filename().string());
    layout.BinFolder = folder.bins.string() + "/";
    // Filling the folder and listing the bins stay outside the loop; the same layout object serves
    // every iteration.
    for (auto _ : state) {
        layout.GatherPictures();
        layout.GatherNumbers();
        layout.GatherColorNums();
        layout.GatherKeyNums();
        layout.GatherGifs();
        layout.GatherFonts();
        layout.GatherWavs();
        layout.GatherCursors();
        benchmark::DoNotOptimize(layout.PictureCount);
    }
    state.counters["pictures"] = layout.PictureCount;
}
BENCHMARK(BM_GatherTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
