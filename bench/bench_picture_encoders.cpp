// Speed of the picture encoders (pixels a second) and of one whole
// conversion step of the main window without its fixed timer pauses.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "tool/converters/PictureConverterWindow.h"
#include "tool/converters/PictureFiles.h"
#include "tool/converters/PixelEncoders.h"

namespace {

using pixmodo::EncodeOptions;
using pixmodo::PixelFormat;
using pixmodo::PixelRows;

// A picture with every kind of component value, deterministic.
std::vector<std::uint32_t> TestPicture(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    std::uint32_t state = 12345;
    for (std::uint32_t& pixel : pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = state;
    }
    return pixels;
}

enum class Mirror { None, X, Y, XY };

void EncodeFormat(benchmark::State& state, PixelFormat format, Mirror mirror) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // The encoders read the scan lines of a bitmap, as the window's do.
    const platform::TBitmap bitmap =
        pixmodo::picture_io::BitmapOf(TestPicture(width, height), width, height);
    const PixelRows rows = pixmodo::picture_io::RowsOf(bitmap);
    EncodeOptions options;
    options.reverseX = mirror == Mirror::X || mirror == Mirror::XY;
    options.reverseY = mirror == Mirror::Y || mirror == Mirror::XY;
    std::vector<std::uint8_t> out(
        static_cast<std::size_t>(pixmodo::PixelDataSize(format, width, height, false)));
    for (auto _ : state) {
        pixmodo::EncodePixels(format, rows, options, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

// Every format forward and in each mirroring, so that a mirrored path is read
// beside its forward path in one run.
#define PICTURE_SIZES Args({1024, 600})->Args({4096, 4096})->Unit(benchmark::kMicrosecond)
#define ENCODER_BENCHMARKS(format)                                                             \
    BENCHMARK_CAPTURE(EncodeFormat, format, PixelFormat::format, Mirror::None)->PICTURE_SIZES; \
    BENCHMARK_CAPTURE(EncodeFormat, format##_ReverseX, PixelFormat::format, Mirror::X)         \
        ->PICTURE_SIZES;                                                                       \
    BENCHMARK_CAPTURE(EncodeFormat, format##_ReverseY, PixelFormat::format, Mirror::Y)         \
        ->PICTURE_SIZES;                                                                       \
    BENCHMARK_CAPTURE(EncodeFormat, format##_ReverseXY, PixelFormat::format, Mirror::XY)       \
        ->PICTURE_SIZES
ENCODER_BENCHMARKS(R5G6B5);
ENCODER_BENCHMARKS(R8G8B8);
ENCODER_BENCHMARKS(BlackWhite);
ENCODER_BENCHMARKS(Argb4444);

// An uncompressed 24-bit BMP of the test picture.
void WriteBmp(const std::string& path, int width, int height) {
    const std::vector<std::uint32_t> pixels = TestPicture(width, height);
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bmp;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bmp.push_back('B');
    bmp.push_back('M');
    put(54 + rowBytes * height, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(24, 2);
    for (int i = 0; i < 6; ++i) put(0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[static_cast<std::size_t>(y) * width + x];
            bmp.insert(bmp.end(),
                       {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                        static_cast<std::uint8_t>(c)});
        }
        bmp.insert(bmp.end(), rowBytes - static_cast<std::uint32_t>(width) * 3, 0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
}

// One timer step of "All Convert" on the real window: copy of the preview,
// encoding with message processing after every row, the append to the bin,
// the address line, and the load of the next picture. The 500 ms and 50 ms
// timer pauses between steps are left out: the step is called directly.
void BM_ConversionStep(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    platform::ScriptedUser user;
    std::string folder = (std::filesystem::temp_directory_path() / "pixmodo-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    folder += "/";
    WriteBmp(folder + "a.bmp", width, height);
    WriteBmp(folder + "b.bmp", width, height);
    const std::u16string bin = platform::Utf8ToUnicode(folder + "Picture-.bin");
    {
        pixmodo::TForm1 form;
        user.AnswerFile(platform::Utf8ToUnicode(folder + "a.bmp"));
        form.BtnInputPicture->Click();
        for (auto _ : state) {
            if (!form.Converting()) {
                state.PauseTiming();
                std::filesystem::remove(folder + "Picture-.bin");
                user.ClearRecords();
                user.AnswerFile(bin);
                form.BtnMConvert->Click();
                state.ResumeTiming();
            }
            form.Timer1Timer();
        }
        if (!user.Exceptions().empty() || form.Memo1->Lines().Count() == 0) {
            state.SkipWithError("the conversion failed");
        }
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_ConversionStep)->Args({1024, 600})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
