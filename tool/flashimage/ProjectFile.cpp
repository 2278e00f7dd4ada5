/*
 * Turns project file bytes into list lines, and a list back into file text. Loading gathers
 * characters in one buffer, which each LF flushes to the list. Saving filters each line before
 * ending it.
 */
#include "tool/flashimage/ProjectFile.h"

namespace pixmodo {

namespace {

constexpr std::size_t kTabBlanks = 8;

bool IsSectionName(const platform::AnsiString& line) {
    return line == "[INFO]" || line == "[USERCMD]";
}

}  // namespace

std::vector<platform::AnsiString> SplitProjectFile(std::string_view bytes) {
    std::vector<platform::AnsiString> lines;
    platform::AnsiString line;
    auto append = [&line](char c) {
        // The limit counts expanded blanks: a TAB at length 1020 adds only 4.
        if (line.size() < kMaxProjectLine) line.push_back(c);
    };
    for (char c : bytes) {
        if (c == '\n') {
            if (line.empty()) {
                lines.emplace_back(" ");
            } else {
                if (IsSectionName(line)) lines.emplace_back(" ");
                lines.push_back(std::move(line));
            }
            // A moved-from string has unspecified content, so it is emptied before reuse.
            line.clear();
        } else if (c == '\t') {
            for (std::size_t i = 0; i < kTabBlanks; ++i) append(' ');
        } else {
            append(c);
        }
    }
    // A last line without LF (a TAB alone counts as text too).
    if (!bytes.empty() && bytes.back() != '\n') {
        // The blank line comes without a name check: "A\nB" gives "A", " ", "B".
        lines.emplace_back(" ");
        lines.push_back(std::move(line));
    }
    return lines;
}

platform::AnsiString StripControlChars(const platform::AnsiString& line) {
    platform::AnsiString kept;
    kept.reserve(line.size());
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and be dropped.
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x20) kept.push_back(c);
    return kept;
}

platform::AnsiString ProjectFileText(const std::vector<platform::AnsiString>& lines) {
    platform::AnsiString text;
    for (const auto& line : lines) {
        text += StripControlChars(line);
        text += "\r\n";
    }
    return text;
}

}  // namespace pixmodo
