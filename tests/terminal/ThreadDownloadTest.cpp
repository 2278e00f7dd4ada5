// The UserInfo download to the simulated module.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>

#include "TerminalFixture.h"
#include "terminal/InfoImage.h"

namespace portscope {
namespace {

using testing_support::Bytes;
using testing_support::TerminalFixture;
using Messages = std::vector<platform::UnicodeString>;

// A linear congruential generator with a fixed seed, so the same size gives the same bytes on
// every run. Bits 16 to 23 are used because the low bits of such a generator repeat after short
// periods.
Bytes MakeImage(int size) {
    Bytes image(static_cast<std::size_t>(size));
    std::uint32_t x = 0x12345678;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return image;
}

class ThreadDownload : public TerminalFixture {
  protected:
    void SetUp() override {
        // Cleared before the window is created and again after the test, so a word from the
        // environment or from another test cannot replace the default.
        unsetenv("PORTSCOPE_HANDSHAKE_WORD");
        TerminalFixture::SetUp();
    }
    void TearDown() override {
        TerminalFixture::TearDown();
        unsetenv("PORTSCOPE_HANDSHAKE_WORD");
    }
    // Writes the image as a file and loads it through "Load UserInfo bin".
    void Load(const Bytes& image, const std::string& name = "UserInfo.bin") {
        const std::string path = folder.File(name);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the click loads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        // The answer has to be in place before the click, which opens the file dialog.
        user.AnswerFile(platform::Utf8ToUnicode(path));
        form->BtnLoadInfo->Click();
    }
    std::vector<platform::UnicodeString> Memo() const { return form->Memo2->Lines().ToVector(); }
    bool MemoHas(const platform::UnicodeString& line) const {
        const auto lines = Memo();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The pages a module must see: the image cut into pages, the tail page
// holding the image's last bytes followed by what the page before left.
std::vector<Bytes> ExpectedPages(const Bytes& image, int pageLength) {
    std::vector<Bytes> pages;
    const std::size_t length = static_cast<std::size_t>(pageLength);
    std::size_t offset = 0;
    // For 0x3000 bytes and pages of 1000 this makes 12 full pages and stops at offset 12000,
    // leaving 288 bytes for the tail.
    for (; offset + length <= image.size(); offset += length)
        pages.emplace_back(image.begin() + offset, image.begin() + offset + length);
    const std::size_t rest = image.size() - offset;
    if (rest > 0) {
        Bytes tail(image.end() - rest, image.end());
        // Fills the tail up to full length with the previous page's bytes from position rest on,
        // here 288 to 999. This needs at least one full page, so the image must not be shorter
        // than a page.
        tail.insert(tail.end(), pages.back().begin() + rest, pages.back().end());
        pages.push_back(tail);
    }
    return pages;
}

TEST_F(ThreadDownload, LoadingShowsPathAndChecksumAndRefusesOtherSizes) {
    const Bytes digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Bytes image = MakeImage(0x3000);
    Load(image);
    EXPECT_EQ(form->InfoSize, 0x3000);
    EXPECT_EQ(form->EditFiles->Text(), platform::Utf8ToUnicode(folder.File("UserInfo.bin")));
    const std::uint16_t checksum = InfoBinChecksum(image.data(), image.size());
    EXPECT_EQ(form->InfoChecksum, checksum);
    // The checksum is shown as four hex digits; the 0x prefix added below lets StrToInt read them
    // back.
    EXPECT_EQ(form->EditCRC->Text().size(), 4u);
    EXPECT_EQ(platform::StrToInt(u"0x" + form->EditCRC->Text()), checksum);
    EXPECT_TRUE(user.Messages().empty());

    // One byte more than an accepted size is enough to be refused.
    Load(MakeImage(0x3001), "odd.bin");
    EXPECT_EQ(form->InfoSize, 0);
    EXPECT_EQ(user.Messages(), Messages{u"Error size of file,please review you bin file!"});
    // A refused file clears the loaded size but leaves the path of the last accepted file on
    // display.
    EXPECT_EQ(form->EditFiles->Text(), platform::Utf8ToUnicode(folder.File("UserInfo.bin")));

    Load(image);
    user.ClearRecords();
    // Cancelling the dialog ends like a file of the wrong size: the image loaded before no longer
    // counts and the same message appears, while the checksum text stays.
    user.AnswerCancel();
    form->BtnLoadInfo->Click();
    EXPECT_EQ(form->InfoSize, 0);
    EXPECT_EQ(user.Messages(), Messages{u"Error size of file,please review you bin file!"});
    EXPECT_FALSE(form->EditCRC->Text().empty());
    EXPECT_EQ(user.Dialogs().back().FileName, u"*.bin");
}

TEST_F(ThreadDownload, NamesOfNoRegularFileAreRefusedWithoutBlocking) {
    // A pipe nobody writes to would block an open or a read for ever.
    const std::string pipe = folder.File("pipe.bin");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string dir = folder.File("folder.bin");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    for (const std::string& path : {pipe, dir}) {
        SCOPED_TRACE(path);
        // A good image is loaded first, so that the size of 0 afterwards comes from the refusal
        // and is not just the starting value.
        Load(MakeImage(0x3000));
        ASSERT_EQ(form->InfoSize, 0x3000);
        user.ClearRecords();
        user.AnswerFile(platform::Utf8ToUnicode(path));
        form->BtnLoadInfo->Click();
        EXPECT_EQ(form->InfoSize, 0);
        EXPECT_EQ(user.Messages(), Messages{u"Error size of file,please review you bin file!"});
    }
}

TEST_F(ThreadDownload, UpdateWithoutAnImageIsRefused) {
    ASSERT_TRUE(OpenPort());
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Error size of file,please review you bin file!"});
    // The size check comes before any traffic, so the module sees no request.
    EXPECT_EQ(module->Handshakes(), 0);
}

TEST_F(ThreadDownload, ImagesGoOutPageByPageWithTheirCrc) {
    struct Case {
        int size;
        std::uint16_t asked;
        int pageLength;
    };
    // 0x20000 bytes make 32 pages of 4096, 1024 pages of 128, or 131 pages of 1000 plus a tail for
    // the last 72 bytes. 0x3000 bytes make 3, 96, or 12 plus a tail.
    const Case cases[] =
        {
            {0x20000, 4096, 4096}, {0x20000, 1000, 1000}, {0x20000, 128, 128},
            {0x3000, 4096, 4096},  {0x3000, 128, 128},    {0x3000, 1000, 1000},
            {0x3000, 8192, 4096},  // more than 4096 is taken as 4096
        };
    ASSERT_TRUE(OpenPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.asked));
        // A new module for each case, because a module never clears its pages or its count of CRC
        // errors.
        testing_support::SimulatedModule fresh(folder.Path(), 8);
        fresh.SetPageLength(c.asked);
        form->BtnOpenCom->Click();
        ASSERT_TRUE(OpenPort(u"COM8"));
        const Bytes image = MakeImage(c.size);
        Load(image);
        user.ClearRecords();
        form->BtnUpdateInfo->Click();

        EXPECT_TRUE(user.Messages().empty());
        EXPECT_EQ(fresh.HandshakeWord(), kDefaultHandshakeWord);
        EXPECT_EQ(fresh.CrcErrors(), 0);
        EXPECT_EQ(fresh.Pages(), ExpectedPages(image, c.pageLength));
        EXPECT_EQ(form->ProgressBar1->Position(), 100);
        ASSERT_FALSE(Memo().empty());
        EXPECT_EQ(Memo().back(), u"Down load  OK");
        // The log shows the length the module asked for, not the one used: for 8192 it reads
        // Len=8192 although the pages hold 4096 bytes.
        EXPECT_TRUE(MemoHas(u"Len=" + platform::IntToStr(c.asked)));
        EXPECT_EQ(form->AwaitReply.load(), 0);
        EXPECT_TRUE(form->BtnUpdateInfo->Enabled());
        EXPECT_TRUE(form->ListBox1->Enabled());
        form->BtnOpenCom->Click();
    }
}

TEST_F(ThreadDownload, TheThirteenthPageRepeatsTheTwelfthPagesBytes) {
    module->SetPageLength(1000);
    ASSERT_TRUE(OpenPort());
    const Bytes image = MakeImage(0x3000);
    Load(image);
    form->BtnUpdateInfo->Click();
    const auto pages = module->Pages();
    // 12288 bytes in pages of 1000 leave 288 over, hence a thirteenth page.
    ASSERT_EQ(pages.size(), 13u);
    EXPECT_TRUE(std::equal(pages[12].begin(), pages[12].begin() + 288, image.end() - 288));
    // The twelfth page starts at image offset 11000, so the other 712 bytes of the tail page are
    // the image's bytes 11288 to 11999.
    EXPECT_TRUE(std::equal(pages[12].begin() + 288, pages[12].end(), image.begin() + 11000 + 288));
}

TEST_F(ThreadDownload, HandshakeRequestInTheChosenFraming) {
    // Without an answer the download ends after the request, so the received bytes hold the
    // request and nothing else.
    module->SetHandshakeReply(std::nullopt);
    form->CheckBoxCAN->SetChecked(true);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x3000));
    form->BtnUpdateInfo->Click();
    const Bytes wire = module->Received();
    // Two framing bytes, the 0xFF, seven letters and two CRC bytes.
    ASSERT_EQ(wire.size(), 12u);
    EXPECT_EQ(wire[0], 0x0A);
    EXPECT_EQ(wire[1], 0x00);
    EXPECT_EQ(wire[2], 0xFF);
    EXPECT_EQ(std::string(wire.begin() + 3, wire.begin() + 10), kDefaultHandshakeWord);
}

