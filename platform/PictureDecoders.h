// The decoders behind the picture readers, one file each: PNG on libpng,
// JPEG on libjpeg, and the layout check that keeps a BMP with missing rows
// away from the bitmap decoder. Each decodes straight into the storage it
// returns (a TBitmap, or a PNG's pixel words), so one decoded copy of a
// picture exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Bitmap.h"
#include "platform/PictureReaders.h"

namespace platform::picture_decoders {

// A picture may hold at most this many pixels (8192 x 8192): its bitmap then
// takes 256 MiB.
constexpr long long kMaxPicturePixels = 1LL << 26;
// A picture file may be at most this large.
constexpr long long kMaxPictureFileBytes = 1LL << 28;
// A progressive JPEG may have at most this many scans. Common encoders write
// about ten; each scan is a pass over the whole picture, so thousands of
// nearly empty scans would keep the decoder busy for a long time.
constexpr int kMaxJpegScans = 100;
// Memory libjpeg may take for a progressive JPEG's coefficients (up to 8
// bytes a pixel for four components at full resolution).
constexpr long kMaxJpegWorkBytes = 640L << 20;

// Throws platform::Exception: `what` followed by the quoted path.
[[noreturn]] void Fail(const char* what, const std::string& utf8Path);
// Refuses empty sizes and sizes over kMaxPicturePixels.
void CheckPictureSize(long long width, long long height, const std::string& utf8Path);
// Opens a regular file for reading; missing files and folders throw
// EFOpenError, files over kMaxPictureFileBytes are refused.
std::FILE* OpenPictureFile(const std::string& utf8Path);

TPngPicture DecodePngFile(const std::string& utf8Path);
TBitmap DecodeJpegFile(const std::string& utf8Path);

}  // namespace platform::picture_decoders
