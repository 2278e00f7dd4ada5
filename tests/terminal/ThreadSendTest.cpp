// Sending command lines to the simulated module.
#include "TerminalFixture.h"

namespace portscope {
namespace {

using testing_support::Bytes;
using testing_support::TerminalFixture;
using Messages = std::vector<platform::UnicodeString>;

// The port is open before a test begins, so a test only sets the framing boxes, sends, and
// compares what the module received byte for byte.
class ThreadSend : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        ASSERT_TRUE(OpenPort());
    }
    // What the module receives when Send Command is pressed on the line.
    Bytes SendLine(const platform::UnicodeString& line, std::size_t expected) {
        // Drops the bytes of earlier sends, so the result belongs to this line alone.
        module->ClearReceived();
        form->Edit1->SetText(line);
        form->BtnSend->Click();
        // The outcome of the wait is not checked: when too few bytes come, the caller's comparison
        // fails on what is there. Callers that expect silence pass 1 and get an empty result after
        // the wait.
        WaitForReceived(expected, 2000);
        // Gives surplus bytes time to arrive, so that a frame that is too long shows up too.
        user.RunFor(20);
        return module->Received();
    }
};

TEST_F(ThreadSend, SendCommandInEachFraming) {
    struct Case {
        bool can, startIndex, unicode;
        Bytes wire;
    };
    // 80 01 is followed by its CRC, 0B B9, high byte first, in each framing. The CAN box wins over
    // the start index box, as the third and fourth rows give the same bytes. The Unicode box
    // changes nothing in a line without quoted text, as the first and last rows show.
    const Case cases[] = {
        {false, true, true, {0xAA, 0x80, 0x01, 0x0B, 0xB9, 0xE4, 0x1B, 0x11, 0xEE}},
        {false, false, true, {0x80, 0x01, 0x0B, 0xB9}},
        {true, true, true, {0x04, 0x00, 0x80, 0x01, 0x0B, 0xB9}},
        {true, false, false, {0x04, 0x00, 0x80, 0x01, 0x0B, 0xB9}},
        {false, true, false, {0xAA, 0x80, 0x01, 0x0B, 0xB9, 0xE4, 0x1B, 0x11, 0xEE}},
    };
    for (const Case& c : cases) {
        form->CheckBoxCAN->SetChecked(c.can);
        form->CheckBoxSE->SetChecked(c.startIndex);
        form->CheckBoxDUNI->SetChecked(c.unicode);
        EXPECT_EQ(SendLine(u"80 01", c.wire.size()), c.wire) << c.can << c.startIndex << c.unicode;
    }
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_TRUE(form->ListBox1->Enabled());
    EXPECT_TRUE(form->ListBox2->Enabled());
}

TEST_F(ThreadSend, D3TextTwoBytesALetterOnlyWithTheUnicodeOption) {
    form->CheckBoxSE->SetChecked(false);
    // Cuts off the two CRC bytes. The size check keeps the subtraction from wrapping round when
    // nothing, or a single byte, was received.
    auto withoutCrc = [](Bytes wire) {
        if (wire.size() >= 2) wire.resize(wire.size() - 2);
        return wire;
    };
    form->CheckBoxDUNI->SetChecked(true);
    // Seven bytes: D3, two letters of two bytes with the high byte first, and the CRC. Without the
    // option the same line takes 1 + 2 + 2 = 5.
    EXPECT_EQ(withoutCrc(SendLine(u"D3 \"AB\"", 7)), (Bytes{0xD3, 0x00, 0x41, 0x00, 0x42}));
    form->CheckBoxDUNI->SetChecked(false);
    EXPECT_EQ(withoutCrc(SendLine(u"D3 \"AB\"", 5)), (Bytes{0xD3, 0x41, 0x42}));
}

TEST_F(ThreadSend, LinesWithoutBytesOrWithErrorsSendNothing) {
    struct Case {
        platform::UnicodeString line;
        Messages messages;
        int notices;
    };
    // A line with no bytes counts one notice and shows no message; a faulty one does the reverse.
    // The error number follows from what comes after the odd digit: a space, a slash or the end of
    // the line. In the last case the good 80 before the fault is not sent either.
    const Case cases[] = {
        {u"", {}, 1},
        {u"     ", {}, 1},
        {u"/ comment only", {}, 1},
        {u"801 02", {u"Error1 command!"}, 0},
        {u"801/", {u"Error2 command!"}, 0},
        {u"80 012", {u"Error3 command!"}, 0},
    };
    for (const Case& c : cases) {
        user.ClearRecords();
        // The notices are counted by the form, not by the scripted user, so ClearRecords does not
        // reset them.
        form->NoticesShown = 0;
        EXPECT_TRUE(SendLine(c.line, 1).empty()) << platform::UnicodeToUtf8(c.line);
        EXPECT_EQ(user.Messages(), c.messages);
        EXPECT_EQ(form->NoticesShown, c.notices);
    }
}