TEST_F(ThreadDownload, NoHandshakeAnswerIsTimeOver) {
    module->SetHandshakeReply(std::nullopt);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x3000));
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Time over!"});
    // An unanswered handshake is logged as length 0; a download without an open port logs -1
    // instead.
    EXPECT_EQ(Memo().back(), u"Len=0");
    EXPECT_TRUE(module->Pages().empty());
    // 0xAA, the ten request bytes and the four trailer bytes. The module never enters its page
    // state here, so it counts the trailer as received too.
    EXPECT_EQ(module->Received().size(), 15u);  // the request alone, start-index framed
}

TEST_F(ThreadDownload, HandshakeAnswersThatAreNotOkAreLoggedThenTimeOver) {
    // The last two bytes would be a valid length of 4096; it is the missing "OK" that makes the
    // window reject the answer.
    module->SetHandshakeReply(Bytes{'N', 'O', 0x10, 0x00});
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x3000));
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Time over!"});
    // The log line holds the answer's bytes in hex, followed by their number.
    EXPECT_TRUE(MemoHas(u"4E 4F 10 00  : 4"));
    EXPECT_EQ(Memo().back(), u"Len=0");
}

TEST_F(ThreadDownload, AWrongPageAnswerStopsTheDownload) {
    // Pages count from 0, so pages 0 and 1 are accepted and the third one gets the wrong answer.
    module->SetPageReply(Bytes{'E', 'R', 0x00, 0x01}, 2);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x20000));
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(module->Pages().size(), 3u);
    EXPECT_EQ(user.Messages(), Messages{u"Wait"});
    const auto lines = Memo();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], u"rx:45 52 00 01 ");
    EXPECT_EQ(lines.back(), u"Send error : page 2");
    // The bar stays where the last accepted page put it. For page 1 of 32 that is 196 / 32, which
    // integer division makes 6.
    EXPECT_EQ(form->ProgressBar1->Position(), (1 * 98 + 98) / 32);
    EXPECT_EQ(form->AwaitReply.load(), 0);
    EXPECT_TRUE(form->BtnLoadInfo->Enabled());
}

