// The loop against a simulated module: the loop thread walks the loop list
// and the window thread sends each entry at its request.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TerminalFixture.h"
#include "terminal/ClearListDialog.h"
#include "terminal/NoticeWindow.h"

namespace portscope {
namespace {

using namespace platform;
using testing_support::Bytes;
using testing_support::ReferenceCrc16Xmodem;
using Clock = std::chrono::steady_clock;

// The start-index frame of command bytes, as the module sees it.
Bytes Frame(const Bytes& command) {
    // Put together here without CommandFrame, so a mistake in the framing code can't hide in the
    // expected bytes. The CRC covers the command only, not the leading AA.
    Bytes frame = {0xAA};
    frame.insert(frame.end(), command.begin(), command.end());
    const std::uint16_t crc = ReferenceCrc16Xmodem(command);
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.insert(frame.end(), {0xE4, 0x1B, 0x11, 0xEE});
    return frame;
}

// The frames are joined with nothing in between, because the module records one plain stream of
// bytes.
Bytes Frames(const std::vector<Bytes>& commands) {
    Bytes all;
    for (const Bytes& command : commands) {
        const Bytes frame = Frame(command);
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

// The bytes of the three lines in kThreeCommands, in list order. All differ, so a received frame
// tells which entry it came from.
const Bytes kA = {0xA0, 0x01}, kB = {0xA1, 0x02}, kC = {0xA2, 0x03};
const char* const kThreeCommands = "A0 01\nA1 02\nA2 03\n";
// 1 + 2 + 2 + 4 bytes. Waiting and slicing rely on this size, so lists whose frames are counted
// may only hold commands of two bytes.
const std::size_t kFrameBytes = 9;  // AA, two command bytes, CRC, four closing bytes

// Runs the real loop thread against the simulated module, while the test's own thread plays the
// window thread. Waits therefore go through user.RunUntil and user.RunFor: the loop's send
// requests and the timers are handled there, and a plain sleep would hold them up.
class ThreadLoop : public testing_support::TerminalFixture {
  protected:
    // The window reaches the clear dialog through the global Form3, which only borrows it; the
    // fixture stays the owner.
    void SetUp() override {
        TerminalFixture::SetUp();
        dialog = std::make_unique<TForm3>();
        Form3 = dialog.get();
    }
    // The global is cleared first so that nothing reaches the dialog during the teardown, and the
    // dialog itself goes last, after the base class has finished.
    void TearDown() override {
        Form3 = nullptr;
        TerminalFixture::TearDown();
        dialog.reset();
    }

    // Fills the loop list from a list file, as the user does.
    void LoadLoopList(const std::string& text) {
        const std::string path = folder.File("loop.txt");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the window opens it. Binary mode keeps the line ends exactly as the test wrote them.
        std::ofstream(path, std::ios::binary) << text;
        form->ListBox2->ClickItem(form->ListBox2->ItemIndex());
        // The answer has to be ready before the click, which is what asks for the file.
        user.AnswerFile(Utf8ToUnicode(path));
        form->BtnOpenCommand->Click();
    }
    // The click reads the loop time, so the text is set first. The same button also stops a
    // running loop, so call this only while the loop is stopped.
    void StartLoop(const UnicodeString& loopTime) {
        form->Edit_Ltime->SetText(loopTime);
        form->BtnSLoop->Click();
    }
    // Counts from the last ClearReceived, not from the call: frames already there count too.
    bool WaitForFrames(std::size_t frames, int timeoutMs = 5000) {
        return WaitForReceived(frames * kFrameBytes, timeoutMs);
    }
    // The controls the loop takes away, as the user finds them.
    bool LoopControlsBack() const {
        // BtnSend and BtnUpdateInfo are left out on purpose: they also depend on the port and stay
        // disabled when it has vanished, though the loop has given its own controls back.
        return form->BtnSLoop->Caption() == u"Start Loop" && form->BtnOpenCom->Enabled() &&
               form->BtnOpenCommand->Enabled() && form->BtnSaveCommand->Enabled() &&
               form->BtnInsert->Enabled() && form->BtnDelete->Enabled() && form->BtnUP->Enabled() &&
               form->BtnDN->Enabled();
    }

    std::unique_ptr<TForm3> dialog;
};

TEST_F(ThreadLoop, SendsTheCommandsInOrderOnePerLoopTimeThenFromTheFirst) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList(kThreeCommands);
    StartLoop(u"150");
    EXPECT_EQ(form->BtnSLoop->Caption(), u"Stop Loop");
    for (TButton* button :
         {form->BtnOpenCom, form->BtnUpdateInfo, form->BtnSend, form->BtnOpenCommand,
          form->BtnSaveCommand, form->BtnInsert, form->BtnDelete, form->BtnUP, form->BtnDN})
        EXPECT_FALSE(button->Enabled()) << UnicodeToUtf8(button->Name());
    EXPECT_EQ(form->ListBox2->Color(), clWhite);
    EXPECT_EQ(form->ListBox1->Color(), clSilver);

    // Note when each frame arrives: the loop pauses its loop time after each.
    std::vector<Clock::time_point> arrivals;
    // A condition with a side effect: each check also stamps the frames that have become complete
    // since the last one.
    ASSERT_TRUE(user.RunUntil(
        [&] {
            // A loop, since several frames can arrive between two checks. Half a frame gets no
            // stamp: with 13 bytes received only the first frame counts.
            while (module->Received().size() >= (arrivals.size() + 1) * kFrameBytes)
                arrivals.push_back(Clock::now());
            return arrivals.size() >= 5;
        },
        10000));
    form->BtnSLoop->Click();
    EXPECT_TRUE(LoopControlsBack());
    EXPECT_TRUE(form->BtnSend->Enabled());

    const Bytes received = module->Received();
    // More than five frames may have come in before the click took effect, so only the first five
    // are compared. The fourth being kA shows the wrap back to entry 0.
    ASSERT_GE(received.size(), 5 * kFrameBytes);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 5 * kFrameBytes),
              Frames({kA, kB, kC, kA, kB}));
    // The stamps are taken at checks, not at the arrival itself. A late stamp on one frame
    // shortens the gap to the next, so 120 ms are asked for instead of the full 150.
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], std::chrono::milliseconds(120)) << "frame " << i;

    // Stopped: nothing further goes out.
    const std::size_t atStop = module->Received().size();
    // More than two loop times, long enough for a loop still running to give itself away.
    user.RunFor(400);
    EXPECT_EQ(module->Received().size(), atStop);
}