TEST_F(ThreadSend, DoubleClickSendsTheSelectedMainEntry) {
    form->CheckBoxSE->SetChecked(false);
    form->ListBox1->Items().Assign({u"81 02", u"80 01"});
    form->ListBox1->DoubleClickItem(1);
    ASSERT_TRUE(WaitForReceived(4));
    EXPECT_EQ(module->Received(), (Bytes{0x80, 0x01, 0x0B, 0xB9}));
    EXPECT_TRUE(form->ListBox1->Enabled());
}

TEST_F(ThreadSend, SendAllOnceWritesTheStartIndexFramesBackToBack) {
    form->CheckBoxCAN->SetChecked(true);  // "Send All Once " ignores the framing boxes
    // Starts the loop index away from 0, so that the 0 checked at the end shows that the button
    // reset it.
    form->LoopIndex.MoveOn(form->LoopIndex.Read(), 5);
    form->ListBox2->Items().Assign({u"80 01", u" ", u"801", u"/ note", u"81", u" "});
    form->BtnSendAllOnce->Click();
    // Two of the six entries give frames, 9 and 8 bytes long. Blank and comment entries are passed
    // over in silence, and the faulty "801" costs one message without stopping the "81" after it.
    const Bytes expected{0xAA, 0x80, 0x01, 0x0B, 0xB9, 0xE4, 0x1B, 0x11, 0xEE,
                         0xAA, 0x81, 0x81, 0xA9, 0xE4, 0x1B, 0x11, 0xEE};
    ASSERT_TRUE(WaitForReceived(expected.size()));
    user.RunFor(20);
    EXPECT_EQ(module->Received(), expected);
    EXPECT_EQ(user.Messages(), Messages{u"Error3 command!"});
    EXPECT_EQ(form->NoticesShown, 0);
    EXPECT_EQ(form->LoopIndex.Index(), 0);
}

// Unlike Send Command on a blank line, this button does not even count a notice when there is
// nothing to send.
TEST_F(ThreadSend, SendAllOnceOfBlankEntriesWritesAndShowsNothing) {
    form->ListBox2->Items().Assign({u" ", u" ", u""});
    form->BtnSendAllOnce->Click();
    user.RunFor(50);
    EXPECT_TRUE(module->Received().empty());
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_EQ(form->NoticesShown, 0);
}

TEST_F(ThreadSend, OversizedLinesAndFramesAreRefusedWhole) {
    platform::UnicodeString big = u"80";
    // 80 and 4096 more bytes make 4097, one over the limit. The line is dropped, not cut to fit.
    for (int i = 0; i < 4096; ++i) big += u" 11";
    EXPECT_TRUE(SendLine(big, 1).empty());
    EXPECT_EQ(user.Messages(), Messages{u"Command too long: more than 4096 bytes!"});

    // One entry over 512 bytes is skipped; the frames stop before 8192 bytes.
    platform::UnicodeString entry600 = u"80";
    for (int i = 0; i < 600; ++i) entry600 += u" 22";
    platform::UnicodeString entry500 = u"81";
    for (int i = 0; i < 500; ++i) entry500 += u" 33";  // a 508-byte frame
    std::vector<platform::UnicodeString> entries{entry600};
    // The frame adds 7 bytes to the 501 of the command: AA, two for the CRC and four at the end.
    // Sixteen such frames take 8128 bytes and a seventeenth would reach 8636, past 8192. With the
    // skipped entry at index 0, the sixteen sent are 1 to 16, so the message counts from 0 when it
    // names 17.
    for (int i = 0; i < 20; ++i) entries.push_back(entry500);
    form->ListBox2->Items().Assign(entries);
    user.ClearRecords();
    module->ClearReceived();
    form->BtnSendAllOnce->Click();
    ASSERT_TRUE(WaitForReceived(16 * 508));
    user.RunFor(50);
    EXPECT_EQ(module->Received().size(), 16u * 508u);
    ASSERT_EQ(user.Messages().size(), 2u);
    EXPECT_EQ(user.Messages()[0], u"Command too long: a frame of more than 512 bytes is not sent!");
    EXPECT_EQ(user.Messages()[1], u"More than 8192 bytes: the entries from 17 on are not sent!");
}

}  // namespace
}  // namespace portscope
