// A PCM WAV file as the WAV tool reads it: the RIFF header, the format
// chunk (which must come first), then a walk over "fact", "data" and "LIST"
// chunks. Plain data in, plain data out; the window shows the result.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pixmodo {

using FourCC = std::array<char, 4>;

struct ChunkHeader {
    FourCC id{};
    std::uint32_t size = 0;
};

// Copies of the header fields of the most recently read file. A read
// overwrites only the parts it meets: a part the new file lacks keeps the
// values of the file before.
struct WavHeaders {
    // RIFF header.
    FourCC riffId{};
    std::uint32_t riffSize = 0;
    FourCC formType{};
    // Format chunk: its id and size, then the 18 bytes that follow.
    ChunkHeader format;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    ChunkHeader fact;
    ChunkHeader data;
    ChunkHeader list;
    // The part of the "data" chunk that the file really holds: its declared
    // size, or less when the chunk runs past the end of the file.
    std::uint32_t dataBytes = 0;
};

// The RIFF header and the 26 bytes of the format chunk from offset 12.
constexpr std::size_t kWavFixedPartSize = 38;
// Files are read whole; larger ones are refused before they are read, so
// every offset and size below fits a signed 32-bit value, doubled too.
constexpr long long kMaxWavFileSize = 0x3FFFFFFF;

struct WavChunkWalk {
    bool dataFound = false;
    // A chunk id other than "fact", "data" and "LIST", or a chunk header cut
    // off by the end of the file.
    bool chunkError = false;
    // File offset of the first sample byte of the last "data" chunk met.
    std::int64_t dataOffset = 0;
};

// Copies the RIFF header (offset 0) and the format chunk (offset 12) into
// headers; false, with headers untouched, when the file is shorter than
// kWavFixedPartSize bytes.
bool ReadWavFixedPart(std::span<const std::uint8_t> file, WavHeaders& headers);

// Walks the chunks from 20 plus the format chunk's size to the end of the
// file, copying the headers it meets. No pad byte follows an odd size.
WavChunkWalk WalkWavChunks(std::span<const std::uint8_t> file, WavHeaders& headers);

}  // namespace pixmodo
