// Speed of the font library generator: packing and transforming glyph
// cells (glyphs a second), and whole library runs of the real window, which
// draw each glyph with a system font, pack it, process window messages and
// save the bin, set against the bare drawing of the same glyphs; and the
// font window's first creation, its share of the program's start-up.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/GlyphCanvas.h"
#include "platform/ScriptedUser.h"
#include "tool/converters/FontLibCodes.h"
#include "tool/converters/FontLibText.h"
#include "tool/converters/FontLibWindow.h"
#include "tool/converters/GlyphPacking.h"
#include "tool/converters/GlyphTransform.h"

namespace {

// A cell of gray levels with white background, deterministic.
platform::TBitmap TestGlyph(int width, int height) {
    platform::TBitmap glyph(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t level = state >> 24;
            if (level < 128) glyph.SetPixel(x, y, level * 0x010101u);
        }
    }
    return glyph;
}

void BM_PackGlyph(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const platform::TBitmap glyph = TestGlyph(size, size);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pixmodo::GlyphByteCount(size, size)));
    for (auto _ : state) {
        pixmodo::PackGlyphBits(glyph, 200, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackGlyph)->Arg(16)->Arg(32)->Arg(64);

// Everything after the drawing: a quarter turn, both mirrors, the gray
// conversion and the packing.
void BM_TransformAndPackGlyph(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const platform::TBitmap drawn = TestGlyph(size, size);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pixmodo::GlyphByteCount(size, size)));
    for (auto _ : state) {
        platform::TBitmap glyph = pixmodo::RotateGlyphBitmap(drawn, pixmodo::GlyphTurn::Right90);
        pixmodo::MirrorGlyphColumns(glyph);
        pixmodo::MirrorGlyphRows(glyph);
        pixmodo::ConvertGlyphToGray(glyph);
        pixmodo::PackGlyphBits(glyph, 200, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformAndPackGlyph)->Arg(16)->Arg(32)->Arg(64);

// Whole libraries, as a user makes them: "Make Bin" over a character set at
// 16 px, saved to a file, against the floor of the same glyphs (one fill and
// one text drawing each, nothing else). The font engine caches every glyph
// it has drawn, so a second run in the same process would find them all
// drawn: each run goes in a child process forked from a parent that has not
// drawn them, and the child reports its own time. A library run's time holds
// the save's fixed 50 ms wait before it opens the file, which the floor has
// not; cpu_ms and cpu_vs_floor leave that wait out.

const platform::TFontSpec kLibraryFont{u"WenQuanYi Micro Hei", 16};

// What a job took in a child process: wall-clock seconds (negative when
// the job failed there) and the CPU seconds of the child, which a busy
// machine disturbs less.
struct ChildTimes {
    double wall = -1;
    double cpu = -1;
};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

ChildTimes TimesInChild(const std::function<bool()>& job) {
    ChildTimes times;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return times;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        const bool done = job();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ChildTimes measured{done ? took.count() : -1, CpuSeconds() - cpuStart};
        const bool sent = write(pipeEnds[1], &measured, sizeof measured) == sizeof measured;
        _exit(sent ? 0 : 1);  // no teardown: the parent goes on with the application
    }
    close(pipeEnds[1]);
    if (child < 0 || read(pipeEnds[0], &times, sizeof times) != sizeof times) times = ChildTimes{};
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return times;
}

