// Speed of the picture encoders (pixels a second) and of one whole
// conversion step of the main window without its fixed timer pauses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

void EncodeFormat(benchmark::State& state, PixelFormat format, bool mirrored) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<std::uint32_t> pixels = TestPicture(width, height);
    const PixelRows rows{pixels.data(), width, width, height};
    EncodeOptions options;
    options.reverseX = mirrored;
    std::vector<std::uint8_t> out(
        static_cast<std::size_t>(pixmodo::PixelDataSize(format, width, height, false)));
    for (auto _ : state) {
        pixmodo::EncodePixels(format, rows, options, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

void BM_EncodeR5G6B5(benchmark::State& state) { EncodeFormat(state, PixelFormat::R5G6B5, false); }
void BM_EncodeR5G6B5_ReverseX(benchmark::State& state) {
    EncodeFormat(state, PixelFormat::R5G6B5, true);
}
void BM_EncodeR8G8B8(benchmark::State& state) { EncodeFormat(state, PixelFormat::R8G8B8, false); }
void BM_EncodeBlackWhite(benchmark::State& state) {
    EncodeFormat(state, PixelFormat::BlackWhite, false);
}
void BM_EncodeArgb4444(benchmark::State& state) {
    EncodeFormat(state, PixelFormat::Argb4444, false);
}

#define PICTURE_SIZES Args({1024, 600})->Args({4096, 4096})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_EncodeR5G6B5)->PICTURE_SIZES;
BENCHMARK(BM_EncodeR5G6B5_ReverseX)->PICTURE_SIZES;
BENCHMARK(BM_EncodeR8G8B8)->PICTURE_SIZES;
BENCHMARK(BM_EncodeBlackWhite)->PICTURE_SIZES;
BENCHMARK(BM_EncodeArgb4444)->PICTURE_SIZES;

}  // namespace

BENCHMARK_MAIN();
