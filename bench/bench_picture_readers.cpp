// Time and peak memory of the picture readers: opening a 4096 x 4096 PNG and
// JPEG, opening a 4096 x 4096 PNG (with and without alpha) with "Input
// Picture" in the main window, decoding and encoding a 4096 x 4096 PNG as
// the converter does, the
// GIF tool's frame steps on a GIF of four 8192 x 8192 frames, and the
// hostile small files (inflating text chunks, a 16-bit PNG at the size
// limit, thousands of JPEG scans, a GIF of many tiny frames).
//
// Peak memory: each measured operation runs once more in a fresh process,
// this program started again with "--peak-of <operation> <file>" (a fresh
// process rather than a fork, because a fork does not inherit the worker
// threads a decoder may wait for). It resets the kernel's high-water mark of
// its resident set (writing 5 to /proc/self/clear_refs), runs the operation,
// and prints the high-water mark (VmHWM) less the resident set it started
// from: the memory the operation made resident at its peak, allocator
// overhead and libraries' buffers included. It is shown beside the
// picture's own size at 4 bytes a pixel.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converters/GifFixtures.h"
#include "converters/PictureFixtures.h"
#include "platform/Exceptions.h"
#include "platform/GifReader.h"
#include "platform/PictureReaders.h"
#include "platform/ScriptedUser.h"
#include "tool/converters/GifFrames.h"
#include "tool/converters/PictureConverterWindow.h"
#include "tool/converters/PictureFiles.h"
#include "tool/converters/PixelEncoders.h"

// clang-format off
#include <png.h>
#include <jpeglib.h>
// clang-format on

namespace {

namespace fs = std::filesystem;
using pixmodo::testing::Bytes;

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

using Operation = void (*)(const std::string& path);

// Runs the operation in a fresh copy of this program; the peak it added, in
// bytes, or -1.
long long PeakBytes(const char* operation, const std::string& path) {
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --peak-of " +
                                operation + " '" + path + "'";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return -1;
    long long peak = -1;
    if (std::fscanf(child, "%lld", &peak) != 1) peak = -1;
    pclose(child);
    return peak;
}

void ReportPeak(benchmark::State& state, const char* operation, const std::string& path,
                long long pictureBytes) {
    const long long peak = PeakBytes(operation, path);
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    if (pictureBytes > 0) {
        state.counters["picture_MiB"] = static_cast<double>(pictureBytes) / (1 << 20);
        state.counters["peak_per_picture"] =
            static_cast<double>(peak) / static_cast<double>(pictureBytes);
    }
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        char name[] = "/tmp/bench-pictures-XXXXXX";
        return fs::path(mkdtemp(name));
    }();
    return folder;
}

struct FolderRemover {
    ~FolderRemover() {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    }
} folderRemover;

// A photo-like picture: smooth gradients with some noise, so that the
// compressed files have a common size.
std::uint8_t Sample(int x, int y, int channel, std::uint32_t& noise) {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(
        (x * (channel + 1) / 17 + y * (3 - channel) / 13 + static_cast<int>((noise >> 24) & 15)) &
        0xFF);
}

// RGBA (colour type 6) with alpha, else RGB (colour type 2).
std::string PhotoPng(int size, bool alpha) {
    const fs::path path =
        Folder() / ("photo" + std::to_string(size) + (alpha ? "rgba" : "rgb") + ".png");
    if (fs::exists(path)) return path;
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    const int channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, size, size, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(size) * channels);
    std::uint32_t noise = 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < channels; ++c)
                row[static_cast<std::size_t>(x) * channels + c] =
                    c == 3 ? static_cast<png_byte>(x ^ y) : Sample(x, y, c, noise);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

std::string PhotoJpeg(int size) {
    const fs::path path = Folder() / ("photo" + std::to_string(size) + ".jpg");
    if (fs::exists(path)) return path;
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(size);
    info.image_height = static_cast<JDIMENSION>(size);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(size) * 3);
    std::uint32_t noise = 1;
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<std::size_t>(x) * 3 + c] =
                    Sample(x, static_cast<int>(info.next_scanline), c, noise);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

