// The WAV tool window driven as a user drives it: files chosen in the open
// dialog, choices picked from the boxes, bins and companion texts compared
// byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PictureFixtures.h"
#include "WavTestFiles.h"
#include "platform/ScriptedUser.h"
#include "support/FileSizeLimit.h"
#include "tool/converters/WavToolWindow.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using platform::UnicodeString;
using Messages = std::vector<UnicodeString>;

UnicodeString U16(const std::string& text) { return platform::Utf8ToUnicode(text); }

// One sample frame of a 16-bit stereo file: left, then right, each low
// byte first.
void PutFrame(WavBytes& out, std::uint16_t left, std::uint16_t right) {
    // Goes through PutU16, which writes the low byte first: left 0xA1B1 becomes B1 A1. The
    // converter tests rely on this order to tell low bytes from high ones.
    PutU16(out, left);
    PutU16(out, right);
}

// 16-bit stereo frames whose left sample is 0x1000 + n and right sample
// 0x2000 + n for frame n.
WavBytes StereoFrames(int count) {
    WavBytes out;
    // The two bases keep the channels apart, and even frame 44099 stays below 65536 on both sides
    // (0x2000 + 44099 = 52291), so no sample wraps.
    for (int n = 0; n < count; ++n) PutFrame(out, 0x1000 + n, 0x2000 + n);
    return out;
}

// Gives each test its own window, scripted user and temporary folder. Answers for dialogs are
// queued with the user before the click that opens the dialog, and messages and dialogs are
// recorded for checking afterwards. Members are destroyed in reverse order, so the window goes
// before the folder and the user it was driven by.
class WavToolWindow : public ::testing::Test {
  protected:
    platform::ScriptedUser user;
    TempFolder folder;
    std::unique_ptr<TForm7> form = std::make_unique<TForm7>();

    // The name is appended directly, so the folder's text has to end with a separator.
    std::string PathOf(const std::string& name) const { return folder.Text() + name; }

    void Choose(const std::string& name, const WavBytes& bytes) {
        WriteFile(PathOf(name), bytes);
        // The answer must be queued before the click, because the click runs the open dialog and
        // reads the file before it returns.
        user.AnswerFile(U16(PathOf(name)));
        form->Button1->Click();
    }

    // "Convert" into the named bin (the save dialog's answer).
    void ConvertTo(const std::string& binName) {
        // Queued before the click for the same reason as in Choose. A conversion refused before
        // the save dialog would leave this answer unused, so such tests click the button
        // themselves.
        user.AnswerFile(U16(PathOf(binName)));
        form->Button2->Click();
    }

    std::string TextFile(const std::string& name) const {
        const Bytes bytes = ReadFile(PathOf(name));
        // The bytes are taken over unchanged, so that CR LF line ends can be compared exactly.
        return std::string(bytes.begin(), bytes.end());
    }

    std::vector<UnicodeString> ValueTexts() const {
        // These seven show what the file holds. The size of the bin is left out because it also
        // follows the choices in the boxes and is checked on its own.
        return {form->EditWavFilesSize->Text(),   form->EditPCMFormat->Text(),
                form->EditChannels->Text(),       form->EditSamplesPerSec->Text(),
                form->EditAvgBytesPerSec->Text(), form->EditBitsPerSample->Text(),
                form->EditDataSize->Text()};
    }
};