TEST_F(ThreadLoop, StopAndStartBeginsAtEntryZero) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList(kThreeCommands);
    StartLoop(u"40");
    // Two frames bring the index past entry 0; otherwise a start at the first entry would prove
    // nothing about the restart.
    ASSERT_TRUE(WaitForFrames(2));
    form->BtnSLoop->Click();
    // Lets a round still under way finish, so that after the clearing only frames of the second
    // run are recorded.
    user.RunFor(100);
    module->ClearReceived();
    StartLoop(u"40");
    ASSERT_TRUE(WaitForFrames(1));
    form->BtnSLoop->Click();
    const Bytes received = module->Received();
    EXPECT_EQ(Bytes(received.begin(), received.begin() + kFrameBytes), Frame(kA));
}

TEST_F(ThreadLoop, StopAndStartWhileANoticeShowsBeginsAtEntryZero) {
    // The loop is stopped and started again while the notice of a comment
    // entry shows; the round under way must not carry the index past the
    // restart, also when that round began at entry 0.
    TForm4 notice;
    // The window shows its notices through this global, and the test asks the same object whether
    // one is visible.
    Form4 = &notice;
    struct Case {
        const char* list;
        int noticeEntry;
    };
    // In the first list the interrupted round began at entry 0, so the index looks the same before
    // and after the restart. In the second it began at entry 1.
    const Case cases[] = {
        {"/ comment abc\n80 01\n81 02\n", 0},
        {"80 01\n/ comment abc\n81 02\n", 1},
    };
    ASSERT_TRUE(OpenPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noticeEntry);
        LoadLoopList(c.list);
        // The scripted clicks wait for a count of exactly one, so notices of the previous case
        // mustn't count.
        form->NoticesShown = 0;
        int step = 0, noticesAtRestart = -1;
        bool stoppedWhileShown = false, startedWhileShown = false;
        auto* user_ = new TTimer(form.get(), "ScriptedClicks", 5, true);  // owned by the window
        // Three steps, fired by the timer while the window is busy with the notice: wait for the
        // first notice, stop the loop 150 ms later, start it again after another 20 ms. Both
        // clicks thus fall at about 170 ms or earlier, well within the half second.
        user_->OnTimer = [&] {
            if (step == 0 && form->NoticesShown == 1) {
                step = 1;
                user_->SetInterval(150);  // into the notice's half second
            } else if (step == 1) {
                step = 2;
                // Noted at the moment of the click and checked after the run. If the notice were
                // already gone, the case would pass without testing the overlap.
                stoppedWhileShown = notice.Visible();
                form->BtnSLoop->Click();  // "Stop Loop"
                user_->SetInterval(20);
            } else if (step == 2) {
                step = 3;
                // The handler uses variables of this pass of the loop, so the timer has to be
                // silent before they go out of scope.
                user_->SetEnabled(false);
                startedWhileShown = notice.Visible();
                // Bytes are cleared and notices counted before the start, so whatever comes later
                // belongs to the new run.
                module->ClearReceived();
                noticesAtRestart = form->NoticesShown;
                StartLoop(u"50");
            }
        };
        StartLoop(u"50");
        ASSERT_TRUE(user.RunUntil([&] { return step == 3; }, 5000));
        int noticesAtFirstFrame = -1;
        ASSERT_TRUE(user.RunUntil(
            [&] {
                if (module->Received().size() < kFrameBytes) return false;
                // Taken together with the first frame, because further rounds would go on raising
                // the count.
                noticesAtFirstFrame = form->NoticesShown;
                return true;
            },
            5000));
        form->BtnSLoop->Click();
        EXPECT_TRUE(stoppedWhileShown);
        EXPECT_TRUE(startedWhileShown);
        // Entry 0 comes first after the restart: its notice, or its frame.
        const Bytes received = module->Received();
        // Had the old round moved the index on, the second list would start with 81 02. The first
        // list would still send 80 01 first, and only the missing second notice would give it
        // away; hence the count below.
        EXPECT_EQ(Bytes(received.begin(), received.begin() + kFrameBytes), Frame({0x80, 0x01}));
        EXPECT_EQ(noticesAtFirstFrame - noticesAtRestart, c.noticeEntry == 0 ? 1 : 0);
        user.RunFor(600);  // the notice under way ends
    }
    // The notice is a local variable, so the global must not keep pointing at it.
    Form4 = nullptr;
}