// A GIF of `frames` full frames of a size x size screen, each in bands of
// one colour, the global colour table only.
std::string BandedGif(int size, int frames) {
    const fs::path path =
        Folder() / ("banded" + std::to_string(size) + "x" + std::to_string(frames) + ".gif");
    if (fs::exists(path)) return path;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
        map->Colors[i] =
            GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                         static_cast<GifByteType>(i * 7)};
    EGifPutScreenDesc(gif, size, size, 8, 0, map);
    std::vector<GifPixelType> row(static_cast<std::size_t>(size));
    for (int f = 0; f < frames; ++f) {
        EGifPutImageDesc(gif, 0, 0, size, size, false, nullptr);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x / 64 + f) & 0xFF);
            EGifPutLine(gif, row.data(), size);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return path;
}

std::string Written(const std::string& name, const Bytes& bytes) {
    const fs::path path = Folder() / name;
    if (!fs::exists(path)) pixmodo::testing::WriteFile(path, bytes);
    return path;
}

void OpenPng(const std::string& path) {
    benchmark::DoNotOptimize(platform::ReadPngPicture(platform::AnsiString(path)));
}

void OpenJpeg(const std::string& path) {
    benchmark::DoNotOptimize(platform::ReadJpegPicture(platform::AnsiString(path)));
}

// The main window, shown, with the scripted user that answers its dialogs.
// It is made before the measurement starts, so that only the picture's
// opening counts.
struct MainWindow {
    platform::ScriptedUser user;
    pixmodo::TForm1 form;
    MainWindow() {
        form.Show();
        user.RunFor(50);
    }
};

MainWindow& TheMainWindow() {
    static MainWindow* window = new MainWindow;  // lives until the program ends
    return *window;
}

void MakeMainWindow(const std::string&) { TheMainWindow(); }

// "Input Picture" with the file chosen in the dialog: the folder listed and
// the picture previewed, keyed and painted.
void OpenInMainWindow(const std::string& path) {
    MainWindow& window = TheMainWindow();
    window.user.AnswerFile(platform::UnicodeString(path.begin(), path.end()));
    window.form.BtnInputPicture->Click();
    window.user.RunFor(10);
    if (window.form.PreviewPath() != platform::AnsiString(path) || !window.user.Messages().empty())
        std::abort();  // the picture did not open: no figure to give
}

// What "Single Convert" of a PNG costs beside the window: the converter's
// PNG read and the R5G6B5 encoding of its pixels.
void DecodeEncodePng(const std::string& path) {
    const pixmodo::picture_io::PngPixels png =
        pixmodo::picture_io::ReadPngPixels(platform::AnsiString(path));
    const pixmodo::PixelRows rows{png.pixels.data(), png.width, png.width, png.height};
    std::vector<std::uint8_t> data(static_cast<std::size_t>(
        pixmodo::PixelDataSize(pixmodo::PixelFormat::R5G6B5, png.width, png.height, false)));
    pixmodo::EncodePixels(pixmodo::PixelFormat::R5G6B5, rows, {}, data);
    benchmark::DoNotOptimize(data.data());
}

// The GIF tool's conversion of one GIF, without the window: load, then for
// each frame draw onto the composite, release the previous turned copy,
// turn, encode in R5G6B5.
void ConvertGif(const std::string& path) {
    platform::TGifImage gif;
    gif.LoadFromFile(platform::AnsiString(path));
    platform::TBitmap composite;
    platform::TBitmap turned;
    for (int i = 0; i < gif.FrameCount(); ++i) {
        pixmodo::DrawGifFrame(gif, i, composite);
        turned = platform::TBitmap();
        turned = pixmodo::RotateBitmap(composite, pixmodo::Rotation::Right90);
        benchmark::DoNotOptimize(
            pixmodo::EncodeGifFrame(turned, pixmodo::PixelFormat::R5G6B5, {}).data());
    }
}

// Opens a picture by its extension, or a GIF and draws its first frame as
// the GIF tool's preview does; a refusal is no failure here.
void OpenOrRefuse(const std::string& path) {
    try {
        if (path.ends_with(".gif")) {
            platform::TGifImage gif;
            gif.LoadFromFile(platform::AnsiString(path));
            platform::TBitmap composite;
            pixmodo::DrawGifFrame(gif, 0, composite);
        } else {
            benchmark::DoNotOptimize(platform::ReadPictureByExtension(platform::AnsiString(path)));
        }
    } catch (const platform::Exception&) {
    }
}