TEST_F(WavToolWindow, StartsWithItsDefaults) {
    EXPECT_EQ(form->Caption(), u"WAV Tool");
    EXPECT_EQ(form->Button1->Caption(), u"Input wav file");
    EXPECT_EQ(form->Button2->Caption(), u"Convert");
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_EQ(form->Button3->Caption(), u"Close");
    EXPECT_EQ(form->ComboBoxChannel->Text(), u"Left Channel");
    // The box shows "Left Channel" although no item is selected; code that reads the choice must
    // cope with -1.
    EXPECT_EQ(form->ComboBoxChannel->ItemIndex(), -1);
    EXPECT_EQ(form->ComboBoxChannel->Items().ToVector(),
              (Messages{u"Left Channel", u"Right Channel", u"Two Channel"}));
    EXPECT_EQ(form->ComboBoxBitSample->ItemIndex(), 0);
    EXPECT_EQ(form->ComboBoxBitSample->Items().ToVector(),
              (Messages{u"8bits", u"16bits", u"??bits"}));
    EXPECT_EQ(form->ComboBoxSpeed->ItemIndex(), 0);
    EXPECT_EQ(form->ComboBoxSpeed->Items().ToVector(),
              (Messages{u"1:1", u"1:2", u"1:4", u"1:8", u"1:16"}));
    EXPECT_EQ(ValueTexts(), Messages(7, u"0"));
    EXPECT_EQ(form->EditBinDataSize->Text(), u"0");
    EXPECT_EQ(form->EditFileName->Text(), u"");
    EXPECT_EQ(form->Label4->Caption(), u"SmaplesPerSec:  ");
    EXPECT_EQ(form->Label10->Caption(), u"BinDataSize:   ");

    // Before any file, "16bits" counts as an 8-bit file asked for 16 bits.
    form->ComboBoxBitSample->SelectItem(1);
    // With nothing read, the bit depth is 0 and takes the path of 8-bit files, so the warning
    // appears although there is no file yet. The size stays 0, since twice nothing is nothing.
    EXPECT_EQ(user.Messages(), Messages{u"8bits wav files,Please didn't select 16bits bin data"});
    EXPECT_EQ(form->EditBinDataSize->Text(), u"0");
}

TEST_F(WavToolWindow, ReadsAStereoFileAndConvertsTheChosenChannel) {
    // One second of 44100 stereo frames, with "fact" and "LIST" before
    // "data".
    const WavBytes frames = StereoFrames(44100);
    // The two chunks before the data shift it away from the usual offset of 44, so the conversion
    // must use the offset found by the walk.
    const WavBytes file =
        RiffFile({Chunk("fmt ", FormatBody(2, 16, 44100)), Chunk("fact", {0, 0, 0, 0}),
                  Chunk("LIST", {'a', 'b'}), Chunk("data", frames)});
    Choose("a.wav", file);
    EXPECT_EQ(form->EditFileName->Text(), U16(PathOf("a.wav")));
    EXPECT_EQ(ValueTexts(), (Messages{platform::IntToStr(file.size()), u"1", u"2", u"44100",
                                      u"176400", u"16", u"176400"}));
    EXPECT_EQ(form->EditBinDataSize->Text(), u"176400");
    // A stereo file preselects both channels and a 16-bit file the 16-bit width, so at speed 1:1
    // the bin is as large as the data.
    EXPECT_EQ(form->ComboBoxChannel->ItemIndex(), 2);
    EXPECT_EQ(form->ComboBoxBitSample->ItemIndex(), 1);
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(form->ComboBoxChannel->Enabled());
    EXPECT_TRUE(form->ComboBoxBitSample->Enabled());
    EXPECT_TRUE(user.Messages().empty());

    struct Pick {
        int channel, width, speed;
        const char16_t* size;
    };
    // From 176400 bytes: one channel at 16 bits is 88200, two channels at 8 bits also 88200, the
    // right channel at 8 bits and 1:4 is 44100 / 4 = 11025, and the left one at 1:2 is 22050. The
    // last pick stays selected and is the one converted below.
    for (const Pick& pick : {Pick{0, 1, 0, u"88200"}, Pick{2, 0, 0, u"88200"},
                             Pick{1, 0, 2, u"11025"}, Pick{0, 0, 1, u"22050"}}) {
        form->ComboBoxChannel->SelectItem(pick.channel);
        form->ComboBoxBitSample->SelectItem(pick.width);
        form->ComboBoxSpeed->SelectItem(pick.speed);
        EXPECT_EQ(form->EditBinDataSize->Text(), pick.size);
    }

    // The name in the text is the edit's; the file converted stays the one
    // chosen.
    form->EditFileName->SetText(u"C:\\s\\a.wav");
    // The name has no extension; the bin gets ".bin" added and the text becomes "out-Addr.txt"
    // beside it.
    ConvertTo("out");
    EXPECT_EQ(user.Messages(), (Messages{u"Start to convert, please wait...", u"OK"}));
    // The first dialog is the one that opened the file and the second is the save dialog.
    ASSERT_EQ(user.Dialogs().size(), 2u);
    EXPECT_EQ(user.Dialogs()[0].Filter, u"(*.wav)|*.wav|WAV Files(*.wav)|*.wav");
    EXPECT_EQ(user.Dialogs()[1].FileName, u"Wav-");
    EXPECT_EQ(user.Dialogs()[1].Filter, u"*.bin");

    // The high byte of the left sample of every second frame.
    Bytes expected;
    // The high byte changes every 256 frames: 0x10 for frames 0 to 255, then 0x11. The loop gives
    // 22050 bytes, the size shown in the window.
    for (int n = 0; n < 44100; n += 2)
        expected.push_back(static_cast<std::uint8_t>((0x1000 + n) >> 8));
    EXPECT_EQ(ReadFile(PathOf("out.bin")), expected);
    EXPECT_EQ(TextFile("out-Addr.txt"),
              "{    //C:\\s\\a.wav\r\n1,   //Sound channel number\r\n8,   //8bits every sample\r\n"
              "22050,//Samples number per-second\r\n22050//The bytes of Bin_File_Data_Size \r\n"
              "};\r\n");
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(form->ComboBoxSpeed->Enabled());
}

