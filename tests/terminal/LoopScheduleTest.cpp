/*
 * Checks how the loop picks and times its commands, without a window or a port. First come the
 * helper functions that choose an entry, a scroll target and a pause; then whole rounds of
 * RunLoopRound, driven through hooks that record what was sent, scrolled and paused. A round reads
 * the published snapshot and the shared cursor, so the tests publish a list before they run one,
 * and the cursor carries the position from round to round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/LoopSchedule.h"

namespace portscope {
namespace {

const std::u16string kBlank = u" ";

TEST(LoopScheduleTest, SendableEntriesHoldMoreThanTwoUnitsFromDigitZeroUp) {
    // Only units from '0' upwards count, whatever they mean: /ab has two because the slash lies
    // below '0', /abc has three. A comment can thus be sendable though it holds no command bytes.
    struct Case {
        std::u16string entry;
        bool sendable;
    } cases[] = {
        {u"", false},
        {u" ", false},
        {u"01", false},
        {u"  0 1  ", false},
        {u"012", true},
        {u"80 01", true},
        {u"/ab", false},
        {u"/abc", true},
        {u"//  Cmt", true},
        {u"\"+-\"", false},
        {u"\u4E2D\u6587\u5B57", true},
        {u"\r\n\t!!!", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSendableLoopEntry(c.entry), c.sendable)
            << std::string(c.entry.begin(), c.entry.end());
}

TEST(LoopScheduleTest, FindsTheNextSendableEntryAndWraps) {
    // From 3 the search passes three blanks and wraps to entry 0. The index is left on the entry
    // found; an index outside the list stays as it was.
    const std::vector<std::u16string> list = {u"80 01", kBlank, u"81 02", kBlank, kBlank, kBlank};
    struct Case {
        int from;
        int found;
        int indexAfter;
    } cases[] = {
        {0, 0, 0},    {1, 2, 2}, {2, 2, 2},
        {3, 0, 0},    {5, 0, 0}, {6, -1, 6},  // past the end (the list became shorter): nothing
        {-1, -1, -1},
    };
    for (const Case& c : cases) {
        int index = c.from;
        EXPECT_EQ(FindSendableEntry(list, index), c.found) << "from " << c.from;
        EXPECT_EQ(index, c.indexAfter) << "from " << c.from;
    }
    int index = 0;
    EXPECT_EQ(FindSendableEntry({}, index), -1);
}

TEST(LoopScheduleTest, GivesUpAfter128TriesAndGoesOnFromThere) {
    // The leading blanks outlast one call's 128 tries, so the first call stops at 128. The second
    // needs only 72 tries to reach 199.
    std::vector<std::u16string> list(200, kBlank);
    list[199] = u"80 01";
    int index = 0;
    EXPECT_EQ(FindSendableEntry(list, index), -1);
    EXPECT_EQ(index, 128);
    EXPECT_EQ(FindSendableEntry(list, index), 199);

    // With five entries the 128 tries go round many times and still leave the index in range: 130
    // % 5 is 0.
    const std::vector<std::u16string> blanks(5, kBlank);
    index = 2;
    EXPECT_EQ(FindSendableEntry(blanks, index), -1);
    EXPECT_EQ(index, (2 + 128) % 5);
}

TEST(LoopScheduleTest, ScrollsAheadAtEveryTenthEntry) {
    // The target is 20 entries ahead, cut to the last one: 20 of 35 gives 34, not 40. Entry 0 and
    // entries that are no multiple of ten give -1, no scrolling.
    struct Case {
        int found, count, target;
    } cases[] = {
        {0, 50, -1}, {5, 50, -1}, {10, 50, 30}, {20, 35, 34}, {30, 31, 30}, {15, 50, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollAheadIndex(c.found, c.count), c.target) << c.found << " of " << c.count;
}

TEST(LoopScheduleTest, NegativeLoopTimeCountsAsZero) {
    EXPECT_EQ(LoopPauseMs(-1), 0);
    // The smallest 32-bit value, written as a difference because 2147483648 itself doesn't fit a
    // 32-bit int.
    EXPECT_EQ(LoopPauseMs(-2147483647 - 1), 0);
    EXPECT_EQ(LoopPauseMs(0), 0);
    EXPECT_EQ(LoopPauseMs(1000), 1000);
}

// Runs rounds against recording hooks, on the test's thread.
struct RecordedLoop {
    LoopCursor loopIndex;
    bool looping = true;
    bool portOpen = true;
    bool stop = false;
    std::int32_t interval = 250;
    LoopSnapshotBox snapshot;
    std::vector<std::u16string> sent;
    std::vector<int> sentAt, scrolledTo, pauses;
    // Runs inside the send hook, after the send was recorded, so a test can change things in
    // mid-round.
    std::function<void()> duringSend;

    // Where the loop thread left off.
    void LeaveAt(int index) { loopIndex.MoveOn(loopIndex.Read(), index); }

    // The hooks hold this object's address, so it must stay in place and outlive the context.
    // Flags and interval are read at each call, so a later change of a field also acts on a
    // context already made.
    LoopRoundContext Context() {
        LoopRoundContext c;
        c.looping = [this] { return looping; };
        c.portOpen = [this] { return portOpen; };
        c.stopRequested = [this] { return stop; };
        c.loopInterval = [this] { return interval; };
        c.loopIndex = &loopIndex;
        c.snapshot = &snapshot;
        c.scroll = [this](int index) { scrolledTo.push_back(index); };
        c.send = [this](int index, const std::u16string& text, bool) {
            sentAt.push_back(index);
            sent.push_back(text);
            if (duringSend) duringSend();
        };
        c.pause = [this](int ms) { pauses.push_back(ms); };
        return c;
    }
};

TEST(LoopScheduleTest, RoundsSendTheCommandsInOrderAndStartAgain) {
    RecordedLoop loop;
    loop.snapshot.Publish({{u"80 01", u"81 02", u"82 03", kBlank, kBlank, kBlank}, true});
    const LoopRoundContext context = loop.Context();
    for (int round = 0; round < 7; ++round) ASSERT_TRUE(RunLoopRound(context));
    EXPECT_EQ(loop.sent, (std::vector<std::u16string>{u"80 01", u"81 02", u"82 03", u"80 01",
                                                      u"81 02", u"82 03", u"80 01"}));
    EXPECT_EQ(loop.pauses, std::vector<int>(7, 250));  // one loop time after every send
    EXPECT_TRUE(loop.scrolledTo.empty());
    // The seventh round sent entry 0 again, so the cursor stands at 1.
    EXPECT_EQ(loop.loopIndex.Index(), 1);
}

TEST(LoopScheduleTest, IdleRoundsSendNothingAndStopEndsTheThread) {
    RecordedLoop loop;
    loop.snapshot.Publish({{u"80 01"}, true});
    // True tells the thread to go on, even when the round did nothing; a stop request gives false.
    loop.looping = false;
    EXPECT_TRUE(RunLoopRound(loop.Context()));
    loop.looping = true;
    loop.portOpen = false;
    EXPECT_TRUE(RunLoopRound(loop.Context()));
    EXPECT_TRUE(loop.sent.empty());
    EXPECT_TRUE(loop.pauses.empty());
    loop.stop = true;
    EXPECT_FALSE(RunLoopRound(loop.Context()));
}

TEST(LoopScheduleTest, ARoundWithoutSendableEntryStillPauses) {
    RecordedLoop loop;
    // 01 has two counting units, one too few. The pause must come all the same, and -40 becomes 0.
    loop.snapshot.Publish({{kBlank, u"01", kBlank}, true});
    loop.interval = -40;
    ASSERT_TRUE(RunLoopRound(loop.Context()));
    EXPECT_TRUE(loop.sent.empty());
    EXPECT_EQ(loop.pauses, std::vector<int>{0});
}

TEST(LoopScheduleTest, ScrollsAheadBeforeSendingEntryTen) {
    RecordedLoop loop;
    std::vector<std::u16string> list;
    for (int i = 0; i < 25; ++i) list.push_back(u"80 " + std::u16string(1, u'A' + i % 6) + u"0");
    loop.snapshot.Publish({list, false});
    loop.LeaveAt(10);
    loop.interval = 0;
    ASSERT_TRUE(RunLoopRound(loop.Context()));
    // 10 + 20 is cut to 24, the last entry. The 5 ms belong to the scrolling and come before the
    // loop time of 0.
    EXPECT_EQ(loop.scrolledTo, std::vector<int>{24});
    EXPECT_EQ(loop.pauses, (std::vector<int>{5, 0}));
    EXPECT_EQ(loop.sentAt, std::vector<int>{10});
}

TEST(LoopScheduleTest, AResetDuringTheSendIsKept) {
    // Also when the round that the reset cuts into began at entry 0 itself.
    for (const int start : {2, 0}) {
        // A round normally ends by moving the cursor to the next entry. After a reset that move
        // must be dropped, and the index value alone can't tell when the round began at 0: it is 0
        // before and after the reset.
        RecordedLoop loop;
        loop.snapshot.Publish({{u"80 01", u"81 02", u"82 03"}, true});
        loop.LeaveAt(start);
        loop.duringSend = [&] { loop.loopIndex.Reset(); };  // stop and start while it sends
        ASSERT_TRUE(RunLoopRound(loop.Context()));
        EXPECT_EQ(loop.loopIndex.Index(), 0) << start;
        loop.duringSend = nullptr;
        ASSERT_TRUE(RunLoopRound(loop.Context()));
        EXPECT_EQ(loop.sentAt, (std::vector<int>{start, 0})) << start;
    }
}

TEST(LoopScheduleTest, ShorterListStopsSendingUntilTheIndexIsReset) {
    RecordedLoop loop;
    loop.snapshot.Publish({{u"80 01", u"81 02", u"82 03", u"83 04"}, true});
    // Index 3 lies past the end of the list of two, where the search finds nothing and leaves the
    // index alone, so further rounds don't help.
    loop.LeaveAt(3);
    loop.snapshot.Publish({{u"80 01", u"81 02"}, true});
    ASSERT_TRUE(RunLoopRound(loop.Context()));
    ASSERT_TRUE(RunLoopRound(loop.Context()));
    EXPECT_TRUE(loop.sent.empty());
    loop.loopIndex.Reset();
    ASSERT_TRUE(RunLoopRound(loop.Context()));
    EXPECT_EQ(loop.sent, std::vector<std::u16string>{u"80 01"});
}

}  // namespace
}  // namespace portscope