TEST_F(ThreadLoop, LoopTimeZeroAndNegativeSendWithoutPause) {
    for (const UnicodeString loopTime : {u"0", u"-5000"}) {
        ASSERT_TRUE(OpenPort());
        LoadLoopList(kThreeCommands);
        // Without this the frames of the first loop time would satisfy the wait at once and be
        // compared in place of the new ones.
        module->ClearReceived();
        StartLoop(loopTime);
        ASSERT_TRUE(WaitForFrames(7, 10000)) << UnicodeToUtf8(loopTime);
        form->BtnSLoop->Click();
        const Bytes received = module->Received();
        // Two full passes and the first entry again, so the wrap is seen twice.
        EXPECT_EQ(Bytes(received.begin(), received.begin() + 7 * kFrameBytes),
                  Frames({kA, kB, kC, kA, kB, kC, kA}));
        form->BtnOpenCom->Click();  // closed again for the next round
    }
}

TEST_F(ThreadLoop, CommentOnlyEntryShowsTheNoticeEachTime) {
    ASSERT_TRUE(OpenPort());
    // Three counting units make the entry sendable, yet it parses to no bytes. The loop therefore
    // picks it every round, and the window shows the notice instead of sending.
    LoadLoopList("/abc\n");
    StartLoop(u"0");
    ASSERT_TRUE(user.RunUntil([&] { return form->NoticesShown >= 3; }, 10000));
    form->BtnSLoop->Click();
    EXPECT_TRUE(module->Received().empty());
}