TEST_F(WavToolWindow, ConvertingAgainAppendsTheBinAndReplacesTheText) {
    WavBytes frames;
    PutFrame(frames, 0xA1B1, 0xC1D1);
    PutFrame(frames, 0xA2B2, 0xC2D2);
    Choose("s.wav", PcmFile(2, 16, 8000, frames));
    // Only the channel is changed; the width of 16 bits and the speed of 1:1 are still those set
    // when the file was read.
    form->ComboBoxChannel->SelectItem(1);  // right, 16 bits
    ConvertTo("Wav-.bin");
    form->ComboBoxChannel->SelectItem(2);
    form->ComboBoxBitSample->SelectItem(0);
    form->ComboBoxSpeed->SelectItem(1);
    ConvertTo("Wav-.bin");
    // The first conversion wrote the right samples 0xC1D1 and 0xC2D2, low byte first. The second
    // kept frame 0 alone and took the high bytes of both channels, A1 and C1, which follow the
    // earlier four.
    EXPECT_EQ(ReadFile(PathOf("Wav-.bin")), (Bytes{0xD1, 0xC1, 0xD2, 0xC2, 0xA1, 0xC1}));
    // The text describes the latest conversion alone: 2 bytes, although the bin now holds 6, and a
    // rate of 8000 / 2.
    EXPECT_EQ(
        TextFile("Wav--Addr.txt"),
        "{    //" + PathOf("s.wav") +
            "\r\n2,   //Sound channel number\r\n8,   //8bits every sample\r\n"
            "4000,//Samples number per-second\r\n2//The bytes of Bin_File_Data_Size \r\n};\r\n");
}

TEST_F(WavToolWindow, EightBitFilesKeepTheirSamples) {
    // Stereo: the second byte of every frame is the right channel.
    Choose("st8.wav", PcmFile(2, 8, 11025, {0x10, 0x20, 0x11, 0x21, 0x12, 0x22}));
    // Holds if the box is disabled or if it stands on 8 bits; it fails only when another width is
    // selected in a box that can be used.
    EXPECT_FALSE(form->ComboBoxBitSample->Enabled() && form->ComboBoxBitSample->ItemIndex() != 0);
    form->ComboBoxChannel->SelectItem(1);
    ConvertTo("r8.bin");
    EXPECT_EQ(ReadFile(PathOf("r8.bin")), (Bytes{0x20, 0x21, 0x22}));

    // Mono asked for 16 bits: the size doubles, the samples stay 8-bit and
    // the rest of the bin is zero.
    user.ClearRecords();
    // Read into the same window, which still has the right channel selected; the mono file must
    // set the choice back to the first item.
    Choose("m8.wav", PcmFile(1, 8, 8000, {0x80, 0x7F, 0x81}));
    EXPECT_EQ(form->ComboBoxChannel->ItemIndex(), 0);
    EXPECT_EQ(form->ComboBoxBitSample->ItemIndex(), 0);
    form->ComboBoxBitSample->SelectItem(1);
    EXPECT_EQ(form->EditBinDataSize->Text(), u"6");
    ConvertTo("m8.bin");
    const UnicodeString warning = u"8bits wav files,Please didn't select 16bits bin data";
    // The first warning comes from picking 16 bits and the second from "Convert", which checks the
    // choice again before it starts. It is a warning and no refusal, so the conversion still runs.
    EXPECT_EQ(user.Messages(),
              (Messages{warning, warning, u"Start to convert, please wait...", u"OK"}));
    EXPECT_EQ(ReadFile(PathOf("m8.bin")), (Bytes{0x80, 0x7F, 0x81, 0, 0, 0}));
    // The text names the width that was asked for, not that of the 8-bit samples the bin begins
    // with.
    EXPECT_NE(TextFile("m8-Addr.txt").find("\r\n16,  //16bits every sample\r\n"),
              std::string::npos);
}