TEST_F(ThreadDownload, AWrongAnswerToTheTailPageShowsNoWait) {
    module->SetPageLength(1000);
    // Index 12 is the tail page of a 0x3000 image cut into pages of 1000. An error there is logged
    // like the others but brings up no "Wait" message, unlike an error on a full page.
    module->SetPageReply(Bytes{'N', 'O', 'P', 'E'}, 12);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x3000));
    form->BtnUpdateInfo->Click();
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_EQ(Memo().back(), u"Send error : page 12");
}

TEST_F(ThreadDownload, ShortOrMissingPageAnswersAreTimeOver) {
    // Two bytes of "OK" are not a complete answer, so they end in the same time-out as silence
    // does.
    for (const std::optional<Bytes>& answer :
         {std::optional<Bytes>(Bytes{'O', 'K'}), std::optional<Bytes>()}) {
        testing_support::SimulatedModule fresh(folder.Path(), 9);
        // Page 0 is still answered properly, which places the failure on page 1.
        fresh.SetPageReply(answer, 1);
        ASSERT_TRUE(OpenPort(u"COM9"));
        Load(MakeImage(0x3000));
        user.ClearRecords();
        form->BtnUpdateInfo->Click();
        EXPECT_EQ(user.Messages(), (Messages{u"Time over!", u"Wait"}));
        EXPECT_EQ(Memo().back(), u"Send error : page 1");
        form->BtnOpenCom->Click();
    }
}

