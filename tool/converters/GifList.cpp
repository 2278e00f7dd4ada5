/*
 * Picks the GIF names out of a folder listing and splits paths into folder and file name, working
 * on the text alone.
 */
#include "tool/converters/GifList.h"

namespace pixmodo {

using platform::AnsiString;
using platform::UnicodeString;

namespace {

constexpr std::size_t kFileNameLimit = 129;

}  // namespace

bool IsGifName(const AnsiString& name) {
    // The first dot decides, so "my.anim.gif" has the extension "anim.gif" and is not listed.
    const std::size_t dot = name.find('.');
    if (dot == AnsiString::npos) return false;
    const AnsiString extension = name.substr(dot + 1);
    return extension == "gif" || extension == "GIF";
}

std::vector<AnsiString> GifNamesOf(const std::vector<AnsiString>& entries) {
    std::vector<AnsiString> names;
    for (const AnsiString& entry : entries) {
        if (entry == "." || entry == "..") continue;
        if (IsGifName(entry)) names.push_back(entry);
    }
    return names;
}

AnsiString GifFolderOf(const AnsiString& path) {
    const std::size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

UnicodeString FileNameOf(const UnicodeString& path) {
    const std::size_t slash = path.rfind(u'/');
    const UnicodeString name = slash == UnicodeString::npos ? path : path.substr(slash + 1);
    // The cut comes after the folder is removed, so a long folder path does not use up the limit.
    return name.substr(0, kFileNameLimit);
}

}  // namespace pixmodo
