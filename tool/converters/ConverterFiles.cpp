/*
 * Turns a save dialog's name into a run's bin path, then writes the bin and its companion text,
 * reducing each outcome to a result code and a message. TakeRunBinName comes first, because the
 * run writers at the end refuse an empty path. They pass the path to the plain file writers, which
 * show nothing themselves, and hand the outcome to ReportFileWrite.
 */
#include "tool/converters/ConverterFiles.h"

#include "platform/Files.h"
#include "platform/UserSeam.h"
#include "tool/converters/AddrList.h"

namespace pixmodo {

using platform::AnsiString;

std::vector<AnsiString> ListFolder(const AnsiString& folder) {
    std::vector<AnsiString> names;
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
    // Taken before writing, since this length is what a failed write is cut back to.
    const long long earlier = file.Size();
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
    // Writing 40 bytes over an old 100 leaves a tail of 60 until the cut; with no bytes the write
    // is skipped and the cut alone empties the file.
    if ((count > 0 && !file.WriteAll(bytes.data(), count)) || !file.Truncate(count)) {
        return FileWrite::Failed;
    }
    return FileWrite::Done;
}

int TakeRunBinName(const platform::UnicodeString& chosenName, platform::WideString& binPath) {
    // Emptiness is tested before the extension is added, otherwise an empty name would become
    // ".bin" and pass the check below.
    const platform::WideString path =
        chosenName.empty()
            ? platform::WideString()
            : platform::AnsiToUnicode(WithBinExtension(platform::UnicodeToAnsi(chosenName)));
    if (path.empty() || platform::SameFile(path, AddrListPathOf(path))) {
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
    // For "out/logo.bin" this replaces "out/logo-Addr.txt"; the bin itself is not opened.
    return ReportFileWrite(ReplaceFileContent(AddrListPathOf(binPath), bytes));
}

}  // namespace pixmodo