bool Refused(const std::string& path) {
    try {
        if (path.ends_with(".gif")) {
            platform::TGifImage gif;
            gif.LoadFromFile(platform::AnsiString(path));
        } else {
            platform::ReadPictureByExtension(platform::AnsiString(path));
        }
        return false;
    } catch (const platform::Exception&) {
        return true;
    }
}

// An operation, and what it needs made before its peak is measured.
struct NamedOperation {
    const char* name;
    Operation run;
    Operation prepare = nullptr;
};
constexpr NamedOperation kOperations[] = {
    {"open-png", OpenPng},
    {"open-jpeg", OpenJpeg},
    {"open-in-main-window", OpenInMainWindow, MakeMainWindow},
    {"decode-encode-png", DecodeEncodePng},
    {"convert-gif", ConvertGif},
    {"open-or-refuse", OpenOrRefuse},
};

const NamedOperation* OperationNamed(const std::string& name) {
    for (const NamedOperation& operation : kOperations)
        if (name == operation.name) return &operation;
    return nullptr;
}

void Measure(benchmark::State& state, const char* name, const std::string& path,
             long long pictureBytes) {
    ReportPeak(state, name, path, pictureBytes);
    const NamedOperation& operation = *OperationNamed(name);
    if (operation.prepare != nullptr) operation.prepare(path);
    for (auto _ : state) operation.run(path);
    state.counters["file_KiB"] = static_cast<double>(fs::file_size(path)) / 1024;
}

void BM_OpenPng(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Measure(state, "open-png", PhotoPng(size, true), 4LL * size * size);
}

void BM_OpenJpeg(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Measure(state, "open-jpeg", PhotoJpeg(size), 4LL * size * size);
}

// Arguments: the side, and 1 for a PNG with alpha.
void BM_OpenPngInMainWindow(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Measure(state, "open-in-main-window", PhotoPng(size, state.range(1) != 0), 4LL * size * size);
}

void BM_DecodeEncodePng(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Measure(state, "decode-encode-png", PhotoPng(size, true), 4LL * size * size);
}

void BM_GifToolFrames(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Measure(state, "convert-gif", BandedGif(size, 4), 4LL * size * size);
}

void Hostile(benchmark::State& state, const std::string& path) {
    state.counters["refused"] = Refused(path) ? 1 : 0;
    Measure(state, "open-or-refuse", path, 0);
}

void BM_HostilePngTextChunks(benchmark::State& state) {
    Hostile(state, Written("text.png", pixmodo::testing::PngWithInflatingText(
                                           {1, 2, 3, 255}, 120, std::size_t{4} << 20)));
}
void BM_HostilePng16AtTheLimit(benchmark::State& state) {
    Hostile(state, Written("deep.png", pixmodo::testing::Png16(8192, 8192, 1, 2, 3, 4)));
}
void BM_HostileJpegManyScans(benchmark::State& state) {
    Hostile(state, Written("scans.jpg", pixmodo::testing::ProgressiveJpeg(4096, 4096, true)));
}
void BM_HostileGifTinyFrames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const std::vector<pixmodo::testing::Rgba> palette = {{255, 0, 0, 0}};
    const Bytes gif = pixmodo::testing::GifFile(
        4, 4, palette,
        std::vector<pixmodo::testing::GifFrameSpec>(static_cast<std::size_t>(frames),
                                                    pixmodo::testing::SolidFrame(1, 1, 1, 1, 0)));
    Hostile(state, Written("tiny" + std::to_string(frames) + ".gif", gif));
}

BENCHMARK(BM_OpenPng)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenJpeg)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPngInMainWindow)
    ->Args({4096, 1})
    ->Args({4096, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_DecodeEncodePng)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifToolFrames)->Arg(8192)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HostilePngTextChunks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostilePng16AtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileJpegManyScans)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileGifTinyFrames)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

// With "--peak-of <operation> <file>": runs the operation once and prints
// the peak memory it added, in bytes.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak-of") {
        const NamedOperation* operation = OperationNamed(argv[2]);
        if (operation == nullptr) return 2;
        if (operation->prepare != nullptr) operation->prepare(argv[3]);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = StatusKb("VmRSS:");
        operation->run(argv[3]);
        std::printf("%lld\n", (StatusKb("VmHWM:") - before) * 1024LL);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