TEST_F(ThreadLoop, EntryWithAParseErrorIsShownAndSkippedEachRound) {
    ASSERT_TRUE(OpenPort());
    // The units A, 0 and 0 are enough for the loop to pick the entry; the window then fails to
    // parse it, as the last 0 has no partner.
    LoadLoopList("A0 0\nA1 02\n");  // an odd run at the line end
    StartLoop(u"0");
    ASSERT_TRUE(WaitForFrames(3));
    form->BtnSLoop->Click();
    const Bytes received = module->Received();
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 3 * kFrameBytes), Frames({kB, kB, kB}));
    // Entry 0 comes up before each of the three kB frames, so at least three messages must have
    // been shown.
    ASSERT_GE(user.Messages().size(), 3u);
    for (const UnicodeString& message : user.Messages()) EXPECT_EQ(message, u"Error3 command!");
}

// A user who dismisses each message box and then moves the pointer to
// "Stop Loop": the click lands reachMs after the box was dismissed, unless
// another box came up meanwhile (a modal box takes the click; the user
// dismisses it and tries again).
class UserReachingForStop : public ScriptedUser {
  public:
    UserReachingForStop(TForm1& form, int reachMs) : form_(form), reach_(reachMs) {
        pointer_ = new TTimer(&form, "Pointer", 5, true);  // owned by the window
        pointer_->OnTimer = [this] {
            if (clickAt_ && Clock::now() >= *clickAt_) {
                clickAt_.reset();
                if (form_.Looping.load() == 1) form_.BtnSLoop->Click();  // "Stop Loop"
            }
        };
    }
    ~UserReachingForStop() override { pointer_->SetEnabled(false); }
    void ShowMessage(const UnicodeString& text) override {
        ScriptedUser::ShowMessage(text);
        clickAt_ = Clock::now() + std::chrono::milliseconds(reach_);
    }

  private:
    TForm1& form_;
    const int reach_;
    TTimer* pointer_;
    std::optional<Clock::time_point> clickAt_;
};

TEST_F(ThreadLoop, TheUserCanStopALoopWhoseEntryShowsABoxEachRound) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList("123\n");  // an odd run at the line end: "Error3 command!"
    UserReachingForStop reaching(*form, 200);
    StartLoop(u"0");
    ASSERT_TRUE(reaching.RunUntil(
        [&] { return form->Looping.load() == 0 || reaching.Messages().size() >= 20; }, 10000));
    EXPECT_EQ(form->Looping.load(), 0);
    EXPECT_EQ(reaching.Messages(), std::vector<UnicodeString>{u"Error3 command!"});
    EXPECT_TRUE(LoopControlsBack());
    reaching.RunFor(1200);  // no box comes after the stop
    EXPECT_EQ(reaching.Messages().size(), 1u);
}

// A person's click: the pointer pressed on the control, held there while
// the window runs, then released.
void ClickAsAPerson(ScriptedUser& user, TControl& control, int holdMs) {
    user.PressMouse(control);
    user.RunFor(holdMs);
    user.ReleaseMouse();
}

