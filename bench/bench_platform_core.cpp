// Costs of the layer's hot paths: code page conversion of paths (every
// listed name passes through it), folder search, and pixel access.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Strings.h"

using namespace platform;

namespace {

const AnsiString kGbkPath = "/home/user/\xCD\xBC\xC6\xAC/\xD6\xD0\xCE\xC4\xC3\xFB/picture-0001.png";

void BM_AnsiToUnicodePath(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(AnsiToUnicode(kGbkPath));
}
BENCHMARK(BM_AnsiToUnicodePath);

void BM_UnicodeToAnsiPath(benchmark::State& state) {
    // Converted once outside the loop, so only the way back is timed.
    const UnicodeString wide = AnsiToUnicode(kGbkPath);
    for (auto _ : state) benchmark::DoNotOptimize(UnicodeToAnsi(wide));
}
BENCHMARK(BM_UnicodeToAnsiPath);

void BM_FindFiles(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "bench-find-XXXXXX").string();
    // mkdtemp replaces the six trailing X characters in place, so it needs a writable buffer.
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    // Made before the timed loop; each temporary stream closes at the end of its statement, so
    // descriptors do not pile up.
    for (int i = 0; i < state.range(0); ++i)
        std::ofstream(folder + "/\xE5\x9B\xBE" + std::to_string(i) + ".png") << 'x';
    const AnsiString pattern = folder + "/*.*";
    for (auto _ : state) benchmark::DoNotOptimize(FindFiles(pattern));
    // Counts files, not searches: with Arg(1000), each iteration adds 1000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FindFiles)->Arg(1000);

void BM_BitmapPixelAccess(benchmark::State& state) {
    TBitmap bitmap(320, 240);
    for (auto _ : state) {
        // Each pixel pays for two range checks, one in Pixel and one in SetPixel; the flipped low
        // bit makes every write depend on its read.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) bitmap.SetPixel(x, y, bitmap.Pixel(x, y) ^ 1u);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_BitmapPixelAccess);

void BM_BitmapScanLineAccess(benchmark::State& state) {
    TBitmap bitmap(320, 240);
    for (auto _ : state) {
        for (int y = 0; y < 240; ++y) {
            // The row is checked once here, so a pass makes 240 checks where the Pixel and
            // SetPixel loop makes 153600.
            std::uint32_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < 320; ++x) row[x] ^= 1u;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(BM_BitmapScanLineAccess);

}  // namespace

BENCHMARK_MAIN();
