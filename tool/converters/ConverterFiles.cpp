/*
 * Does the disk work of a converter run and turns its outcome into messages and result codes. A
 * run first takes its bin path from TakeRunBinName, then passes that path to AppendWholeToRunBin
 * for data and to ReplaceRunList for the companion text. Both refuse an empty path, write through
 * a FileWrite function and let ReportFileWrite choose the code. The path comparison behind
 * SameFile keeps a run from writing its list over its own bin.
 */
#include "tool/converters/ConverterFiles.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/UserSeam.h"
#include "tool/converters/AddrList.h"

namespace pixmodo {

using platform::AnsiString;

std::vector<AnsiString> ListFolder(const AnsiString& folder) {
    std::vector<AnsiString> names;
    // The pattern is joined on directly, so the folder must already end in its separator.
    for (const platform::TSearchEntry& entry : platform::FindFiles(folder + "*.*")) {
        names.push_back(entry.Name);
    }
    return names;
}

namespace {

template <class Path>
FileWrite AppendWhole(const Path& path, std::span<const std::uint8_t> bytes) {
    platform::TFileHandle file = platform::CreateFileRW(path);
    if (!file) return FileWrite::NotOpened;
    // The length before the write is the point a failed append is cut back to.
    const long long earlier = file.Size();
    // A negative size or a seek that lands elsewhere ends the append before a byte is written, so
    // nothing has to be cut back here.
    if (earlier < 0 || file.Seek(0, platform::TSeekOrigin::End) != earlier) {
        return FileWrite::Failed;
    }
    if (!file.WriteAll(bytes.data(), static_cast<long long>(bytes.size()))) {
        file.Truncate(earlier);
        return FileWrite::Failed;
    }
    return FileWrite::Done;
}

}  // namespace

FileWrite AppendWholeToFile(const AnsiString& path, std::span<const std::uint8_t> bytes) {
    return AppendWhole(path, bytes);
}

FileWrite AppendWholeToFile(const platform::WideString& path, std::span<const std::uint8_t> bytes) {
    return AppendWhole(path, bytes);
}

FileWrite ReplaceFileContent(const platform::WideString& path, const std::string& bytes) {
    platform::TFileHandle file = platform::CreateFileRW(path);
    if (!file) return FileWrite::NotOpened;
    const auto count = static_cast<long long>(bytes.size());
    // The new handle writes from the start over the old content, and the cut then drops what is
    // left of it: 40 bytes over a 100-byte file leave 40. Empty content skips the write and just
    // cuts the file to 0.
    if ((count > 0 && !file.WriteAll(bytes.data(), count)) || !file.Truncate(count)) {
        return FileWrite::Failed;
    }
    return FileWrite::Done;
}

namespace {

namespace fs = std::filesystem;

// More links than this in a row make a loop, which opening refuses too.
constexpr int kMaxLinkHops = 40;

// The absolute path with every link followed as far as it leads: the links
// of the folders that exist (weakly_canonical), then a last part that is a
// link, also one whose target does not exist yet (opening it for writing
// creates that target). "." and ".." are taken out.
fs::path ResolvedPath(const std::string& diskPath) {
    std::error_code error;
    fs::path path = fs::absolute(diskPath, error);
    if (error) return fs::path(diskPath).lexically_normal();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const fs::path resolved = fs::weakly_canonical(path, error);
        if (error) break;
        // weakly_canonical has already followed the links that lead to something existing, so a
        // link still found here points to a target that is not there yet.
        if (!fs::is_symlink(resolved, error)) return resolved;
        const fs::path target = fs::read_symlink(resolved, error);
        if (error) return resolved;
        // A relative target counts from the link's own folder, not from the working directory: a
        // link /a/list that holds "b.bin" leads to /a/b.bin. The next turn resolves the new path
        // again, since it may be a link too.
        path = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return path.lexically_normal();
}

bool SameDiskFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Only files that both exist can be compared by identity, which also catches hard links. If
    // one is not there, or the comparison fails, the resolved paths decide.
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace

bool SameFile(const AnsiString& a, const AnsiString& b) {
    std::string diskA;
    std::string diskB;
    // Two paths that both fail to convert, or are both empty, must not count as equal, so these
    // cases are ruled out before the comparison.
    if (!platform::AnsiPathToUtf8(a, diskA) || !platform::AnsiPathToUtf8(b, diskB)) return false;
    return !diskA.empty() && !diskB.empty() && SameDiskFile(diskA, diskB);
}

bool SameFile(const platform::WideString& a, const platform::WideString& b) {
    const std::string diskA = platform::UnicodeToUtf8(a);
    const std::string diskB = platform::UnicodeToUtf8(b);
    return !diskA.empty() && !diskB.empty() && SameDiskFile(diskA, diskB);
}

bool SameFileAsAny(const AnsiString& path, std::span<const AnsiString> others) {
    for (const AnsiString& other : others) {
        if (SameFile(path, other)) return true;
    }
    return false;
}

int TakeRunBinName(const platform::UnicodeString& chosenName, platform::WideString& binPath) {
    const platform::WideString path =
        chosenName.empty()
            ? platform::WideString()
            : platform::AnsiToUnicode(WithBinExtension(platform::UnicodeToAnsi(chosenName)));
    // The path holds ".bin" by now, so its list always has a different name ("logo.bin" and
    // "logo-Addr.txt"); the two can still be one file through a link, which SameFile finds.
    if (path.empty() || SameFile(path, AddrListPathOf(path))) {
        platform::ShowMessage(u"Error file's name");
        return 1;
    }
    binPath = path;
    platform::ShowMessage(u"Start to convert, please wait...");
    return 0;
}

int ReportFileWrite(FileWrite result) {
    switch (result) {
        case FileWrite::Done:
            return 0;
        case FileWrite::NotOpened:
            platform::ShowMessage(u"The file might not be accessibl.");
            return 2;
        case FileWrite::Failed:
        default:
            platform::ShowMessage(u"Fail to write the file.");
            return 3;
    }
}

namespace {

bool NoBinChosen(const platform::WideString& binPath) {
    // This check comes before AddrListPathOf, which would turn an empty path into a file named
    // just "-Addr.txt".
    if (!binPath.empty()) return false;
    platform::ShowMessage(u"The file does not exist.");
    return true;
}

}  // namespace

int AppendWholeToRunBin(const platform::WideString& binPath, std::span<const std::uint8_t> bytes) {
    if (NoBinChosen(binPath)) return 1;
    return ReportFileWrite(AppendWholeToFile(binPath, bytes));
}

int ReplaceRunList(const platform::WideString& binPath, const std::string& bytes) {
    if (NoBinChosen(binPath)) return 1;
    return ReportFileWrite(ReplaceFileContent(AddrListPathOf(binPath), bytes));
}

}  // namespace pixmodo