TEST_F(ThreadLoop, APersonsClickOnStopLoopTakesAtTheFirstTry) {
    struct Case {
        const char* loopTime;
        const char* list;
        int holdMs;
    };
    const std::string tenCommands =
        "A0 00\nA0 01\nA0 02\nA0 03\nA0 04\n"
        "A0 05\nA0 06\nA0 07\nA0 08\nA0 09\n";
    // Commands among an entry with a parse error (a box) and one without
    // bytes (the notice).
    const std::string mixed = "A0 00\n123\nA0 01\n/abc\nA0 02\n";
    const Case cases[] = {{"0", tenCommands.c_str(), 100},  {"0", tenCommands.c_str(), 300},
                          {"10", tenCommands.c_str(), 300}, {"0", mixed.c_str(), 300},
                          {"10", mixed.c_str(), 100},       {"0", mixed.c_str(), 1200}};
    form->Show();
    ASSERT_TRUE(OpenPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("loop time ") + c.loopTime + ", hold " + std::to_string(c.holdMs) +
                     " ms, list " + c.list);
        LoadLoopList(c.list);
        form->Edit_Ltime->SetText(Utf8ToUnicode(c.loopTime));
        const std::size_t before = module->Received().size();
        ClickAsAPerson(user, *form->BtnSLoop, 100);
        ASSERT_EQ(form->Looping.load(), 1);
        // The list follows the loop with the focus.
        ASSERT_TRUE(user.RunUntil(
            [&] {
                return module->Received().size() >= before + 2 * kFrameBytes &&
                       form->ListBox2->Focused();
            },
            5000));
        const std::size_t boxes = user.Messages().size();
        user.PressMouse(*form->BtnSLoop);
        user.RunFor(c.holdMs);
        // A message box would take the release: none comes while the press
        // is held.
        EXPECT_EQ(user.Messages().size(), boxes);
        user.ReleaseMouse();
        EXPECT_EQ(form->Looping.load(), 0);
        EXPECT_TRUE(LoopControlsBack());
        user.RunFor(50);
    }
}

TEST_F(ThreadLoop, APersonsClickOnCloseEndsTheProgramAtTheFirstTry) {
    for (const char16_t* loopTime : {u"0", u"10"}) {
        SCOPED_TRACE(UnicodeToUtf8(loopTime));
        form->Show();
        ASSERT_TRUE(OpenPort());
        LoadLoopList("A0 00\nA0 01\nA0 02\nA0 03\nA0 04\n");
        const std::size_t before = module->Received().size();
        StartLoop(loopTime);
        ASSERT_TRUE(user.RunUntil(
            [&] {
                return module->Received().size() >= before + 3 * kFrameBytes &&
                       form->ListBox2->Focused();
            },
            5000));
        ClickAsAPerson(user, *form->BtnClose, 200);
        EXPECT_EQ(form->StopThreads.load(), 1);
        EXPECT_EQ(form->Looping.load(), 0);
        EXPECT_FALSE(form->Visible());
    }
}

TEST_F(ThreadLoop, AKeyboardUserTabsToStopLoopAndStopsItWithSpace) {
    form->Show();
    ASSERT_TRUE(OpenPort());
    LoadLoopList("A0 00\nA0 01\nA0 02\nA0 03\nA0 04\n");
    StartLoop(u"0");
    ASSERT_TRUE(user.RunUntil([&] { return form->ListBox2->Focused(); }, 5000));
    // Keys as a person types them, with the loop sending between them.
    for (int press = 0; press < 40 && user.FocusedControl() != u"BtnSLoop"; ++press) {
        user.TypeKey(VK_TAB);
        user.RunFor(30);
    }
    ASSERT_EQ(user.FocusedControl(), u"BtnSLoop");
    EXPECT_EQ(form->Looping.load(), 1);
    user.PressKey(VK_SPACE);
    user.RunFor(100);
    user.ReleaseKey(VK_SPACE);
    EXPECT_EQ(form->Looping.load(), 0);
    EXPECT_TRUE(LoopControlsBack());
}

TEST_F(ThreadLoop, AnsiEntriesKeepTheirCrButSendWithoutIt) {
    ASSERT_TRUE(OpenPort());
    form->CheckBoxDUNI->Click();  // off: entries go the 8-bit way
    // The click toggles the box, so this also confirms that it was on before.
    ASSERT_FALSE(form->CheckBoxDUNI->Checked());
    // Loaded with the box off, lines are split at the line feed and keep the carriage return. The
    // parser skips control characters outside quotes, so the frames are the same as without it.
    LoadLoopList("A0 01\r\nA1 02\r\n");
    ASSERT_EQ(form->ListBox2->Items().Strings(0), u"A0 01\r");
    StartLoop(u"0");
    ASSERT_TRUE(WaitForFrames(3));
    form->BtnSLoop->Click();
    const Bytes received = module->Received();
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 3 * kFrameBytes), Frames({kA, kB, kA}));
}