// Each iteration runs the floor and then the library run, each in its own
// child, so that both meet the same load of the machine; the iteration's
// time is the library run's, the floor's and the ratios are counters.
void TimeAgainstFloor(benchmark::State& state, const std::function<bool()>& run,
                      const std::function<bool()>& floor) {
    ChildTimes runs{0, 0};
    ChildTimes floors{0, 0};
    for (auto _ : state) {
        const ChildTimes floorTimes = TimesInChild(floor);
        const ChildTimes runTimes = TimesInChild(run);
        if (runTimes.wall < 0 || floorTimes.wall < 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(runTimes.wall);
        runs.wall += runTimes.wall;
        runs.cpu += runTimes.cpu;
        floors.wall += floorTimes.wall;
        floors.cpu += floorTimes.cpu;
    }
    using benchmark::Counter;
    state.counters["cpu_ms"] = Counter(runs.cpu * 1000, Counter::kAvgIterations);
    state.counters["floor_ms"] = Counter(floors.wall * 1000, Counter::kAvgIterations);
    state.counters["floor_cpu_ms"] = Counter(floors.cpu * 1000, Counter::kAvgIterations);
    state.counters["vs_floor"] = runs.wall / floors.wall;
    state.counters["cpu_vs_floor"] = runs.cpu / floors.cpu;
}

// One "Make Bin" run of the window over the set chosen by index, saved to a
// file, against the floor of the same texts.
void LibraryRun(benchmark::State& state, int setIndex, std::size_t glyphs,
                const std::vector<platform::UnicodeString>& texts) {
    platform::ScriptedUser user;
    pixmodo::TForm4 form;
    user.AnswerFont(kLibraryFont);
    form.ButtonSFont->Click();
    form.ComboBoxCode->SelectItem(setIndex);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_font_" + std::to_string(getpid()) + ".bin"))
                                 .string();
    const auto run = [&] {
        user.AnswerFile(platform::Utf8ToUnicode(path));
        form.ButtonMakeBin->Click();
        return user.Exceptions().empty() && user.Messages().size() == 1 &&
               std::filesystem::file_size(path) == glyphs * 32;
    };
    const auto floor = [&] {
        platform::DrawTextsBare(kLibraryFont, 16, 16, 2, 1, texts);
        return true;
    };
    TimeAgainstFloor(state, run, floor);
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(glyphs));
}

// The GB2312 texts as the generator draws them with its defaults: row 0xA3
// as half-width ASCII, every other code through the code page.
std::vector<platform::UnicodeString> Gb2312Texts() {
    std::vector<platform::UnicodeString> texts;
    for (const std::uint16_t code : pixmodo::Gb2312Codes(0xA1A0, 0xF7FE)) {
        const auto lead = static_cast<std::uint8_t>(code >> 8);
        const auto trail = static_cast<std::uint8_t>(code & 0xFF);
        texts.push_back(
            lead == 0xA3 ? platform::AnsiToUnicode(std::string(1, static_cast<char>(trail - 0x80)))
                         : platform::AnsiToUnicode(pixmodo::TwoByteText(lead, trail)));
    }
    return texts;
}

std::vector<platform::UnicodeString> UnicodeTexts() {
    std::vector<platform::UnicodeString> texts;
    for (const std::uint16_t code : pixmodo::UnicodeCodes(0x4E00, 0x9FA5))
        texts.push_back(pixmodo::CodeUnitText(code));
    return texts;
}

void BM_Gb2312Library(benchmark::State& state) { LibraryRun(state, 0, 87 * 94, Gb2312Texts()); }
void BM_UnicodeLibrary(benchmark::State& state) {
    LibraryRun(state, 4, 0x9FA5 - 0x4E00 + 1, UnicodeTexts());
}

// The font window's share of the program's start-up: its first creation
// in a process, with what that first creation sets up. The first sample
// glyph waits until something needs it, so it is not read here.
void BM_FontWindowFirstCreation(benchmark::State& state) {
    platform::ScriptedUser user;  // starts the application
    double cpu = 0;
    for (auto _ : state) {
        const ChildTimes times = TimesInChild([] {
            const pixmodo::TForm4 form;
            return form.Caption() == u"Creat Chinese Font Lib ";
        });
        if (times.wall < 0) {
            state.SkipWithError("the window failed");
            return;
        }
        state.SetIterationTime(times.wall);
        cpu += times.cpu;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

// Single runs, repeated: the times are the children's.
void ChildRuns(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FontWindowFirstCreation)->Apply(ChildRuns)->Repetitions(9);
BENCHMARK(BM_Gb2312Library)->Apply(ChildRuns);
BENCHMARK(BM_UnicodeLibrary)->Apply(ChildRuns);

}  // namespace

BENCHMARK_MAIN();