TEST_F(WavToolWindow, UnsupportedChoicesSaveNothing) {
    // A mono file with "Two Channel".
    Choose("m16.wav", PcmFile(1, 16, 8000, Counting(8)));
    EXPECT_EQ(form->ComboBoxChannel->ItemIndex(), 0);
    EXPECT_TRUE(form->ComboBoxChannel->Enabled());
    form->ComboBoxChannel->SelectItem(2);
    // No answer is queued for the save dialog, because the refusal has to come before that dialog
    // opens.
    form->Button2->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Don't support this format!"});

    // A 16-bit file with "??bits".
    user.ClearRecords();
    // The channel goes back to a supported choice, so that the width alone causes the second
    // refusal.
    form->ComboBoxChannel->SelectItem(0);
    form->ComboBoxBitSample->SelectItem(2);
    form->Button2->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Can't suport this bits"});
    EXPECT_EQ(user.Dialogs().size(), 0u);
    // The one entry in the folder is the wave file itself; neither a bin nor a text was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(WavToolWindow, DamagedFilesAreReportedAndNeverConvertible) {
    const WavBytes fmt16 = Chunk("fmt ", FormatBody(2, 16, 8000));
    WavBytes truncated = PcmFile(1, 16, 8000, Counting(4));
    // 30 bytes end 10 bytes into the 16-byte format body, which begins at offset 20.
    truncated.resize(30);
    struct Case {
        const char* what;
        WavBytes file;
        Messages messages;
        bool convertible;
    };
    // Silence does not mean success: a missing data chunk, or one hidden behind an oversized
    // chunk, gives no message, yet "Convert" stays off. In reverse, junk after the data raises the
    // message but leaves the file convertible, since the samples were already found.
    const Case cases[] = {
        {"truncated in the format chunk", truncated, {u"Error Chunk!"}, false},
        {"empty file", {}, {u"Error Chunk!"}, false},
        {"no data chunk", RiffFile({fmt16, Chunk("LIST", {})}), {}, false},
        {"chunk before data larger than the file",
         RiffFile({fmt16, Chunk("LIST", {}, 0x7FFFFFFF), Chunk("data", Counting(4))}),
         {},
         false},
        {"zero channels",
         PcmFile(0, 16, 8000, Counting(4)),
         {u"Can't support 0 channels wav files"},
         false},
        {"six channels and 24 bits",
         PcmFile(6, 24, 8000, Counting(18)),
         {u"Can't support 6 channels wav files", u"Can't support 24 BitsPerSample wav files"},
         false},
        {"junk before data",
         RiffFile({fmt16, Chunk("JUNK", {1, 2}), Chunk("data", Counting(4))}),
         {u"Error Chunk!"},
         false},
        {"junk after data",
         RiffFile({fmt16, Chunk("data", Counting(4)), Chunk("JUNK", {1, 2})}),
         {u"Error Chunk!"},
         true},
        {"data larger than the file",
         RiffFile({fmt16, Chunk("data", Counting(4), 0xFFFFFFFF)}),
         {},
         true},
    };
    // All cases go through the same window, so values of one file may linger into the next. The
    // last case must stay the oversized data chunk, because the checks after the loop convert it.
    for (const Case& c : cases) {
        user.ClearRecords();
        Choose("d.wav", c.file);
        EXPECT_EQ(user.Messages(), c.messages) << c.what;
        EXPECT_EQ(form->Button2->Enabled(), c.convertible) << c.what;
        // The file size is shown for refused files too, down to 0 for the empty one.
        EXPECT_EQ(form->EditWavFilesSize->Text(), platform::IntToStr(c.file.size())) << c.what;
    }
    // The last one converts the four sample bytes the file holds.
    EXPECT_EQ(form->EditDataSize->Text(), u"4294967295");
    EXPECT_EQ(form->EditBinDataSize->Text(), u"4");
    ConvertTo("d.bin");
    EXPECT_EQ(ReadFile(PathOf("d.bin")), (Bytes{0, 1, 2, 3}));
}

