#include "tool/flashimage/BuilderFiles.h"

#include "platform/Exceptions.h"
#include "tool/flashimage/ImageLayout.h"

namespace pixmodo {

namespace {

// Reads until `bytes` is full or a read returns nothing; false on an error.
bool ReadInto(platform::TFileHandle& file, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long long got =
            file.Read(bytes.data() + done, static_cast<long long>(bytes.size() - done));
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadBinFile(const platform::AnsiString& path) {
    platform::TFileHandle file = platform::OpenFileRead(path);
    if (!file) return std::nullopt;
    const long long size = file.Size();
    if (size < 0) throw platform::Exception(u"Read error");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!ReadInto(file, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}))
        throw platform::Exception(u"Read error");
    return bytes;
}

std::int64_t BinFileLength(const platform::AnsiString& path) {
    platform::TFileHandle file = platform::OpenFileRead(path);
    if (!file) return -1;
    return file.Size();
}

std::vector<platform::AnsiString> FolderEntryNames(const platform::AnsiString& folder) {
    std::vector<platform::AnsiString> names;
    for (const auto& entry : platform::FindFiles(folder + "*.*"))
        if (entry.Name != "." && entry.Name != "..") names.push_back(entry.Name);
    return names;
}

platform::AnsiString CurrentFolder() {
    platform::AnsiString folder = platform::GetCurrentDir();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

WriteResult ReplaceFile(const platform::AnsiString& path, std::span<const std::uint8_t> bytes) {
    OutputFile file;
    if (!file.Create(path)) return WriteResult::kCannotCreate;
    return file.Write(bytes) ? WriteResult::kDone : WriteResult::kWriteFailed;
}

bool OutputFile::Create(const platform::AnsiString& path) {
    platform::DeleteFile(path);
    file_ = platform::CreateFileRW(path);
    // Should the old file have stayed (it could not be deleted), the new
    // content must still stand alone.
    return file_ && file_.Truncate(0);
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    return file_.WriteAll(bytes.data(), static_cast<long long>(bytes.size()));
}

void OutputFile::Close() { file_.Close(); }

BinReadResult ReadListedBin(const platform::AnsiString& path, std::vector<std::uint8_t>& bytes) {
    // A "?" in a listed name stands for a character the code page cannot
    // hold; such a name is no file name of the system, and a missing bin is
    // created only under its own name.
    if (path.find('?') != platform::AnsiString::npos && !platform::FileExists(path))
        return BinReadResult::kCannotOpen;
    platform::TFileHandle file = platform::CreateFileRW(path);
    if (!file) return BinReadResult::kCannotOpen;
    const long long size = file.Size();
    if (size < 0) return BinReadResult::kCannotOpen;
    bytes.assign(static_cast<std::size_t>(size), 0);
    // A read that ends early leaves the rest zero, as the buffer started.
    if (!ReadInto(file, bytes)) return BinReadResult::kCannotOpen;
    return BinReadResult::kRead;
}

}  // namespace pixmodo

namespace pixmodo {

LayoutFiles DiskLayoutFiles() { return {BinFileLength, ReadBinFile}; }

}  // namespace pixmodo