TEST_F(ThreadLoop, ScrollsAheadBeforeTheTenthEntry) {
    ASSERT_TRUE(OpenPort());
    std::string fifteen;
    for (int i = 0; i < 15; ++i) fifteen += "B" + std::to_string(i % 10) + " 00\n";
    LoadLoopList(fifteen);
    // Fifteen commands and three closing blanks. At entry 10 the target 10 + 20 is cut to the last
    // entry, 17.
    ASSERT_EQ(form->ListBox2->Items().Count(), 18);
    StartLoop(u"0");
    // Entry 17 is a closing blank: only the scroll ahead at entry 10 selects it.
    EXPECT_TRUE(user.RunUntil([&] { return form->ListBox2->ItemIndex() == 17; }, 10000));
    form->BtnSLoop->Click();
}

TEST_F(ThreadLoop, ListEditedWhileTheLoopRunsKeepsSendingWholeFrames) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList(kThreeCommands);
    // The list that entries are added from holds known commands only, so whatever gets into the
    // loop list can be checked against the three frames.
    form->ListBox1->Items().Assign({u"A1 02", u"A2 03"});
    StartLoop(u"0");
    // Bounded by time rather than by steps, so the edits meet the loop at ever different moments.
    const auto until = Clock::now() + std::chrono::milliseconds(1500);
    for (int step = 0; Clock::now() < until; ++step) {
        switch (step % 4) {
            case 0:  // Enter on the loop list
                // This branch sees steps 0, 4, 8, 12 and 16, which click entries 0, 4, 3, 2 and 1:
                // all five get their turn.
                form->ListBox2->ClickItem(step % 5);
                form->Edit1->SetText(step % 8 == 0 ? u"A0 01" : u"A2 03");
                form->Edit1->PressKey(VK_RETURN);
                break;
            case 1:  // "Add to Loop"
                form->ListBox1->ClickItem(step % 2);
                form->AddtoLoop1->Click();
                break;
            case 2:
                // True at steps 2, 14 and 26, every third pass through this branch, so the list
                // has time to fill up again in between.
                if (step % 12 == 2) {  // "Clear Command", "OK"
                    form->ListBox2->ClickItem(0);
                    form->BtnClear->Click();
                    dialog->Button1->Click();
                }
                break;
            default:
                // Switches between the 8-bit and the 16-bit way. The commands are plain hex digits
                // without quotes, so both must give the same frames.
                form->CheckBoxDUNI->Click();
                break;
        }
        // Gives the window time to carry out the loop's requests between two edits.
        user.RunFor(15);
    }
    form->BtnSLoop->Click();
    EXPECT_TRUE(LoopControlsBack());

    // Whatever the list held at each moment, only whole frames of its
    // commands went out.
    const Bytes received = module->Received();
    const std::set<Bytes> known = {Frame(kA), Frame(kB), Frame(kC)};
    // Has to stop the test on failure: the slices below take nine bytes each and would run past
    // the end of a broken length.
    ASSERT_EQ(received.size() % kFrameBytes, 0u);
    EXPECT_GT(received.size(), 0u);
    for (std::size_t at = 0; at < received.size(); at += kFrameBytes)
        EXPECT_EQ(known.count(Bytes(received.begin() + at, received.begin() + at + kFrameBytes)),
                  1u)
            << "frame at " << at;
}

TEST_F(ThreadLoop, PortVanishingEndsTheLoopAndGivesTheControlsBack) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList(kThreeCommands);
    StartLoop(u"20");
    ASSERT_TRUE(WaitForFrames(1));
    module->Vanish();
    ASSERT_TRUE(user.RunUntil([&] { return form->PortOpen.load() == 0; }, 5000));
    // A wait of its own, since the controls may come back later than the port flag falls.
    ASSERT_TRUE(user.RunUntil([&] { return LoopControlsBack(); }, 5000));
    EXPECT_EQ(form->Looping.load(), 0);
    // The loop is over, but these three need an open port and must stay disabled.
    EXPECT_FALSE(form->BtnSend->Enabled());
    EXPECT_FALSE(form->BtnSLoop->Enabled());
    EXPECT_FALSE(form->BtnUpdateInfo->Enabled());
}

