/*
 * Searches a folder and writes files for the GIF tool, reporting a failed open apart from a failed
 * seek, write or truncation.
 */
#include "tool/converters/GifFiles.h"

#include "platform/Files.h"

namespace pixmodo::gif_io {

using platform::AnsiString;

std::vector<AnsiString> FolderEntries(const AnsiString& folder) {
    std::vector<AnsiString> names;
    for (const platform::TSearchEntry& entry : platform::FindFiles(folder + "*.*")) {
        names.push_back(entry.Name);
    }
    return names;
}

GifWrite AppendBytes(const platform::WideString& path, std::span<const std::uint8_t> bytes) {
    platform::TFileHandle file = platform::CreateFileRW(path);
    if (!file) return GifWrite::NotOpened;
    if (file.Seek(0, platform::TSeekOrigin::End) < 0) return GifWrite::Failed;
    if (bytes.empty()) return GifWrite::Done;
    return file.WriteAll(bytes.data(), static_cast<long long>(bytes.size())) ? GifWrite::Done
                                                                             : GifWrite::Failed;
}

GifWrite ReplaceContent(const platform::WideString& path, const std::string& bytes) {
    platform::TFileHandle file = platform::CreateFileRW(path);
    if (!file) return GifWrite::NotOpened;
    const auto count = static_cast<long long>(bytes.size());
    // Truncating comes last: 4 bytes written over a 10-byte file would otherwise leave 6 old bytes
    // behind. Empty content skips the write and the file is cut to zero length.
    if ((count > 0 && !file.WriteAll(bytes.data(), count)) || !file.Truncate(count)) {
        return GifWrite::Failed;
    }
    return GifWrite::Done;
}

}  // namespace pixmodo::gif_io
