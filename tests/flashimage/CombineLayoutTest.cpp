// The combiner's plain rules: the listed line, the chaining of starts and
// where each row lands in the output.
#include <gtest/gtest.h>

#include <climits>

#include "tool/flashimage/CombineLayout.h"

namespace pixmodo {
namespace {

TEST(CombineLine, StartAndLengthInEightHexDigitsThenThePath) {
    EXPECT_EQ(CombineLine(0, 100, u"/data/a.bin"), u"{0x00000000, 0x00000064}, ///data/a.bin");
    // The start is printed as an unsigned 32-bit number, and the path keeps its non-ASCII letters.
    EXPECT_EQ(CombineLine(0xFFFFFFFF, 0xABCDEF, u"\u6587.bin"),
              u"{0xFFFFFFFF, 0x00ABCDEF}, //\u6587.bin");
    EXPECT_EQ(CombineLine(0x100, 0, u""), u"{0x00000100, 0x00000000}, //");
}

TEST(CombineChain, StartsFollowTheRowBeforeWithinTheSignedRange) {
    EXPECT_EQ(ChainedStart(100, 50), 150);
    EXPECT_EQ(ChainedStart(-5, 3), -2);
    EXPECT_EQ(ChainedStart(INT_MAX - 1, 1), INT_MAX);
    // A sum outside int gives no value instead of wrapping round: INT_MAX + 1 here, INT_MIN - 1 on
    // the next line.
    EXPECT_EQ(ChainedStart(INT_MAX, 1), std::nullopt);
    EXPECT_EQ(ChainedStart(INT_MIN, -1), std::nullopt);

    using Rows = std::vector<int>;
    // Flags and rows count from 0. Rechaining walks on from the row after the given one and stops
    // at the first false flag, so from row 0 it reaches 1, 2 and 3 but not 5.
    const std::array<bool, 6> firstFour = {true, true, true, true, false, true};
    EXPECT_EQ(RowsToRechain(firstFour, 0), (Rows{1, 2, 3}));
    EXPECT_EQ(RowsToRechain(firstFour, 1), (Rows{2, 3}));
    EXPECT_EQ(RowsToRechain(firstFour, 3), Rows{});
    // The given row's own flag does not matter: row 4 is false, yet row 5 is still rechained.
    EXPECT_EQ(RowsToRechain(firstFour, 4), (Rows{5}));
    EXPECT_EQ(RowsToRechain({true, true, true, true, true, true}, 4), (Rows{5}));
    EXPECT_EQ(RowsToRechain({true, false, true, true, true, true}, 0), Rows{});
}

TEST(CombinePlan, RowsLandAtTheirStartsOrDirectlyAfterTheRowBefore) {
    struct Placed {
        // The gap is the filler between the end of the row before and this row's offset. A row
        // that ends at 100 followed by a start of 256 gives a gap of 156, and with 50 bytes the
        // output ends at 306.
        std::int64_t gap, offset, length;
    };
    struct Case {
        const char* what;
        std::array<CombineRow, 6> rows;
        std::vector<Placed> placed;
        std::int64_t size;
    };
    const CombineRow none{};
    const std::vector<Case> cases = {
        {"chained",
         {{{true, 0, 100}, {true, 100, 50}, none, none, none, none}},
         {{0, 0, 100}, {0, 100, 50}},
         150},
        {"start beyond the end",
         {{{true, 0, 100}, {true, 256, 50}, none, none, none, none}},
         {{0, 0, 100}, {156, 256, 50}},
         306},
        {"start inside the row before",
         {{{true, 0, 100}, {true, 50, 50}, none, none, none, none}},
         {{0, 0, 100}, {0, 100, 50}},
         150},
        {"negative start",
         {{{true, 0, 10}, {true, -5, 10}, none, none, none, none}},
         {{0, 0, 10}, {0, 10, 10}},
         20},
        {"the first row begins at 0",
         {{{true, 40, 10}, {true, 20, 10}, none, none, none, none}},
         {{0, 0, 10}, {10, 20, 10}},
         30},
        {"a row after a displaced one",
         {{{true, 0, 100}, {true, 50, 50}, {true, 120, 10}, none, none, none}},
         {{0, 0, 100}, {0, 100, 50}, {0, 150, 10}},
         160},
        {"an empty row ends the output",
         {{{true, 0, 1}, {true, 1, 2}, none, {true, 3, 4}, {true, 7, 5}, none}},
         {{0, 0, 1}, {0, 1, 2}},
         3},
        {"no first row, no output", {{none, {true, 0, 5}, none, none, none, none}}, {}, 0},
        {"a negative length counts as nothing",
         {{{true, 0, -7}, {true, 4, 3}, none, none, none, none}},
         {{0, 0, 0}, {4, 4, 3}},
         7},
        {"six rows",
         {{{true, 0, 1}, {true, 2, 1}, {true, 4, 1}, {true, 6, 1}, {true, 8, 1}, {true, 10, 1}}},
         {{0, 0, 1}, {1, 2, 1}, {1, 4, 1}, {1, 6, 1}, {1, 8, 1}, {1, 10, 1}},
         11},
    };
    for (const Case& c : cases) {
        const CombinePlan plan = PlanCombine(c.rows);
        // Stops the test on a wrong count, because the loop below indexes plan.Rows by the
        // expected rows.
        ASSERT_EQ(plan.Rows.size(), c.placed.size()) << c.what;
        for (std::size_t i = 0; i < c.placed.size(); ++i) {
            // Planned rows are numbered from 0 without holes, since the plan ends at the first
            // empty row instead of skipping it.
            EXPECT_EQ(plan.Rows[i].Row, static_cast<int>(i)) << c.what;
            EXPECT_EQ(plan.Rows[i].Gap, c.placed[i].gap) << c.what << " row " << i;
            EXPECT_EQ(plan.Rows[i].Offset, c.placed[i].offset) << c.what << " row " << i;
            EXPECT_EQ(plan.Rows[i].Length, c.placed[i].length) << c.what << " row " << i;
        }
        EXPECT_EQ(plan.Size, c.size) << c.what;
        EXPECT_FALSE(plan.TooLarge) << c.what;
    }
}

TEST(CombinePlan, AnOutputBeyondFourGibibytesIsTooLarge) {
    const CombineRow none{};
    // Row 2 ends at 2 * (2^31 - 1) = 4294967294, two bytes short of 4 GiB, and still fits.
    CombinePlan plan =
        PlanCombine({{{true, 0, 10}, {true, INT_MAX, INT_MAX}, none, none, none, none}});
    EXPECT_FALSE(plan.TooLarge);
    EXPECT_EQ(plan.Size, 2 * std::int64_t{INT_MAX});
    // The third row's start of 0 lies inside what is already placed, so it follows directly and
    // its 3 bytes bring the end to 4294967297, past 4 GiB.
    plan = PlanCombine({{{true, 0, 10}, {true, INT_MAX, INT_MAX}, {true, 0, 3}, none, none, none}});
    EXPECT_TRUE(plan.TooLarge);
    // The size is still the full sum when the plan is too large, so it must be held in 64 bits.
    EXPECT_EQ(plan.Size, 2 * std::int64_t{INT_MAX} + 3);
}

}  // namespace
}  // namespace pixmodo