TEST_F(ThreadDownload, GarbageInsteadOfAnswersEndsCleanly) {
    Bytes garbage(3000);
    // The answer starts with 0x03 0x0A 0x11 0x18, so it is wrong from its first byte, and it is
    // far longer than the four bytes of a real one.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 7 + 3);
    module->SetPageReply(garbage, 0);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x3000));
    form->BtnUpdateInfo->Click();
    // Bytes did arrive, so there is no "Time over!", only the message for a failed page.
    EXPECT_EQ(user.Messages(), Messages{u"Wait"});
    EXPECT_EQ(Memo().back(), u"Send error : page 0");
    EXPECT_EQ(form->AwaitReply.load(), 0);
}

TEST_F(ThreadDownload, TheDeviceVanishingMidDownloadEndsIt) {
    // The module records its third page and then closes instead of answering. Counted from 0 that
    // is page 2, the number in the error line.
    module->VanishAfterPages(3);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x20000));
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(module->Pages().size(), 3u);
    EXPECT_EQ(user.Messages(), (Messages{u"Time over!", u"Wait"}));
    EXPECT_EQ(Memo().back(), u"Send error : page 2");
    // The window learns of the lost device while its messages run, so the port's state is awaited
    // instead of being checked right after the download.
    EXPECT_TRUE(user.RunUntil([&] { return form->PortOpen.load() == 0; }, 3000));
    EXPECT_FALSE(form->BtnUpdateInfo->Enabled());
    EXPECT_FALSE(form->BtnSend->Enabled());
    EXPECT_TRUE(form->BtnOpenCom->Enabled());
}

TEST_F(ThreadDownload, ALostPortEndsTheDownloadAsSoonAsItIsNoticed) {
    // The module takes five pages, then hangs up (its link stays) or leaves
    // the port list on the sixth, which gets no answer.
    for (const bool hangUp : {true, false}) {
        SCOPED_TRACE(hangUp ? "hang-up" : "vanished");
        module.reset();  // its link goes before the new one is made
        module = std::make_unique<testing_support::SimulatedModule>(folder.Path(), 7);
        if (hangUp)
            module->HangUpAfterPages(6);
        else
            module->VanishAfterPages(6);
        ASSERT_TRUE(OpenPort());
        Load(MakeImage(0x20000));
        user.ClearRecords();
        // Notes when the window has closed the port.
        std::optional<std::chrono::steady_clock::time_point> closedAt;
        auto* watch = new platform::TTimer(form.get(), "watch", 2, true);  // owned by the window
        watch->OnTimer = [&] {
            if (!closedAt && form->PortOpen.load() == 0)
                closedAt = std::chrono::steady_clock::now();
        };
        form->BtnUpdateInfo->Click();
        const auto ended = std::chrono::steady_clock::now();
        watch->SetEnabled(false);
        ASSERT_TRUE(closedAt.has_value());
        // A page's answer is awaited 16 polls of 100 ms; the lost port ends
        // the wait well before that.
        EXPECT_LT(ended - *closedAt, std::chrono::milliseconds(800));
        EXPECT_EQ(module->Pages().size(), 6u);
        EXPECT_EQ(user.Messages(), (Messages{u"Time over!", u"Wait"}));
        EXPECT_EQ(Memo().back(), u"Send error : page 5");
        EXPECT_FALSE(MemoHas(u"Down load  OK"));
        EXPECT_EQ(form->ProgressBar1->Position(), PageProgress(4, 32));  // five pages answered
        EXPECT_EQ(form->AwaitReply.load(), 0);
        EXPECT_TRUE(form->BtnOpenCom->Enabled());
        EXPECT_EQ(form->BtnOpenCom->Caption(), u"Open Comm");
        EXPECT_FALSE(form->BtnUpdateInfo->Enabled());
    }
}