TEST_F(WavToolWindow, TwentyFourBitFilesSelectUnknownBits) {
    Choose("w24.wav", PcmFile(2, 24, 8000, Counting(12)));
    EXPECT_EQ(form->ComboBoxBitSample->ItemIndex(), 2);
    EXPECT_EQ(form->ComboBoxChannel->ItemIndex(), 2);
    EXPECT_FALSE(form->ComboBoxBitSample->Enabled());
    EXPECT_FALSE(form->Button2->Enabled());
}

TEST_F(WavToolWindow, FileChoicesThatReadNothing) {
    Choose("good.wav", PcmFile(1, 8, 8000, {1, 2, 3}));
    ASSERT_TRUE(form->Button2->Enabled());

    // A name without "." does nothing.
    user.AnswerFile(U16(PathOf("noextension")));
    form->Button1->Click();
    // The earlier file stays chosen, so a rejected name must not replace the name shown.
    EXPECT_EQ(form->EditFileName->Text(), U16(PathOf("good.wav")));

    // A file that cannot be read names the new file and keeps the rest.
    user.AnswerFile(U16(PathOf("missing.wav")));
    form->Button1->Click();
    EXPECT_EQ(user.Messages(), Messages{u"打开文件失败!"});
    EXPECT_EQ(form->EditFileName->Text(), U16(PathOf("missing.wav")));
    // Values and button still belong to the last file read, although the edit already shows the
    // new name.
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_EQ(form->EditWavFilesSize->Text(),
              platform::IntToStr(PcmFile(1, 8, 8000, {1, 2, 3}).size()));
    // ... and "Convert" reads it again, so it saves nothing.
    user.ClearRecords();
    // The file is read from disk at each conversion, not kept from the time it was chosen; the
    // failure therefore comes before the save dialog opens.
    form->Button2->Click();
    EXPECT_EQ(user.Messages(), Messages{u"打开文件失败!"});
    EXPECT_TRUE(user.Dialogs().empty());

    // A cancelled open dialog reads the earlier choice again.
    WriteFile(PathOf("missing.wav"), PcmFile(2, 16, 8000, Counting(8)));
    user.ClearRecords();
    user.AnswerCancel();
    form->Button1->Click();
    // The new content under the old name has 2 channels where the window held 1, which shows that
    // the file was really read again.
    EXPECT_EQ(form->EditChannels->Text(), u"2");
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(WavToolWindow, SaveDialogOutcomes) {
    Choose("a.wav", PcmFile(1, 8, 8000, {5, 6}));
    user.AnswerCancel();
    form->Button2->Click();
    user.AnswerFile(u"");
    form->Button2->Click();
    // One message for two clicks: cancelling is silent, and the empty name alone is reported.
    EXPECT_EQ(user.Messages(), Messages{u"Error file's name"});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // A bin that cannot be opened holds no samples: no text claims them and
    // no "OK" follows the message.
    fs::create_directory(PathOf("taken.bin"));
    user.ClearRecords();
    ConvertTo("taken.bin");
    EXPECT_EQ(user.Messages(),
              (Messages{u"Start to convert, please wait...", u"The file might not be accessibl."}));
    EXPECT_FALSE(fs::exists(PathOf("taken-Addr.txt")));
}

TEST_F(WavToolWindow, AnAppendCutShortLeavesTheBinAsItWasAndWritesNoText) {
    // 400 samples into a bin of 10 bytes on a disk that takes 300: the text
    // (far below the limit) would fit, but it must not claim samples that
    // are not there.
    Choose("a.wav", PcmFile(1, 8, 8000, Counting(400)));
    // The bytes 0xA0 to 0xA9 differ from the first samples, which count up from 0, so a partly
    // appended bin is easy to tell from the old one.
    const Bytes earlier = Counting(10, 0xA0);
    WriteFile(PathOf("Wav-.bin"), earlier);
    user.ClearRecords();
    {
        // 10 old and 400 new bytes make 410, so the write fails partway, after some samples may
        // already have gone out. The inner block ends the limit's life before the checks.
        FileSizeLimit nearlyFull(300);
        ConvertTo("Wav-.bin");
    }
    EXPECT_EQ(user.Messages(),
              (Messages{u"Start to convert, please wait...", u"Fail to write the file."}));
    // The bin has to be cut back to its former 10 bytes; a partial append would shift whatever
    // later conversions add.
    EXPECT_EQ(ReadFile(PathOf("Wav-.bin")), earlier);
    EXPECT_FALSE(fs::exists(PathOf("Wav--Addr.txt")));
    EXPECT_TRUE(form->Button2->Enabled());
}

TEST_F(WavToolWindow, ABinThatWouldBeItsOwnTextIsRefusedBeforeAnythingIsWritten) {
    Choose("a.wav", PcmFile(1, 8, 8000, {5, 6}));
    const Bytes earlier = {1, 2, 3};
    WriteFile(PathOf("Wav-.bin"), earlier);
    // The text's path now leads to the bin itself. Writing the text would replace the samples, and
    // comparing the two names alone would not reveal it.
    fs::create_symlink(PathOf("Wav-.bin"), PathOf("Wav--Addr.txt"));
    user.ClearRecords();
    ConvertTo("Wav-.bin");
    // The text's own name, reached through a folder named like a bin.
    ConvertTo("t.bin/../t-Addr.txt");
    // Neither attempt reaches "Start to convert, please wait...", so the check runs before the bin
    // is opened.
    EXPECT_EQ(user.Messages(), (Messages{u"Error file's name", u"Error file's name"}));
    EXPECT_EQ(ReadFile(PathOf("Wav-.bin")), earlier);
    EXPECT_FALSE(fs::exists(PathOf("t-Addr.txt")));
    EXPECT_TRUE(form->Button2->Enabled());
}

TEST_F(WavToolWindow, ARunningConversionLocksTheControlsThatWouldDisturbIt) {
    Choose("long.wav", PcmFile(2, 16, 8000, StereoFrames(20000)));
    form->ComboBoxChannel->SelectItem(0);
    // Clicks that come in while the samples are copied.
    auto* interloper = new platform::TTimer(form.get(), "Interloper", 1, false);
    int seen = 0;
    bool lockedWhileRunning = true;
    interloper->OnTimer = [&] {
        // The timer may also fire while no conversion is running, and then the clicks would change
        // the very choices under test.
        if (!form->Converting()) return;
        ++seen;
        // Accumulates over all ticks, so a control that is unlocked at a single one makes the
        // result false for good.
        lockedWhileRunning = lockedWhileRunning && !form->Button1->Enabled() &&
                             !form->Button2->Enabled() && !form->ComboBoxSpeed->Enabled();
        // Both selections and clicks are tried, since a locked box has to ignore a new selection
        // and a locked button a click.
        form->ComboBoxSpeed->SelectItem(4);
        form->ComboBoxChannel->SelectItem(1);
        form->Button2->Click();
        form->Button1->Click();
    };
    interloper->SetEnabled(true);
    ConvertTo("long.bin");
    interloper->SetEnabled(false);
    // Without this check the test would also pass if the timer never fired during the copy, as
    // lockedWhileRunning starts out true.
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(lockedWhileRunning);
    const Bytes bin = ReadFile(PathOf("long.bin"));
    // Every left sample, as chosen before the start.
    ASSERT_EQ(bin.size(), 40000u);
    EXPECT_EQ(bin[0], 0x00);
    EXPECT_EQ(bin[1], 0x10);
    EXPECT_EQ(bin[39998], static_cast<std::uint8_t>(19999 & 0xFF));
    // The last left sample is 0x1000 + 19999 = 0x5E1F, so the bin ends in 1F 5E. Samples of the
    // right channel would have a high byte 0x10 larger.
    EXPECT_EQ(bin[39999], static_cast<std::uint8_t>((0x1000 + 19999) >> 8));
    // Exactly one start and one "OK": the clicks during the copy neither began a second conversion
    // nor left a message of their own.
    EXPECT_EQ(user.Messages(), (Messages{u"Start to convert, please wait...", u"OK"}));
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(form->Button2->Enabled());
    // The selection of item 4 made during the copy was dropped, not held back until the controls
    // were unlocked.
    EXPECT_EQ(form->ComboBoxSpeed->ItemIndex(), 0);
}

TEST_F(WavToolWindow, CloseHidesAndKeepsTheValues) {
    Choose("a.wav", PcmFile(2, 16, 22050, Counting(8)));
    form->Show();
    form->Button3->Click();
    // Closing hides the window and does not destroy it, so the form and its controls can still be
    // used, and showing it again must not reset them to the defaults.
    EXPECT_FALSE(form->Visible());
    form->Show();
    EXPECT_EQ(form->EditSamplesPerSec->Text(), u"22050");
    EXPECT_TRUE(form->Button2->Enabled());
}

}  // namespace
}  // namespace pixmodo
