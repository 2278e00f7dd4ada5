// JPEG on libjpeg, read row by row into the bitmap.
//
// libjpeg reports errors through its error manager, which jumps back here
// with longjmp. The functions that call setjmp hold no C++ objects with
// destructors; the decompressor, the file and the bitmap belong to their
// caller.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/Exceptions.h"
#include "platform/PictureDecoders.h"

namespace platform::picture_decoders {
namespace {

struct JpegRead {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
    bool tooManyScans = false;
    // The file ended and libjpeg put an end marker in place of the rest.
    bool endInserted = false;
    // Bit c set: component c had a scan (for a picture of several scans).
    unsigned scannedComponents = 0;
    std::FILE* file = nullptr;
};

struct JpegReadCloser {
    void operator()(JpegRead* read) const {
        if (read->created) jpeg_destroy_decompress(&read->info);
        if (read->file != nullptr) std::fclose(read->file);
        delete read;
    }
};

// The decompressor is the first member of JpegRead, so the pointer libjpeg
// hands back to the callbacks is one to the whole read.
static_assert(std::is_standard_layout_v<JpegRead> && offsetof(JpegRead, info) == 0);
JpegRead& ReadOf(j_common_ptr info) { return *reinterpret_cast<JpegRead*>(info); }

void OnJpegError(j_common_ptr info) { std::longjmp(ReadOf(info).jump, 1); }

// Warnings about damaged data are passed over, as the decoder the tools
// always used did; the end of the file is another matter. When the file
// ends, libjpeg warns and reads an end marker in place of the rest. That is
// all a Huffman-coded file needs that lacks only its end marker after the
// last scan, and its picture then decodes as the whole file does. Any
// warning after it means the decoder needed more (data for a scan, a
// marker's segment): the file was cut inside the picture, and it is refused
// instead of showing grey rows. A file cut between two scans is caught by
// AllScansRead.
//
// The arithmetic decoder gives no such second warning: meeting a marker
// inside a scan, it decodes the rest of the scan as zeros in silence. The
// end of the file is then the only sign of a cut, so an arithmetic-coded
// file (known from its frame header, read before any scan) is refused as
// soon as the file ends early, even when only its end marker is missing.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    JpegRead& read = ReadOf(info);
    if (read.endInserted) (*info->err->error_exit)(info);
    if (info->err->msg_code != JWRN_JPEG_EOF) return;
    if (read.info.arith_code) (*info->err->error_exit)(info);
    read.endInserted = true;
}

void OnJpegProgress(j_common_ptr info) {
    JpegRead& read = ReadOf(info);
    if (read.info.input_scan_number > kMaxJpegScans) {
        read.tooManyScans = true;
        (*info->err->error_exit)(info);
    }
    for (int i = 0; i < read.info.comps_in_scan; ++i)
        read.scannedComponents |= 1u << read.info.cur_comp_info[i]->component_index;
}

// Whether the scans read hold the whole picture: a single scan holds every
// component; otherwise each component must have had its scan, and in a
// progressive picture each coefficient of each component must have been
// refined down to its last bit (so a picture whose encoder left some out is
// refused when its end marker is missing, as before).
bool AllScansRead(JpegRead& read) {
    jpeg_decompress_struct& info = read.info;
    if (!jpeg_has_multiple_scans(&info)) return true;
    if (!info.progressive_mode) return read.scannedComponents == (1u << info.num_components) - 1;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0) return false;
    return true;
}

bool ReadHeader(JpegRead& read) {
    if (setjmp(read.jump)) return false;
    jpeg_create_decompress(&read.info);
    read.created = true;
    read.info.mem->max_memory_to_use = kMaxJpegWorkBytes;
    read.info.progress = &read.progress;
    jpeg_stdio_src(&read.info, read.file);
    jpeg_read_header(&read.info, TRUE);
    return true;
}

bool IsCmyk(const JpegRead& read) {
    return read.info.jpeg_color_space == JCS_CMYK || read.info.jpeg_color_space == JCS_YCCK;
}

// Decodes with libjpeg's defaults (accurate integer DCT, fancy upsampling)
// straight into the bitmap: three-component and grey pictures as the bytes
// R, G, B, X; CMYK pictures as their four bytes, converted in place below.
bool ReadRows(JpegRead& read, std::uint32_t* pixels) {
    if (setjmp(read.jump)) return false;
    read.info.out_color_space = IsCmyk(read) ? JCS_CMYK : JCS_EXT_RGBX;
    // A picture of several scans is read whole here, before its first row.
    jpeg_start_decompress(&read.info);
    if (read.endInserted && !AllScansRead(read))
        (*read.info.err->error_exit)(reinterpret_cast<j_common_ptr>(&read.info));
    const JDIMENSION width = read.info.output_width;
    if (read.info.output_components != 4 || width != read.info.image_width ||
        read.info.output_height != read.info.image_height)
        (*read.info.err->error_exit)(reinterpret_cast<j_common_ptr>(&read.info));
    while (read.info.output_scanline < read.info.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(pixels + std::size_t{read.info.output_scanline} * width);
        jpeg_read_scanlines(&read.info, &row, 1);
    }
    jpeg_finish_decompress(&read.info);
    return true;
}

// CMYK JPEG files (Adobe's) store the inks inverted: each byte is 255 minus
// the ink. The colour is then each of C, M, Y scaled by K.
void CmykToRgb(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t cmyk = pixels[i];
        const std::uint32_t k = cmyk >> 24;
        const std::uint32_t r = k * (cmyk & 0xFF) / 255;
        const std::uint32_t g = k * ((cmyk >> 8) & 0xFF) / 255;
        const std::uint32_t b = k * ((cmyk >> 16) & 0xFF) / 255;
        pixels[i] = r | (g << 8) | (b << 16);
    }
}

}  // namespace

TBitmap DecodeJpegFile(const std::string& disk) {
    std::unique_ptr<JpegRead, JpegReadCloser> read(new JpegRead);
    read->file = OpenPictureFile(disk);
    read->info.err = jpeg_std_error(&read->errors);
    read->errors.error_exit = OnJpegError;
    read->errors.emit_message = OnJpegMessage;
    read->progress.progress_monitor = OnJpegProgress;
    if (!ReadHeader(*read)) Fail("Invalid JPEG image", disk);
    // The size is checked before any memory is taken for the picture.
    CheckPictureSize(read->info.image_width, read->info.image_height, disk);

    TBitmap bitmap(static_cast<int>(read->info.image_width),
                   static_cast<int>(read->info.image_height));
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    std::uint32_t* pixels = bitmap.ScanLine(0);
    if (!ReadRows(*read, pixels)) {
        if (read->tooManyScans) Fail("JPEG image has too many scans:", disk);
        Fail("Damaged or truncated JPEG image", disk);
    }
    const bool cmyk = IsCmyk(*read);
    read.reset();
    const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    if (cmyk) {
        CmykToRgb(pixels, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) pixels[i] &= 0x00FFFFFFu;
    }
    return bitmap;
}

}  // namespace platform::picture_decoders
