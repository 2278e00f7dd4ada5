// The receive thread in display and reply mode.
#include "TerminalFixture.h"
#include "terminal/ReceiveThread.h"

namespace portscope {
namespace {

using testing_support::Bytes;
using testing_support::TerminalFixture;

// A test here begins with the port open and the receive thread running. If the open fails, the
// fatal assertion in SetUp makes gtest skip the test body.
class ThreadRecv : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        ASSERT_TRUE(OpenPort());
    }
    int MemoLines() const { return form->Memo2->Lines().Count(); }
};

TEST_F(ThreadRecv, DisplayModeShowsALineOfHexPairs) {
    // Cleared first, so that the 1 checked below comes from this read.
    form->ReplyReady.store(0);
    module->Send({0x4F, 0x4B, 0x02, 0x00});
    ASSERT_TRUE(user.RunUntil([&] { return MemoLines() == 1; }, 3000));
    EXPECT_EQ(form->Memo2->Lines().Strings(0), u"4F 4B 02 00 ");
    EXPECT_EQ(form->ReplyReady.load(), 1);
    EXPECT_EQ(form->RxLength, 0);  // display reads leave it alone
}

// The new line does not become number 15: the area is emptied first and the count drops from 14 to
// 1.
TEST_F(ThreadRecv, AFifteenthLineEmptiesTheAreaFirst) {
    for (int i = 0; i < 14; ++i) form->Memo2->Lines().Add(u"old");
    module->Send({0x01});
    ASSERT_TRUE(user.RunUntil([&] { return MemoLines() == 1; }, 3000));
    EXPECT_EQ(form->Memo2->Lines().Strings(0), u"01 ");
}

// Just below the limit: 13 old lines and the new one make 14, the new one last at index 13.
TEST_F(ThreadRecv, ThirteenLinesAreKept) {
    for (int i = 0; i < 13; ++i) form->Memo2->Lines().Add(u"old");
    module->Send({0x02});
    ASSERT_TRUE(user.RunUntil([&] { return MemoLines() == 14; }, 3000));
    EXPECT_EQ(form->Memo2->Lines().Strings(13), u"02 ");
}

TEST_F(ThreadRecv, ClearReciveEmptiesTheArea) {
    module->Send({0x0A});
    ASSERT_TRUE(user.RunUntil([&] { return MemoLines() == 1; }, 3000));
    form->Button2->Click();
    EXPECT_EQ(MemoLines(), 0);
    module->Send({0x0B});
    ASSERT_TRUE(user.RunUntil([&] { return MemoLines() == 1; }, 3000));
    EXPECT_EQ(form->Memo2->Lines().Strings(0), u"0B ");
}

// Two bytes do not make a reply, but they are not lost either: once two more arrive, the reply
// holds the four in order.
TEST_F(ThreadRecv, ReplyModeTakesAReplyFromItsFourthByte) {
    form->AwaitReply.store(1);
    form->ReplyReady.store(0);
    module->Send({0x4F, 0x4B});
    user.RunFor(150);
    EXPECT_EQ(form->ReplyReady.load(), 0);
    module->Send({0x00, 0x80});
    ASSERT_TRUE(user.RunUntil([&] { return form->ReplyReady.load() == 1; }, 3000));
    EXPECT_EQ(form->TakeReply(), (Bytes{0x4F, 0x4B, 0x00, 0x80}));
    EXPECT_EQ(MemoLines(), 0);  // nothing is shown in reply mode
}

TEST_F(ThreadRecv, ReplyModeLeavesRepliesOfOneToThreeBytesWaiting) {
    form->AwaitReply.store(1);
    for (std::size_t n = 1; n <= 3; ++n) {
        // Without this, bytes from earlier rounds would add up, 1 + 2 + 3 = 6, and pass the four
        // that make a reply.
        form->PortHandle->PurgeComm(true, false);
        form->ReplyReady.store(0);
        module->Send(Bytes(n, 0x55));
        user.RunFor(80);
        EXPECT_EQ(form->ReplyReady.load(), 0) << n;
    }
    EXPECT_EQ(MemoLines(), 0);
}

TEST_F(ThreadRecv, BurstsLargerThanTheBufferShowNoMoreThanItHolds) {
    Bytes burst(10000);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i);
    // A second thread sends, so this one can keep running the window. It is joined before burst,
    // which it uses by reference, goes out of scope.
    std::thread sender([&] { module->Send(burst); });
    user.RunFor(500);
    sender.join();
    user.RunFor(100);
    EXPECT_LE(MemoLines(), 14);
    // A byte shows as two digits and a space, so 4096 bytes give a line of at most 12288
    // characters.
    for (int i = 0; i < MemoLines(); ++i)
        EXPECT_LE(form->Memo2->Lines().Strings(i).size(), 3u * 4096u);
    // The terminal still works afterwards.
    form->Button2->Click();
    module->Send({0x4F, 0x4B});
    EXPECT_TRUE(user.RunUntil(
        [&] {
            // Only the end of the last line is compared, as bytes left from the burst may come
            // before 4F 4B in it.
            const int n = MemoLines();
            return n > 0 && form->Memo2->Lines().Strings(n - 1).ends_with(u"4F 4B ");
        },
        3000));
}

// The port stays open, so the flag alone has to end the thread.
TEST_F(ThreadRecv, EndsWithinMillisecondsOfTheStopFlagWithThePortOpen) {
    RecvThread* receiver = form->Receiver.get();
    form->StopThreads.store(1);
    EXPECT_TRUE(user.RunUntil([&] { return receiver->Finished(); }, 200));
    EXPECT_EQ(form->PortOpen.load(), 1);
}

}  // namespace
}  // namespace portscope
