/*
 * Finds the command codes whose lines do not stand in ascending sub-number order and writes a
 * report of the present and the sorted order. CheckCommandOrder finds the section, prepares each
 * later line and files its raw text under its code in one of 128 lists. A copy of each list is
 * then sorted, and an exchange made by the sort is what marks the code as out of order. The
 * caller's lines are not changed.
 */
#include "tool/flashimage/CommandOrderCheck.h"

#include <array>
#include <utility>

#include "tool/flashimage/CommandLines.h"

namespace pixmodo {

namespace {

// Lists this short hold no user commands worth examining.
constexpr std::size_t kMinExaminedLines = 11;
// Only the first 255 lines of one code are examined.
constexpr std::size_t kMaxLinesPerCode = 255;

struct CodeLine {
    platform::AnsiString Text;  // as it stands in the list, not prepared
    // -1 stands for a line without a readable sub-number; it sorts before the numbered ones.
    std::int32_t SubNumber = -1;
};

// Unlike HexDigitValue it refuses lower case and returns -1, so that CommandCodeOf can tell a bad
// digit from a zero.
int UpperHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

platform::AnsiString HexByte(std::int32_t value) {
    return CodeText(static_cast<std::uint8_t>(value)).substr(0, 2);
}

// The line shown for an absent sub-number: code 0x80 and 2 give "80h #02:".
platform::AnsiString Filler(std::uint8_t code, std::int32_t subNumber) {
    return HexByte(code) + "h #" + HexByte(subNumber) + ":";
}

// Selection sort as the report shows it: the entry at p is exchanged with the
// first later entry holding the smallest later sub-number, when that is
// smaller. Returns whether any exchange was made.
bool SortBySubNumber(std::vector<CodeLine>& lines) {
    bool exchanged = false;
    for (std::size_t p = 0; p + 1 < lines.size(); ++p) {
        std::size_t smallest = p + 1;
        for (std::size_t q = p + 2; q < lines.size(); ++q)
            if (lines[q].SubNumber < lines[smallest].SubNumber) smallest = q;
        // Equal sub-numbers are not exchanged, so duplicates alone do not put a code out of order.
        if (lines[smallest].SubNumber < lines[p].SubNumber) {
            std::swap(lines[p], lines[smallest]);
            exchanged = true;
        }
    }
    return exchanged;
}

void AddReportBlock(std::uint8_t code, const std::vector<CodeLine>& listOrder,
                    const std::vector<CodeLine>& sorted,
                    std::vector<platform::AnsiString>& report) {
    report.push_back("Command " + HexByte(code) + "h error:");
    for (const CodeLine& line : listOrder) report.push_back(line.Text);
    report.emplace_back();
    report.push_back("New command " + HexByte(code) + "h:");
    for (std::int32_t missing = 0; missing < sorted.front().SubNumber; ++missing)
        report.push_back(Filler(code, missing));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        report.push_back(sorted[i].Text);
        if (i + 1 == sorted.size()) break;
        // After a -1 the fillers start at 0; between equal or adjacent numbers the loop does not
        // run.
        for (std::int32_t missing = sorted[i].SubNumber + 1; missing < sorted[i + 1].SubNumber;
             ++missing)
            report.push_back(Filler(code, missing));
    }
    report.emplace_back();
}

}  // namespace

std::ptrdiff_t FindUserCommandSection(const std::vector<platform::AnsiString>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("[USERCMD]") != platform::AnsiString::npos)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

int CommandCodeOf(const platform::AnsiString& preparedLine) {
    if (preparedLine.size() < 3 || preparedLine[2] != 'h') return -1;
    const int high = UpperHexValue(preparedLine[0]);
    const int low = UpperHexValue(preparedLine[1]);
    // The test for high < 8 also catches the -1 of a bad digit.
    if (high < 8 || low < 0) return -1;
    return high * 16 + low;
}

CommandOrderResult CheckCommandOrder(const std::vector<platform::AnsiString>& lines) {
    CommandOrderResult result;
    // Tested before the section search, so a short list without "[USERCMD]" still gives 0.
    if (lines.size() < kMinExaminedLines) return result;
    const std::ptrdiff_t section = FindUserCommandSection(lines);
    // Stops the build with an empty report, so the error window is not shown for this case.
    if (section < 0) {
        result.Result = 1;
        return result;
    }

    // Each line is prepared once and filed under its code, in list order.
    std::array<std::vector<CodeLine>, 128> byCode;
    for (std::size_t i = static_cast<std::size_t>(section) + 1; i < lines.size(); ++i) {
        const platform::AnsiString prepared = PrepareCommandLine(lines[i]);
        const int code = CommandCodeOf(prepared);
        // Lines without a code are passed over and do not end the section; the loop runs to the
        // end of the list.
        if (code < 0) continue;
        // Codes run from 0x80 to 0xFF, so the index is 0..127.
        std::vector<CodeLine>& codeLines = byCode[static_cast<std::size_t>(code - 0x80)];
        if (codeLines.size() < kMaxLinesPerCode)
            codeLines.push_back({lines[i], ParseCommandNumber(prepared)});
    }

    for (std::size_t index = 0; index < byCode.size(); ++index) {
        const std::vector<CodeLine>& listOrder = byCode[index];
        if (listOrder.empty()) continue;
        std::vector<CodeLine> sorted = listOrder;
        if (!SortBySubNumber(sorted)) continue;
        AddReportBlock(static_cast<std::uint8_t>(0x80 + index), listOrder, sorted, result.Report);
        result.Result = 1;
    }
    return result;
}

}  // namespace pixmodo
