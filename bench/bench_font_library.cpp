// Speed of the font library generator: packing and transforming glyph
// cells (glyphs a second), and whole runs of the real window, which draw
// each glyph with a system font, pack it and process window messages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/ScriptedUser.h"
#include "tool/converters/GlyphPacking.h"
#include "tool/converters/GlyphTransform.h"
#include "tool/converters/Unit4.h"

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

// One "Ascii Bin" run of the real window: 94 glyphs drawn, packed and
// buffered, messages processed after each; the save dialog is cancelled so
// that no file is written.
void BM_AsciiBinRun(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    platform::ScriptedUser user;
    pixmodo::TForm4 form;
    user.AnswerFont(platform::TFontSpec{u"WenQuanYi Micro Hei", size});
    form.ButtonSFont->Click();
    form.EditFW->SetText(platform::IntToStr(size));
    form.EditFH->SetText(platform::IntToStr(size));
    for (auto _ : state) {
        user.AnswerCancel();
        form.BtnAsciiBin->Click();
    }
    if (user.Messages().empty() || !user.Exceptions().empty())
        state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_AsciiBinRun)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// A "Make Bin" run over one GB2312 row of 94 Chinese characters, each
// mapped through the code page and the simplified-character mapping.
void BM_Gb2312RowRun(benchmark::State& state) {
    platform::ScriptedUser user;
    pixmodo::TForm4 form;
    user.AnswerFont(platform::TFontSpec{u"WenQuanYi Micro Hei", 16});
    form.ButtonSFont->Click();
    form.EditUNIS->SetText(u"B0A1");
    form.EditUNIE->SetText(u"B0FE");
    for (auto _ : state) {
        user.AnswerCancel();
        form.ButtonMakeBin->Click();
    }
    if (user.Messages().empty() || !user.Exceptions().empty())
        state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_Gb2312RowRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