TEST_F(ThreadDownload, NoOpenPort) {
    Load(MakeImage(0x3000));
    // Called directly, because the update button is disabled while no port is open.
    form->DownloadInfoBin();
    EXPECT_EQ(user.Messages(), Messages{u"Please open the port!"});
    EXPECT_EQ(Memo().back(), u"Len=-1");
}

TEST_F(ThreadDownload, TheHandshakeWordIsASetting) {
    // Set after the window was created and changed again before the second click; both values take
    // effect, so the word is read anew for each download.
    setenv("PORTSCOPE_HANDSHAKE_WORD", "QWERTYU", 1);
    ASSERT_TRUE(OpenPort());
    Load(MakeImage(0x3000));
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(module->HandshakeWord(), "QWERTYU");
    EXPECT_EQ(Memo().back(), u"Down load  OK");

    // Breaks both rules at once: six letters instead of seven, and lower case.
    setenv("PORTSCOPE_HANDSHAKE_WORD", "qwerty", 1);
    module->ClearReceived();
    user.ClearRecords();
    form->BtnUpdateInfo->Click();
    EXPECT_EQ(user.Messages(), Messages{u"The handshake word PORTSCOPE_HANDSHAKE_WORD must be "
                                        u"seven upper-case letters A to Z!"});
    user.RunFor(50);
    EXPECT_TRUE(module->Received().empty());
}

TEST_F(ThreadDownload, TheImageAndTheReplyModeStayPutWhileItRuns) {
    // Small pages stretch the download to 96 round trips, so that it is still running when the
    // timer fires after 300 ms.
    module->SetPageLength(128);
    ASSERT_TRUE(OpenPort());
    const Bytes image = MakeImage(0x3000);
    Load(image);
    // Halfway through, the user tries what would change the image, the reply
    // mode or the receive thread.
    bool tried = false;
    auto* poke = new platform::TTimer(form.get(), "poke", 300, true);  // owned by the window
    poke->OnTimer = [&] {
        poke->SetEnabled(false);
        tried = true;
        EXPECT_FALSE(form->BtnLoadInfo->Enabled());
        EXPECT_FALSE(form->BtnSLoop->Enabled());
        EXPECT_FALSE(form->BtnSendAllOnce->Enabled());
        EXPECT_FALSE(form->BtnClose->Enabled());
        // The handlers are called directly, past the disabled buttons, so their own guards against
        // a running download are tested as well.
        form->BtnLoadInfoClick();
        form->BtnSendAllOnceClick();
        form->SendCommandWide(u"80 01");
        // The download still waits for page answers in this mode; a send that reset it would make
        // the next answer go astray.
        EXPECT_EQ(form->AwaitReply.load(), 1);
    };
    form->BtnUpdateInfo->Click();
    // Without this check the test would also pass if the download had finished before the timer
    // fired.
    EXPECT_TRUE(tried);
    // The pages must match the image loaded at the start, byte for byte, so none of the attempts
    // changed the data or slipped a command in between.
    EXPECT_EQ(module->Pages(), ExpectedPages(image, 128));
    EXPECT_EQ(Memo().back(), u"Down load  OK");
    EXPECT_TRUE(user.Unexpected().empty());
}

}  // namespace
}  // namespace portscope
