// PNG on libpng, read row by row into the picture's pixel words.
//
// libpng reports errors by longjmp. The functions that call setjmp below hold
// no C++ objects with destructors, and everything that outlives a jump (the
// read structures, the file, the pixels) belongs to their caller.
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/Exceptions.h"
#include "platform/PictureDecoders.h"

namespace platform::picture_decoders {
namespace {

// Ancillary chunks the converters do not read. libpng is told to treat them
// as unknown chunks and to drop them unread: a compressed text chunk is
// never inflated and a colour profile never decompressed. The pixels are
// taken as stored (no gamma, profile or significant-bits correction), as the
// converters always took them.
constexpr png_byte kIgnoredChunks[] =
    "bKGD"
    "cHRM"
    "eXIf"
    "gAMA"
    "hIST"
    "iCCP"
    "iTXt"
    "oFFs"
    "pCAL"
    "pHYs"
    "sBIT"
    "sCAL"
    "sPLT"
    "sRGB"
    "sTER"
    "tEXt"
    "tIME"
    "zTXt";
// libpng's own limits: the largest side it accepts (its default), how many
// ancillary chunks it keeps, and the largest chunk it allocates (the image
// data are streamed and not bounded by it).
constexpr png_uint_32 kMaxSide = 1000000;
constexpr png_uint_32 kMaxKeptChunks = 16;
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
};

struct PngReadCloser {
    void operator()(PngRead* read) const {
        if (read->png != nullptr) png_destroy_read_struct(&read->png, &read->info, nullptr);
        if (read->file != nullptr) std::fclose(read->file);
        delete read;
    }
};

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool transparentColour = false;  // a tRNS chunk
};

bool ReadHeader(PngRead& read, PngHeader& header) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, read.file);
    png_set_user_limits(read.png, kMaxSide, kMaxSide);
    png_set_chunk_cache_max(read.png, kMaxKeptChunks);
    png_set_chunk_malloc_max(read.png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(read.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(read.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 4));
    png_read_info(read.png, read.info);
    int interlace = 0;
    png_get_IHDR(read.png, read.info, &header.width, &header.height, &header.bitDepth,
                 &header.colourType, &interlace, nullptr, nullptr);
    header.transparentColour = png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
    return true;
}

// Every colour type becomes the bytes R, G, B, A a pixel: 32-bit words
// 0xAABBGGRR, the bitmap's layout with the alpha value on top. Palette
// entries and grey levels below 8 bits are expanded, tRNS becomes alpha,
// 16-bit samples are scaled to 8 bits with rounding.
bool ReadRows(PngRead& read, std::uint32_t* pixels, png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_set_expand(read.png);
    png_set_scale_16(read.png);
    png_set_gray_to_rgb(read.png);
    png_set_add_alpha(read.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    if (png_get_rowbytes(read.png, read.info) != static_cast<png_size_t>(width) * 4)
        png_error(read.png, "unexpected row layout");
    // An interlaced picture is read pass by pass over the same rows; libpng
    // places each pass's pixels and keeps the others.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(read.png, reinterpret_cast<png_bytep>(pixels + std::size_t{y} * width),
                         nullptr);
    // The chunks after the image data up to IEND, with their checksums: a
    // file cut short after its rows is refused like any other.
    png_read_end(read.png, nullptr);
    return true;
}

}  // namespace

TPngPicture DecodePngFile(const std::string& disk) {
    std::unique_ptr<PngRead, PngReadCloser> read(new PngRead);
    read->file = OpenPictureFile(disk);
    read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (read->png == nullptr) throw Exception(U("Out of memory while reading a picture"));
    read->info = png_create_info_struct(read->png);
    if (read->info == nullptr) throw Exception(U("Out of memory while reading a picture"));

    PngHeader header;
    if (!ReadHeader(*read, header)) Fail("Invalid PNG image", disk);
    // The size is checked before any memory is taken for the rows.
    CheckPictureSize(header.width, header.height, disk);

    TPngPicture picture;
    picture.ColourType = header.colourType;
    picture.BitDepth = header.bitDepth;
    picture.Width = static_cast<int>(header.width);
    picture.Height = static_cast<int>(header.height);
    picture.Pixels.resize(std::size_t{header.width} * header.height);
    if (!ReadRows(*read, picture.Pixels.data(), header.width, header.height))
        Fail("Damaged or truncated PNG image", disk);
    read.reset();

    // The colours keep their stored values whatever the alpha (not
    // premultiplied). The one exception is the transparent grey level of a
    // grey picture of 2, 4 or 8 bits: those pixels have always read as black.
    if (header.colourType == PNG_COLOR_TYPE_GRAY && header.bitDepth > 1 && header.bitDepth <= 8 &&
        header.transparentColour) {
        for (std::uint32_t& word : picture.Pixels)
            if (word >> 24 == 0) word = 0;
    }
    return picture;
}

}  // namespace platform::picture_decoders
