/*
 * Turns bar-separated pairs of description and patterns into one Qt name filter string.
 */
#include "platform/FileFilter.h"

#include <vector>

namespace platform {

UnicodeString ToQtNameFilters(const UnicodeString& filter) {
    std::vector<UnicodeString> parts;
    UnicodeString part;
    for (char16_t c : filter) {
        if (c == u'|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    UnicodeString result;
    // Parts go in pairs, so a description left without patterns is dropped: "A|*.a|B" gives "A
    // (*.a)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        UnicodeString patterns = parts[i + 1];
        for (char16_t& c : patterns) {
            if (c == u';') c = u' ';
        }
        if (!result.empty()) result += u";;";
        result += parts[i] + u" (" + patterns + u")";
    }
    // A text without a bar has no pair and is passed through unchanged.
    if (parts.size() == 1 && !parts[0].empty()) result = parts[0];
    return result;
}

}  // namespace platform
