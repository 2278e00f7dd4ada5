/*
 * Builds the whole-list operations (appending, swapping, searching, joining and splitting lines)
 * on the virtual primitives, so they work over whatever storage a derived list has. TStringList
 * supplies those primitives over a vector and checks each index before using it. A bad index ends
 * in IndexError, which throws, so no check needs a return after it.
 */
#include "platform/StringList.h"

#include "platform/Exceptions.h"

namespace platform {

int TStrings::Add(const UnicodeString& text) {
    const int index = Count();
    Insert(index, text);
    return index;
}

// Both indices are checked before the first Put, so a bad one leaves the list unchanged.
void TStrings::Exchange(int first, int second) {
    if (first < 0 || first >= Count()) IndexError(first);
    if (second < 0 || second >= Count()) IndexError(second);
    const UnicodeString kept = Strings(first);
    Put(first, Strings(second));
    Put(second, kept);
}

int TStrings::IndexOf(const UnicodeString& text) const {
    for (int i = 0; i < Count(); ++i) {
        if (Strings(i) == text) return i;
    }
    return -1;
}

UnicodeString TStrings::Text() const {
    UnicodeString text;
    for (int i = 0; i < Count(); ++i) {
        text += Strings(i);
        text += u"\r\n";
    }
    return text;
}

void TStrings::SetText(const UnicodeString& text) {
    Clear();
    UnicodeString line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            Add(line);
            line.clear();
            // CR LF counts as one break; without the skip its LF would add an empty entry.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    // Only an unfinished last line is added here: "a\r\n" gives one entry, while "a\r\n\r\nb"
    // gives "a", "" and "b".
    if (!line.empty()) Add(line);
}

std::vector<UnicodeString> TStrings::ToVector() const {
    std::vector<UnicodeString> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) lines.push_back(Strings(i));
    return lines;
}

void TStrings::Assign(const std::vector<UnicodeString>& lines) {
    Clear();
    for (const auto& line : lines) Add(line);
}

void TStrings::IndexError(int index) {
    throw Exception(u"List index out of bounds (" + IntToStr(index) + u")");
}

UnicodeString TStringList::Strings(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::Put(int index, const UnicodeString& text) {
    if (index < 0 || index >= Count()) IndexError(index);
    lines_[static_cast<std::size_t>(index)] = text;
}

void TStringList::Insert(int index, const UnicodeString& text) {
    // Count() itself is allowed, since Add appends by inserting there.
    if (index < 0 || index > Count()) IndexError(index);
    lines_.insert(lines_.begin() + index, text);
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) IndexError(index);
    lines_.erase(lines_.begin() + index);
}

}  // namespace platform
