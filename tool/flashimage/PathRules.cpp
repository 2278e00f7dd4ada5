/*
 * Cuts a path down to its folder and completes file names.
 */
#include "tool/flashimage/PathRules.h"

namespace pixmodo {

platform::AnsiString FolderOfPath(const platform::AnsiString& path) {
    // The first character is never tested, so "/x" comes back whole while "a/b" gives "a/".
    for (std::size_t i = path.size(); i >= 2; --i)
        if (path[i - 1] == '/') return path.substr(0, i);
    return path;
}

platform::AnsiString WithExtension(const platform::AnsiString& name, std::string_view extension) {
    if (name.find(extension) != platform::AnsiString::npos) return name;
    return name + platform::AnsiString(extension);
}

}  // namespace pixmodo
