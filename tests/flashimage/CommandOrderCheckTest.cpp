#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/flashimage/CommandOrderCheck.h"

namespace pixmodo {
namespace {

using Lines = std::vector<std::string>;

// A project list: nine lines of module settings, "[USERCMD]", then the
// commands, so that any command makes it longer than 10 lines.
Lines ProjectWith(const Lines& commands) {
    Lines lines = {"", "[INFO]", "A=1", "B=2", "C=3", "D=4", "E=5", "F=6", "", "[USERCMD]"};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return lines;
}

// The part of the first block between "New command ..h:" and its empty line.
Lines SortedPart(const Lines& report) {
    Lines part;
    std::size_t i = 0;
    while (i < report.size() && report[i].rfind("New command ", 0) != 0) ++i;
    for (++i; i < report.size() && !report[i].empty(); ++i) part.push_back(report[i]);
    return part;
}

TEST(CommandOrderCheckTest, ReportsTheWorkedExampleExactly) {
    const CommandOrderResult result =
        CheckCommandOrder(ProjectWith({"80h#01:1,2", "80h#00:3,4", "80h#03:5,6"}));
    EXPECT_EQ(result.Result, 1);
    const Lines expected = {
        "Command 80h error:", "80h#01:1,2", "80h#00:3,4", "80h#03:5,6", "", "New command 80h:",
        "80h#00:3,4",         "80h#01:1,2", "80h #02:",   "80h#03:5,6", ""};
    EXPECT_EQ(result.Report, expected);
}

TEST(CommandOrderCheckTest, SortsAndFillsAsTheSelectionGivesIt) {
    struct Case {
        Lines commands;
        Lines sorted;
    };
    const Case cases[] = {
        // The exchange of the first and third entries moves the first 01 line last.
        {{"80h#01:a", "80h#01:b", "80h#00:c"}, {"80h#00:c", "80h#01:b", "80h#01:a"}},
        {{"80h#03:a", "80h#00:b"}, {"80h#00:b", "80h #01:", "80h #02:", "80h#03:a"}},
        {{"80h#02:a", "80h#01:b"}, {"80h #00:", "80h#01:b", "80h#02:a"}},
        // A line without "#" has sub-number -1 and sorts first, with no filler before it.
        {{"80h#05:1", "80h:2"},
         {"80h:2", "80h #00:", "80h #01:", "80h #02:", "80h #03:", "80h #04:", "80h#05:1"}},
        // Report lines are the list's own text, blanks and all; fillers use the code's digits.
        {{"A 4h#0b:x", "A4h#0A:y"},
         {"A4h #00:", "A4h #01:", "A4h #02:", "A4h #03:", "A4h #04:", "A4h #05:", "A4h #06:",
          "A4h #07:", "A4h #08:", "A4h #09:", "A4h#0A:y", "A 4h#0b:x"}},
    };
    for (const Case& c : cases) {
        const CommandOrderResult result = CheckCommandOrder(ProjectWith(c.commands));
        EXPECT_EQ(result.Result, 1) << c.commands[0];
        EXPECT_EQ(SortedPart(result.Report), c.sorted) << c.commands[0];
    }
}

TEST(CommandOrderCheckTest, AcceptsAscendingEqualAndForeignLines) {
    const Lines lists[] = {
        {"80h#00:1", "80h#02:1", "80h#05:1"},
        {"80h#01:1", "80h#01:2"},
        {"80h#0A:1", "80h#0a:2"},    // both 10
        {"80h#05:1", "80H#00:2"},    // 80H belongs to no code
        {"a4h#05:1", "a4h#00:1"},    // neither does a4h
        {"7Fh#05:1", "7Fh#00:1"},    // below the examined codes
        {"80h#05:1", "81h#00:1"},    // different codes
        {"", "[INFO]", "80h#00:1"},  // lines after the section count too, but are in order
    };
    for (const Lines& commands : lists) {
        const CommandOrderResult result = CheckCommandOrder(ProjectWith(commands));
        EXPECT_EQ(result.Result, 0) << commands[0];
        EXPECT_TRUE(result.Report.empty()) << commands[0];
    }
}

TEST(CommandOrderCheckTest, ReadsCodesTypedWithBlanks) {
    const CommandOrderResult result =
        CheckCommandOrder(ProjectWith({"8 0 h # 0 3 : 1", "80h#01:2"}));
    EXPECT_EQ(result.Result, 1);
    ASSERT_FALSE(result.Report.empty());
    EXPECT_EQ(result.Report[1], "8 0 h # 0 3 : 1");
}

TEST(CommandOrderCheckTest, GivesOneBlockPerCodeInAscendingCodeOrder) {
    const CommandOrderResult result =
        CheckCommandOrder(ProjectWith({"C4h#01:1", "C4h#00:1", "80h#01:1", "80h#00:1"}));
    EXPECT_EQ(result.Result, 1);
    const Lines expected = {"Command 80h error:", "80h#01:1", "80h#00:1", "",
                            "New command 80h:",   "80h#00:1", "80h#01:1", "",
                            "Command C4h error:", "C4h#01:1", "C4h#00:1", "",
                            "New command C4h:",   "C4h#00:1", "C4h#01:1", ""};
    EXPECT_EQ(result.Report, expected);
}

TEST(CommandOrderCheckTest, ShortListsAndListsWithoutSection) {
    // Ten lines are never examined, even out of order and without a section.
    const Lines ten = {"80h#01:1", "80h#00:1", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(CheckCommandOrder(ten).Result, 0);

    Lines eleven = ten;
    eleven.push_back("80h#00:1");
    const CommandOrderResult noSection = CheckCommandOrder(eleven);
    EXPECT_EQ(noSection.Result, 1);
    EXPECT_TRUE(noSection.Report.empty());

    // The section line is found anywhere in a line; lines before it are not commands.
    Lines before = {"80h#05:1", "80h#00:1",          "x",       "x", "x", "x", "x", "x", "x",
                    "x",        "  ;[USERCMD] here", "80h#00:1"};
    EXPECT_EQ(CheckCommandOrder(before).Result, 0);
}

TEST(CommandOrderCheckTest, ExaminesOnlyTheFirst255LinesOfACode) {
    Lines commands(255, "80h#10:1");
    commands.push_back("80h#00:late");
    EXPECT_EQ(CheckCommandOrder(ProjectWith(commands)).Result, 0);

    commands[254] = "80h#00:last examined";
    EXPECT_EQ(CheckCommandOrder(ProjectWith(commands)).Result, 1);
}

TEST(CommandOrderCheckTest, LongLinesAreReadFromTheirFirst1023Characters) {
    // The "#" of the second line lies past 1023 characters: it has sub-number -1.
    const std::string longLine = "80h" + std::string(1100, ' ') + "#00:1";
    const CommandOrderResult result = CheckCommandOrder(ProjectWith({"80h#02:1", longLine}));
    EXPECT_EQ(result.Result, 1);
    const Lines sorted = SortedPart(result.Report);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], longLine);
}

}  // namespace
}  // namespace pixmodo
