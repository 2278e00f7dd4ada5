// WAV files built byte by byte for the WAV tool's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmodo::testing {

using WavBytes = std::vector<std::uint8_t>;

inline void PutU16(WavBytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(WavBytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A chunk: its id, the declared size (the body's size unless given) and the
// body.
inline WavBytes Chunk(const std::string& id, const WavBytes& body, long long declared = -1) {
    WavBytes out(id.begin(), id.end());
    PutU32(out, static_cast<std::uint32_t>(declared < 0 ? body.size() : declared));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The body of a PCM format chunk (16 bytes).
inline WavBytes FormatBody(int channels, int bits, std::uint32_t rate, int tag = 1) {
    WavBytes out;
    PutU16(out, tag);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * bits / 8);
    PutU16(out, channels * bits / 8);
    PutU16(out, bits);
    return out;
}

// "RIFF", the size, "WAVE", then the chunks in the order given.
inline WavBytes RiffFile(const std::vector<WavBytes>& chunks) {
    WavBytes body = {'W', 'A', 'V', 'E'};
    for (const WavBytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    return Chunk("RIFF", body);
}

// A plain PCM file: format chunk, then the data chunk.
inline WavBytes PcmFile(int channels, int bits, std::uint32_t rate, const WavBytes& samples) {
    return RiffFile({Chunk("fmt ", FormatBody(channels, bits, rate)), Chunk("data", samples)});
}

// count bytes 0, 1, 2, ... (wrapping at 256): every byte tells its offset.
inline WavBytes Counting(std::size_t count, int start = 0) {
    WavBytes out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(start + i);
    return out;
}

}  // namespace pixmodo::testing
