#include "platform/PictureReaders.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdint>
#include <utility>

#include "platform/BmpLayout.h"
#include "platform/Exceptions.h"
#include "platform/PictureDecoders.h"
#include "platform/QtSupport.h"

namespace platform {

namespace picture_decoders {

namespace {

UnicodeString Quoted(const std::string& utf8Path) {
    return u"\"" + Utf8ToUnicode(utf8Path) + u"\"";
}

}  // namespace

void Fail(const char* what, const std::string& utf8Path) {
    throw Exception(U(what) + u" " + Quoted(utf8Path));
}

void CheckPictureSize(long long width, long long height, const std::string& disk) {
    if (width <= 0 || height <= 0) Fail("Invalid picture size in", disk);
    // Both sides come from 32-bit fields, so the product cannot overflow.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels ||
        width * height > kMaxPicturePixels)
        Fail("Picture too large:", disk);
}

std::FILE* OpenPictureFile(const std::string& disk) {
    struct stat info {};
    if (::stat(disk.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(u"Cannot open file " + Quoted(disk));
    if (info.st_size > kMaxPictureFileBytes) Fail("Picture file too large", disk);
    std::FILE* file = std::fopen(disk.c_str(), "rb");
    if (file == nullptr) throw EFOpenError(u"Cannot open file " + Quoted(disk));
    return file;
}

}  // namespace picture_decoders

namespace {

using namespace picture_decoders;

// Qt's own allocation guard for the formats still decoded by Qt, in MiB.
constexpr int kReaderAllocationLimitMiB = 520;

std::string DiskPathOf(const AnsiString& path) {
    std::string disk;
    if (!AnsiPathToUtf8(path, disk) || disk.empty())
        throw EFOpenError(u"Cannot open file \"" + AnsiToUnicode(path) + u"\"");
    return disk;
}

std::string DiskPathOf(const WideString& path) {
    const std::string disk = UnicodeToUtf8(path);
    if (disk.empty()) throw EFOpenError(u"Cannot open file \"" + path + u"\"");
    return disk;
}

// The whole file in memory, for the formats decoded by Qt.
QByteArray ReadWholeFile(const std::string& disk) {
    std::FILE* file = OpenPictureFile(disk);
    QFile qfile;
    if (!qfile.open(file, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        std::fclose(file);
        throw EFOpenError(u"Cannot open file \"" + Utf8ToUnicode(disk) + u"\"");
    }
    return qfile.readAll();
}

// Decodes data of one format only (no guessing from the content), refusing
// sizes beyond the limit before any pixel memory is taken.
QImage Decode(const QByteArray& data, const char* format, const std::string& disk,
              const char* invalid) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kReaderAllocationLimitMiB);
    if (!reader.canRead()) Fail(invalid, disk);
    const QSize size = reader.size();
    if (size.isValid()) CheckPictureSize(size.width(), size.height(), disk);
    QImage image;
    if (!reader.read(&image) || image.isNull()) Fail(invalid, disk);
    CheckPictureSize(image.width(), image.height(), disk);
    return image;
}

// RGBX8888 rows are the bytes R, G, B, X: the bitmap's own layout. The
// decoded image is taken over, so that Qt converts a 32-bit image in place
// rather than beside a copy.
TBitmap BitmapOf(QImage image, TPixelFormat format) {
    TBitmap bitmap = qt::BitmapOf(std::move(image));
    bitmap.SetPixelFormat(format);
    return bitmap;
}

// The depth the BMP file stores, from its parsed headers.
TPixelFormat BmpPixelFormat(const BmpLayout& layout) {
    switch (layout.bits) {
        case 1:
            return TPixelFormat::pf1bit;
        case 4:
            return TPixelFormat::pf4bit;
        case 8:
            return TPixelFormat::pf8bit;
        case 16:
            return layout.compression == 3 ? TPixelFormat::pf16bit : TPixelFormat::pf15bit;
        case 24:
            return TPixelFormat::pf24bit;
        case 32:
            return TPixelFormat::pf32bit;
        default:
            return TPixelFormat::pfDevice;
    }
}

// The BMP's rows must all be in the file: the bitmap decoder would leave the
// rows of a cut file black or not even initialised. Run-length data are
// decoded here, so that the pixels they skip get a defined colour.
TBitmap DecodeBmp(const std::string& disk) {
    const QByteArray data = ReadWholeFile(disk);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const auto size = static_cast<std::size_t>(data.size());
    BmpLayout layout;
    if (!ParseBmpLayout(bytes, size, layout)) Fail("Bitmap image is not valid", disk);
    CheckPictureSize(layout.width, layout.height, disk);
    if (layout.RunLength()) {
        TBitmap bitmap;
        try {
            bitmap = DecodeRunLengthBmp(bytes, size, layout);
        } catch (const Exception&) {
            Fail("Bitmap image is not valid", disk);
        }
        bitmap.SetPixelFormat(BmpPixelFormat(layout));
        return bitmap;
    }
    if (!BmpRowsComplete(layout, size)) Fail("Bitmap image is not valid", disk);
    return BitmapOf(Decode(data, "bmp", disk, "Bitmap image is not valid"), BmpPixelFormat(layout));
}

std::string LowerExtension(const std::string& disk) {
    const auto slash = disk.rfind('/');
    const auto dot = disk.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = disk.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return extension;
}

TBitmap DecodeByExtension(const std::string& disk) {
    const std::string extension = LowerExtension(disk);
    if (extension == "bmp") return DecodeBmp(disk);
    if (extension == "jpg" || extension == "jpeg") return DecodeJpegFile(disk);
    if (extension == "png") {
        TPngPicture png = DecodePngFile(disk);
        // The alpha values are dropped in place and the words handed over.
        for (std::uint32_t& word : png.Pixels) word &= 0x00FFFFFFu;
        TBitmap bitmap(png.Width, png.Height, std::move(png.Pixels));
        bitmap.SetPixelFormat(png.HasAlphaChannel() ? TPixelFormat::pf32bit
                                                    : TPixelFormat::pf24bit);
        return bitmap;
    }
    if (extension == "gif" || extension == "ico" || extension == "tif" || extension == "tiff") {
        const char* format = extension == "tif" ? "tiff" : extension.c_str();
        const QByteArray data = ReadWholeFile(disk);
        return BitmapOf(Decode(data, format, disk, "Invalid picture"), TPixelFormat::pfDevice);
    }
    throw Exception(u"Unknown picture file extension (." + Utf8ToUnicode(extension) + u")");
}

}  // namespace

TPngPicture ReadPngPicture(const AnsiString& path) { return DecodePngFile(DiskPathOf(path)); }
TPngPicture ReadPngPicture(const WideString& path) { return DecodePngFile(DiskPathOf(path)); }

TBitmap ReadJpegPicture(const AnsiString& path) { return DecodeJpegFile(DiskPathOf(path)); }
TBitmap ReadJpegPicture(const WideString& path) { return DecodeJpegFile(DiskPathOf(path)); }

TBitmap ReadPictureByExtension(const AnsiString& path) {
    return DecodeByExtension(DiskPathOf(path));
}
TBitmap ReadPictureByExtension(const WideString& path) {
    return DecodeByExtension(DiskPathOf(path));
}

}  // namespace platform
