// The seam: dialogs answered in order, messages recorded, threads handing
// work to the window thread.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/FileFilter.h"
#include "platform/Forms.h"
#include "platform/ScriptedUser.h"
#include "platform/Thread.h"

using namespace platform;

namespace {

// Runs dialogs, message boxes and worker threads with no person at the screen. A ScriptedUser is
// created first, takes queued answers and hands them out in order, keeping a record the tests
// inspect. Its RunUntil and RunFor also carry out work that threads pass over with Synchronize, so
// a test must call them for such work to happen. The file filter test needs none of this and only
// compares text.
TEST(ScriptedUser, AnswersDialogsInOrderAndRecordsTheirPresets) {
    ScriptedUser user;
    user.AnswerFile(u"/tmp/a/Picture-.bin");
    user.AnswerCancel();
    TSaveDialog save;
    save.FileName = u"Picture-";
    save.Filter = u"*.bin|*.bin";
    int canClose = 0;
    save.OnCanClose = [&](bool&) { ++canClose; };
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, u"/tmp/a/Picture-.bin");
    EXPECT_EQ(canClose, 1);
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());
    EXPECT_FALSE(open.Execute());  // nothing queued: cancelled and noted
    ASSERT_EQ(user.Dialogs().size(), 3u);
    EXPECT_EQ(user.Dialogs()[0].FileName, u"Picture-");
    EXPECT_EQ(user.Dialogs()[0].Kind, TFileDialogKind::Save);
    EXPECT_EQ(user.Unexpected().size(), 1u);
}

TEST(ScriptedUser, RecordsMessagesAndQuestions) {
    ScriptedUser user;
    ShowMessage(u"Convert OK!");
    // One answer serves two questions: the second finds the queue empty and gets mrCancel, though
    // its buttons are only Yes and No, and is still recorded.
    user.AnswerButton(TModalResult::mrYes);
    EXPECT_EQ(MessageDlg(u"Save?", u"", TMessageButtons::YesNo), TModalResult::mrYes);
    EXPECT_EQ(MessageDlg(u"Again?", u"", TMessageButtons::YesNo), TModalResult::mrCancel);
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Convert OK!"});
    EXPECT_EQ(user.Questions().size(), 2u);
}

TEST(ScriptedUser, RunUntilGivesUpAtTheTimeLimit) {
    ScriptedUser user;
    // The condition never holds, so only the limit can end the call.
    EXPECT_FALSE(user.RunUntil([] { return false; }, 30));
}

TEST(FileFilter, BarSeparatedPairsBecomeQtFilters) {
    // Each pair is a label and its masks. The semicolons between masks become spaces, the masks
    // follow the label in parentheses, and pairs are joined by two semicolons. Text without a bar
    // passes unchanged.
    EXPECT_EQ(ToQtNameFilters(u"All (*.jpg;*.png)|*.jpg;*.png|Bitmaps (*.bmp)|*.bmp"),
              u"All (*.jpg;*.png) (*.jpg *.png);;Bitmaps (*.bmp) (*.bmp)");
    EXPECT_EQ(ToQtNameFilters(u"*.bin"), u"*.bin");
    EXPECT_EQ(ToQtNameFilters(u""), u"");
}

class CountingThread : public TThread {
  public:
    // Atomic because the window thread polls it while this thread counts.
    std::atomic<int> handed{0};
    int onWindowThread = 0;

  protected:
    void Execute() override {
        while (!Terminated()) {
            // After three hand-overs the loop idles instead of returning, so the thread ends only
            // through Terminate.
            if (handed.load() < 3) {
                if (Synchronize([this] { onWindowThread += IsWindowThread() ? 1 : 0; })) {
                    ++handed;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST(ThreadLayer, SynchronizeRunsWorkOnTheWindowThread) {
    ScriptedUser user;
    CountingThread thread;
    thread.Resume();
    // RunUntil has to come before WaitFor: it runs the work that Synchronize is waiting for.
    EXPECT_TRUE(user.RunUntil([&] { return thread.handed.load() == 3; }, 3000));
    thread.Terminate();
    thread.WaitFor();
    EXPECT_EQ(thread.onWindowThread, 3);
    EXPECT_TRUE(thread.Finished());
}

TEST(ThreadLayer, SynchronizeGivesUpWhenTheThreadIsAskedToEnd) {
    ScriptedUser user;
    struct Blocked : TThread {
        // Stays -1 if Execute never ran; 1 means the work was done, 0 that Synchronize gave up.
        std::atomic<int> result{-1};
        void Execute() override {
            result = Synchronize([] {}) ? 1 : 0;
        }
    } thread;
    thread.Resume();
    thread.Terminate();  // the window thread runs no messages meanwhile
    thread.WaitFor();
    EXPECT_EQ(thread.result.load(), 0);
    user.RunFor(10);  // the withdrawn work is dropped, not run
}

}  // namespace
