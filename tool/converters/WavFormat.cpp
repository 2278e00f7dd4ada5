/*
 * Reads the headers of a WAV file held in memory into WavHeaders. ReadWavFixedPart has to succeed
 * first, because WalkWavChunks starts from the format chunk size it stores. The byte readers at
 * the top check no bounds; both callers compare the remaining length before using them.
 */
#include "tool/converters/WavFormat.h"

#include <algorithm>

namespace pixmodo {

namespace {

std::uint16_t U16At(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

// The casts come before the shifts: a top byte of 0x80 or more, shifted by 24 as an int, would
// reach the sign bit.
std::uint32_t U32At(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
           static_cast<std::uint32_t>(file[at + 2]) << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

FourCC IdAt(std::span<const std::uint8_t> file, std::size_t at) {
    FourCC id;
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), 4, id.begin());
    return id;
}

ChunkHeader HeaderAt(std::span<const std::uint8_t> file, std::size_t at) {
    return ChunkHeader{IdAt(file, at), U32At(file, at + 4)};
}

bool IsId(const FourCC& id, const char (&name)[5]) {
    return std::equal(id.begin(), id.end(), name);
}

}  // namespace

bool ReadWavFixedPart(std::span<const std::uint8_t> file, WavHeaders& headers) {
    // The last field takes bytes 36 and 37, so 38 bytes cover all the reads below.
    if (file.size() < kWavFixedPartSize) return false;
    headers.riffId = IdAt(file, 0);
    headers.riffSize = U32At(file, 4);
    headers.formType = IdAt(file, 8);
    headers.format = HeaderAt(file, 12);
    headers.formatTag = U16At(file, 20);
    headers.channels = U16At(file, 22);
    headers.samplesPerSec = U32At(file, 24);
    headers.avgBytesPerSec = U32At(file, 28);
    headers.blockAlign = U16At(file, 32);
    headers.bitsPerSample = U16At(file, 34);
    headers.extraSize = U16At(file, 36);
    return true;
}

WavChunkWalk WalkWavChunks(std::span<const std::uint8_t> file, WavHeaders& headers) {
    WavChunkWalk walk;
    const std::uint64_t end = file.size();
    // Wide enough that no declared size can make it wrap.
    std::uint64_t p = 20 + std::uint64_t{headers.format.size};
    while (p < end) {
        // p is below end here, so the unsigned subtraction cannot wrap.
        if (end - p < 8) {
            walk.chunkError = true;
            break;
        }
        const ChunkHeader chunk = HeaderAt(file, static_cast<std::size_t>(p));
        if (IsId(chunk.id, "fact")) {
            headers.fact = chunk;
        } else if (IsId(chunk.id, "data")) {
            headers.data = chunk;
            walk.dataFound = true;
            walk.dataOffset = static_cast<std::int64_t>(p + 8);
            // A declared size of 1000 with 600 bytes left gives 600.
            headers.dataBytes =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk.size, end - (p + 8)));
        } else if (IsId(chunk.id, "LIST")) {
            headers.list = chunk;
        } else {
            walk.chunkError = true;
            break;
        }
        // A size that runs past the file puts p beyond end, which ends the walk without
        // chunkError.
        p += 8 + std::uint64_t{chunk.size};
    }
    return walk;
}

}  // namespace pixmodo