TEST_F(ThreadLoop, ALostPortEndsTheLoopAtOnceWhateverItsPause) {
    // The peer hangs up (its link stays) or the device leaves the port list,
    // during a pause far longer than any wait below.
    for (const bool hangUp : {true, false}) {
        SCOPED_TRACE(hangUp ? "hang-up" : "vanished");
        module.reset();  // its link goes before the new one is made
        module = std::make_unique<testing_support::SimulatedModule>(folder.Path(), 7);
        ASSERT_TRUE(OpenPort());
        LoadLoopList("80 01\n");
        StartLoop(u"20000");
        ASSERT_TRUE(WaitForFrames(1));
        if (hangUp)
            module->HangUp();
        else
            module->Vanish();
        ASSERT_TRUE(user.RunUntil([&] { return form->PortOpen.load() == 0; }, 5000));
        // The moment the port is found closed, the loop is over and the
        // controls are those of a closed port.
        EXPECT_EQ(form->Looping.load(), 0);
        EXPECT_TRUE(LoopControlsBack());
        EXPECT_EQ(form->BtnOpenCom->Caption(), u"Open Comm");
        EXPECT_FALSE(form->BtnSLoop->Enabled());
        EXPECT_FALSE(form->BtnSend->Enabled());
        EXPECT_FALSE(form->LoopTimer->Enabled());
        user.RunFor(100);  // the loop thread leaves its pause, as a user's next start finds it
    }
    // A port opened again loops again.
    testing_support::SimulatedModule fresh(folder.Path(), 8);
    ASSERT_TRUE(OpenPort(u"COM8"));
    StartLoop(u"20");
    EXPECT_TRUE(user.RunUntil([&] { return fresh.Received().size() >= kFrameBytes; }, 5000));
    form->BtnSLoop->Click();
}

TEST_F(ThreadLoop, CloseButtonWithAnUnsavedListEndsTheLoopButKeepsTheWindowWorking) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList(kThreeCommands);
    StartLoop(u"20");
    ASSERT_TRUE(WaitForFrames(1));
    form->ListBox2->ClickItem(0);
    form->Edit1->SetText(u"A1 02");
    form->Edit1->PressKey(VK_RETURN);  // the loop list is now unsaved
    // The unsaved list makes the window refuse to close and show the message, but the click has
    // already ended the loop.
    form->BtnClose->Click();
    EXPECT_EQ(user.Messages().back(), u"Repeat list had been changed,please save!");
    // The end of the loop reaches the controls through the window thread, so they need not be back
    // when the click returns.
    ASSERT_TRUE(user.RunUntil([&] { return LoopControlsBack(); }, 5000));
    EXPECT_EQ(form->Looping.load(), 0);
}

TEST_F(ThreadLoop, LoopTimeThatIsNoNumberLeavesTheWindowAsItWas) {
    ASSERT_TRUE(OpenPort());
    LoadLoopList(kThreeCommands);
    // The text fails to convert inside the click. The exception must come before any state
    // changes, so that the window isn't left half in loop mode.
    StartLoop(u"12a");
    ASSERT_EQ(user.Exceptions().size(), 1u);
    EXPECT_EQ(form->Looping.load(), 0);
    EXPECT_TRUE(LoopControlsBack());
    EXPECT_TRUE(form->BtnSend->Enabled());
    // A valid number must start the loop at once, which shows that the failed start left nothing
    // behind.
    StartLoop(u"30");
    EXPECT_TRUE(WaitForFrames(1));
    form->BtnSLoop->Click();
}

