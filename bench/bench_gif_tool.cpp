// Speed of the GIF tool's work on one frame, without its timer pauses and
// message processing: the turn of the composite and its encoding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "tool/converters/GifFrames.h"

namespace {

using pixmodo::EncodeOptions;
using pixmodo::PixelFormat;
using pixmodo::Rotation;

// The generator starts from a fixed seed and runs on from row to row, so a given size yields the
// same pixels in each run and timings can be compared.
platform::TBitmap TestFrame(int width, int height) {
    platform::TBitmap frame(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = frame.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The mask clears the top byte and leaves 24 bits of colour.
            row[x] = state & 0x00FFFFFF;
        }
    }
    return frame;
}

// The frame is built once, outside the loop; the timed part is the turn plus the encoding, with
// the creation of both results.
void FrameStep(benchmark::State& state, Rotation rotation, PixelFormat format, bool nandFlash) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const platform::TBitmap frame = TestFrame(width, height);
    EncodeOptions options;
    options.nandFlash = nandFlash;
    for (auto _ : state) {
        const platform::TBitmap turned = pixmodo::RotateBitmap(frame, rotation);
        std::vector<std::uint8_t> data = pixmodo::EncodeGifFrame(turned, format, options);
        // The encoded bytes are used nowhere else, so this keeps the compiler from dropping the
        // work.
        benchmark::DoNotOptimize(data.data());
    }
    // Counts source pixels, so the rate is pixels a second: 480 x 272 adds 130560 an iteration.
    state.SetItemsProcessed(state.iterations() * width * height);
}

void BM_GifFrameR5G6B5(benchmark::State& state) {
    FrameStep(state, Rotation::None, PixelFormat::R5G6B5, false);
}
void BM_GifFrameR5G6B5Right90(benchmark::State& state) {
    FrameStep(state, Rotation::Right90, PixelFormat::R5G6B5, false);
}
void BM_GifFrameR8G8B8NandFlash(benchmark::State& state) {
    FrameStep(state, Rotation::None, PixelFormat::R8G8B8, true);
}

BENCHMARK(BM_GifFrameR5G6B5)->Args({480, 272})->Args({1024, 600});
BENCHMARK(BM_GifFrameR5G6B5Right90)->Args({480, 272})->Args({1024, 600});
BENCHMARK(BM_GifFrameR8G8B8NandFlash)->Args({479, 272});

}  // namespace

BENCHMARK_MAIN();