// The mailbox between the loop thread and the window thread, with a plain
// thread standing in for the window thread.
TEST(ThreadLoopMailbox, CallWaitsUntilTheRequestWasCarriedOut) {
    LoopMailbox mailbox;
    // Atomic because both threads use them. The string seen is a plain one: it is written before
    // ran is set and read after the join.
    std::atomic<bool> started{false}, ran{false};
    std::u16string seen;
    std::thread window([&] {
        while (!ran.load()) {
            // Finds nothing to do until the request has been posted, hence the polling around it.
            mailbox.Serve([&](const LoopRequest& request) {
                started.store(true);
                // Keeps the request in hand for 20 ms after started is set, so the caller wants to
                // give up while the work is still unfinished.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                seen = request.text;
                ran.store(true);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    LoopRequest request;
    request.text = u"80 01";
    // Giving up once the window has taken the request changes nothing: it is
    // waited for.
    const bool carriedOut = mailbox.Call(request, [&] { return started.load(); });
    // Checked before the join: afterwards ran would be true in any case, even if Call had returned
    // too early.
    EXPECT_TRUE(ran.load());
    window.join();
    EXPECT_TRUE(carriedOut);
    EXPECT_EQ(seen, u"80 01");
}

TEST(ThreadLoopMailbox, WaitingRequestsAreTakenBackOrDropped) {
    LoopMailbox mailbox;
    // The caller gives up at once, before anyone has taken the request. Call then withdraws it and
    // reports that it wasn't carried out.
    EXPECT_FALSE(mailbox.Call(LoopRequest{}, [] { return true; }));
    EXPECT_FALSE(mailbox.Pending());

    // Starts as true, so the false expected below can only come from Call.
    std::atomic<bool> result{true};
    std::thread caller([&] { result = mailbox.Call(LoopRequest{}, [] { return false; }); });
    while (!mailbox.Pending()) std::this_thread::yield();
    // The request must be waiting by now. Discarding earlier would find nothing, and the caller,
    // who never gives up, would wait for good.
    mailbox.DiscardPending();
    caller.join();
    EXPECT_FALSE(result.load());

    // Neither the withdrawn nor the discarded request may turn up later.
    int served = 0;
    mailbox.Serve([&](const LoopRequest&) { ++served; });
    EXPECT_EQ(served, 0);
}

TEST(ThreadLoopMailbox, PostOnceKeepsOneWaitingRequestOfAKind) {
    LoopMailbox mailbox;
    LoopRequest end;
    end.kind = LoopRequest::Kind::EndLoop;
    mailbox.PostOnce(end);
    mailbox.PostOnce(end);
    std::vector<LoopRequest::Kind> served;
    mailbox.Serve([&](const LoopRequest& request) {
        served.push_back(request.kind);
        // Serving again from within a handler must do nothing; a request handled twice would add a
        // Send to the list.
        mailbox.Serve([&](const LoopRequest&) { served.push_back(LoopRequest::Kind::Send); });
    });
    EXPECT_EQ(served, std::vector<LoopRequest::Kind>{LoopRequest::Kind::EndLoop});
    // Only a request still waiting blocks another of its kind. The first one has been served, so
    // this one is accepted.
    mailbox.PostOnce(end);
    EXPECT_TRUE(mailbox.Pending());
}

TEST(ThreadLoopMailbox, SnapshotsAreReadWholeWhilePublished) {
    LoopSnapshotBox box;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            // Keeps the list just read alive and unchanged while the other thread publishes the
            // next.
            const auto snapshot = box.Read();
            // Every published list has as many entries as its first says.
            if (!snapshot->entries.empty()) {
                ASSERT_EQ(snapshot->entries.size(), snapshot->entries[0].size());
            }
        }
    });
    // List length and entry length are both n % 40 + 1, from 1 to 40, so a mix of two published
    // lists would show as unequal sizes.
    for (int n = 1; n < 300; ++n)
        box.Publish({std::vector<std::u16string>(n % 40 + 1, std::u16string(n % 40 + 1, u'8')),
                     n % 2 == 0});
    // Ends the reader's loop; without it the join would never return.
    done.store(true);
    reader.join();
}

}  // namespace
}  // namespace portscope
