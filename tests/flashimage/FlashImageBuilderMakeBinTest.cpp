/*
 * Drives the builder window from a folder of bins to the finished files and checks the files byte
 * by byte. A test writes its bins, address lists and project, loads them with InputBinFiles,
 * starts the build with scripted dialog answers and reads back the info image, the listing and the
 * flash image. The central rule is that an address in the info image is an offset in the flash
 * image, which is the info image followed by the bins. The other tests spoil one input, lock or
 * change a bin during the build, or choose a bad output name, and check what was written before
 * the stop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "BuilderFixture.h"
#include "tool/flashimage/ImageLayout.h"

namespace pixmodo::testing {
namespace {

namespace fs = std::filesystem;

using Texts = std::vector<std::u16string>;

// Remembers the bytes of the bins it wrote, so that a test can compare them with what the tables
// point to. FillFolder has to run before InputBinFiles, and ReadOutputs after MakeBin.
class MakeBinTest : public BuilderTest {
  protected:
    // A folder of every kind, a bootloader, a bin of no kind and a project.
    void FillFolder() {
        // The pairs are width and height, at two bytes a pixel: 4 * 2 * 2 + 3 * 3 * 2 = 34 bytes.
        bins["Picture-.bin"] = AddPictureBin("Picture-.bin", {{4, 2}, {3, 3}});
        // Twelve pictures make up one Number set. They follow the two of Picture-.bin, so the set
        // covers pictures 2 to 13.
        std::vector<std::pair<int, int>> twelve(12, {2, 2});
        bins["Number-0.bin"] = AddPictureBin("Number-0.bin", twelve);
        bins["Gif-0.bin"] = AddPictureBin("Gif-0.bin", {{5, 1}, {5, 1}}, true);
        bins["Font_C1_16.bin"] = AddPlainBin("Font_C1_16.bin", 64);
        bins["Wav-0.bin"] = AddPlainBin("Wav-0.bin", 100);
        bins["Cursor-0.bin"] = AddPlainBin("Cursor-0.bin", 256);
        // The bootloader and the Readme stay out of the bins map, because neither is appended
        // behind the image.
        boot = AddPlainBin("Bootloader.bin", 367);
        AddPlainBin("Readme.bin", 10);
        WriteAll(bins_ / "project.ini",
                 ProjectText({"80h#00:1,2,0x300,4 /first", "90h#00:PT0,0x0102,3,4",
                              "88h#00:1,2,3,4,GIF0", "E1h#00:1,2,3,4"}));
    }

    // The flash image bytes at a table entry's address and size.
    std::string At(std::uint32_t address, std::uint32_t size) const {
        // An address past the end makes substr throw, and a size past the end gives a shorter
        // string, so a wrong entry cannot match by chance.
        return flash.substr(address, size);
    }

    // Reads the names that MakeBin uses when called without arguments. A test that passes other
    // names has to read its files itself.
    void ReadOutputs() {
        info = ReadAll(out_ / "UserInfo.bin");
        listing = ReadAll(out_ / "UserInfo.txt");
        flash = ReadAll(out_ / "Pixmodo_Flash.bin");
    }

    std::map<std::string, std::string> bins;
    std::string boot, info, listing, flash;
};

TEST_F(MakeBinTest, EveryTableAddressIsItsBinsOffsetInTheFlashImage) {
    FillFolder();
    InputBinFiles();
    // The six bins, the bootloader and the Readme are all listed, including the one of no known
    // kind.
    ASSERT_EQ(form_->ListBox1->Items().Count(), 8);
    // List order within a kind is the user's: B before A.
    MakeBin();
    EXPECT_EQ(user_.Messages(), Texts{u"OK"});
    EXPECT_TRUE(user_.Exceptions().empty());
    EXPECT_TRUE(user_.Unexpected().empty());
    ReadOutputs();

    ASSERT_EQ(info.size(), 0x20000u);
    std::size_t flashSize = 0x20000;
    // The bins add 34 + 96 + 20 + 64 + 100 + 256 = 570 bytes.
    for (const auto& [name, bytes] : bins) flashSize += bytes.size();
    ASSERT_EQ(flash.size(), flashSize);
    EXPECT_EQ(flash.substr(0, 0x20000), info);

    // The bins follow the image kind by kind; the bootloader sits inside it.
    EXPECT_EQ(info.substr(0, 367), boot);
    // The bootloader has the first 512 bytes to itself, and what it does not use stays FF.
    EXPECT_EQ(info.substr(367, 512 - 367), std::string(512 - 367, '\xFF'));
    std::size_t at = 0x20000;
    // The map is sorted by name, which is not the order in the flash image, so the order of the
    // kinds is spelled out here.
    for (const char* name : {"Picture-.bin", "Number-0.bin", "Gif-0.bin", "Font_C1_16.bin",
                             "Wav-0.bin", "Cursor-0.bin"}) {
        EXPECT_EQ(flash.substr(at, bins[name].size()), bins[name]) << name;
        at += bins[name].size();
    }

    // 2 + 12 + 2 pictures; each entry's bytes are the picture's pixels.
    EXPECT_EQ(BigEndian(info, 0x600, 2), 16u);
    const std::string pictures = bins["Picture-.bin"] + bins["Number-0.bin"] + bins["Gif-0.bin"];
    std::size_t offset = 0;
    for (int n = 0; n < 16; ++n) {
        // An entry has 12 bytes: width and height of two bytes each, then address and size of
        // four. Entry 1 lies at 0x60E and gives 3, 3, 0x20010 and 18.
        const std::size_t entry = 0x602 + 12 * static_cast<std::size_t>(n);
        const std::uint32_t w = BigEndian(info, entry, 2), h = BigEndian(info, entry + 2, 2);
        const std::uint32_t address = BigEndian(info, entry + 4, 4);
        const std::uint32_t size = BigEndian(info, entry + 8, 4);
        EXPECT_EQ(size, w * h * 2) << n;
        EXPECT_EQ(address, 0x20000u + offset) << n;
        EXPECT_EQ(At(address, size), pictures.substr(offset, size)) << n;
        offset += size;
    }
    // The place of a seventeenth entry must still hold the FF fill.
    EXPECT_EQ(BigEndian(info, 0x602 + 12 * 16, 4), 0xFFFFFFFFu);

    // Font slot 1, the sound and the cursor.
    EXPECT_EQ(static_cast<std::uint8_t>(info[0x1600 + 9]), 16);
    EXPECT_EQ(At(BigEndian(info, 0x160A, 4), BigEndian(info, 0x160E, 4)), bins["Font_C1_16.bin"]);
    // A sound entry has nine bytes as well and starts with its number.
    EXPECT_EQ(info[0x1700], 0);
    EXPECT_EQ(At(BigEndian(info, 0x1701, 4), BigEndian(info, 0x1705, 4)), bins["Wav-0.bin"]);
    // A cursor entry has only address and size, eight bytes, so the next one would start at
    // 0x1788.
    EXPECT_EQ(At(BigEndian(info, 0x1780, 4), BigEndian(info, 0x1784, 4)), bins["Cursor-0.bin"]);
    EXPECT_EQ(BigEndian(info, 0x1788, 4), 0xFFFFFFFFu);

    // Module settings and the build time.
    EXPECT_EQ(info.substr(0x400, 4), std::string("\x12\x01\x01\xC2", 4));
    EXPECT_EQ(static_cast<std::uint8_t>(info[0x41F]), 2);
    EXPECT_EQ(info.substr(0x423, 7), std::string("\x0C\x11\x14\x1A\x09\x05\x07", 7));

    // Commands: 80h, then 88h with the GIF set (pictures 14..15), 90h with
    // the Number set (pictures 2..13), E1h.
    EXPECT_EQ(info.substr(0x1800, 8), std::string("\x08\x00\x01\x02\x03\x00\x00\x04", 8));
    EXPECT_EQ(BigEndian(info, 0x200, 4), 0x18000100u);
    const std::size_t gifRecord = BigEndian(info, 0x200 + 4 * 8, 2);
    // The 88h record follows the eight bytes of 80h although the project names 90h first: records
    // are laid out by code, not by line.
    EXPECT_EQ(gifRecord, 0x1808u);
    const std::size_t ptRecord = BigEndian(info, 0x200 + 4 * 0x10, 2);
    // PT0 becomes the first and last picture of set 0, 00 02 and 00 0D, and 0x0102 is split into
    // 01 02.
    EXPECT_EQ(info.substr(ptRecord, 9), std::string("\x00\x02\x00\x0D\x01\x02\x00\x03\x04", 9));
    const std::size_t e1Record = BigEndian(info, 0x200 + 4 * 0x61, 2);
    EXPECT_EQ(info.substr(e1Record, 9), std::string("\x00\x01\x00\x02\x00\x03\x00\x00\x04", 9));
    // No line uses 84h, so its entry is untouched.
    EXPECT_EQ(BigEndian(info, 0x200 + 4 * 4, 4), 0xFFFFFFFFu);

    // The listing: one line for each table entry, in gather order.
    std::vector<std::string> lines;
    // Only text closed by a CRLF counts as a line, so a last line without one would be missing
    // from the count.
    for (std::size_t from = 0, end; (end = listing.find("\r\n", from)) != std::string::npos;
         from = end + 2)
        lines.push_back(listing.substr(from, end - from));
    // 16 pictures, one font, one sound and one cursor.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "{4,2,0x00020000,0x00000010},///pics/p.png---Picture No.0");
    EXPECT_EQ(lines[1], "{3,3,0x00020010,0x00000012},///pics/p.png---Picture No.1");
    // The third picture starts at 0x20022, 34 bytes after the first. Only pictures from a Picture
    // bin carry the "Picture No." note.
    EXPECT_EQ(lines[2], "{2,2,0x00020022,0x00000008},///pics/p.png");
    char font[64];
    // Takes the address from the info image, so the listing and the table are held to the same
    // value.
    std::snprintf(font, sizeof font, "{16,0x%08X,0x00000040},//Font_C1_16.bin",
                  BigEndian(info, 0x160A, 4));
    EXPECT_EQ(lines[16], font);
    EXPECT_EQ(lines[17].substr(0, 3), "{0,");
    // The last 26 characters hold the size, 0x100 for 256 bytes, and the bin name. The address
    // before them is left out of the comparison.
    EXPECT_EQ(lines[18].substr(lines[18].size() - 26), "0x00000100},//Cursor-0.bin");

    // The next build opens its first dialog in the folder written to.
    MakeBin("Info.bin", "Flash2");
    // Each complete build opens two dialogs, so the second from the end is the first one of this
    // build.
    EXPECT_EQ(user_.Dialogs().at(user_.Dialogs().size() - 2).InitialDir,
              platform::Utf8ToUnicode(out_.string() + "/"));
    // The name already ends in .bin and gets no second ending, while the listing adds .txt to the
    // whole name.
    EXPECT_TRUE(std::filesystem::exists(out_ / "Info.bin.txt"));
    EXPECT_EQ(ReadAll(out_ / "Flash2.bin"), ReadAll(out_ / "Info.bin") + flash.substr(0x20000));
}

TEST_F(MakeBinTest, TwoPictureBinsFollowTheListOrder) {
    bins["Picture-A.bin"] = AddPictureBin("Picture-A.bin", {{2, 1}});
    bins["Picture-B.bin"] = AddPictureBin("Picture-B.bin", {{3, 1}});
    WriteAll(bins_ / "project.ini", ProjectText({}));
    InputBinFiles();
    // Replaces the order found in the folder with one that sorting by name would not give.
    form_->ListBox1->Items().Assign({u"Picture-B.bin", u"Picture-A.bin"});
    MakeBin();
    ReadOutputs();
    EXPECT_EQ(flash.substr(0x20000), bins["Picture-B.bin"] + bins["Picture-A.bin"]);
    // The 3 by 1 picture of B takes six bytes, so A starts at 0x20006.
    EXPECT_EQ(BigEndian(info, 0x602 + 12 + 4, 4), 0x20006u);
}

TEST_F(MakeBinTest, WithoutThe128KBoxTheImageIs0x3000Bytes) {
    bins["Picture-.bin"] = AddPictureBin("Picture-.bin", {{2, 1}, {1, 1}});
    WriteAll(bins_ / "project.ini", ProjectText({"80h#00:1,2,3"}));
    InputBinFiles();
    // The box decides the image size and with it the address of the first bin, so both must change
    // together.
    form_->CheckBoxNFBIN->SetChecked(false);
    MakeBin();
    EXPECT_EQ(user_.Messages(), Texts{u"OK"});
    ReadOutputs();
    EXPECT_EQ(info.size(), 0x3000u);
    EXPECT_EQ(flash, info + bins["Picture-.bin"]);
    // The first picture has 2 * 1 * 2 = 4 bytes, which puts the second at 0x3000 + 4.
    EXPECT_EQ(BigEndian(info, 0x602 + 12 + 4, 4), 0x3004u);
}

TEST_F(MakeBinTest, PreconditionsAndStops) {
    // With no bins and only three project lines both checks fail, and a single click reports both
    // rather than stopping at the first.
    form_->ListBox2->Items().Assign({u"a", u"b", u"c"});
    form_->Button1->Click();
    EXPECT_EQ(user_.Messages(),
              (Texts{u"There aren't any picture data!", u"There aren't any info data!"}));
    EXPECT_TRUE(user_.Dialogs().empty());
}

struct BadInputCase {
    const char* what;
    std::function<void(MakeBinTest&)> spoil;
    Texts messages;
    bool exceptionBox;
};

TEST_F(MakeBinTest, BadInputStopsBeforeAnyFileIsWritten) {
    FillFolder();
    const std::string project = ReadAll(bins_ / "project.ini");
    const std::string list = ReadAll(bins_ / "Picture--Addr.txt");
    // Works on a copy and changes the first match only. If the text is not found, replace throws,
    // so a case cannot pass with its input unspoiled.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // Each case holds both files in full, with one of them spoiled. Unreadable numbers end in the
    // exception box, while a missing or misplaced key and an empty address list end in a plain
    // message. The last line has 7 + 1016 = 1023 characters, the most that is read of a line, so
    // nothing is cut from it.
    const struct {
        const char* what;
        std::string projectFile;
        std::string addrList;
        Texts messages;
        bool exceptionBox;
    } cases[] = {
        {"a stray comma in an AddrList line",
         project,
         replace(list, "{4, 2,", "{4,, 2,"),
         {},
         true},
        {"a token of 1000 digits",
         project,
         replace(list, "{4,", "{" + std::string(1000, '4') + ","),
         {},
         true},
        {"an empty AddrList",
         project,
         "",
         {platform::Utf8ToUnicode("Open " + bins_.string() + "/Picture--Addr.txt fail!")},
         false},
        {"a missing key", replace(project, "VSPW: 1\n", ""), list, {u"Module info error!"}, false},
        {"keys out of order",
         replace(replace(project, "XSIZE: 800\n", ""), "YSIZE: 480\n", "YSIZE: 480\nXSIZE: 800\n"),
         list,
         {u"Module info error!"},
         false},
        {"a decimal value without digit",
         replace(project, "YSIZE: 480", "YSIZE: none"),
         list,
         {},
         true},
        {"a command number that cannot be read",
         replace(project, "E1h#00:1,2,3,4", "E1h#00:1,,3"),
         list,
         {},
         true},
        {"a command line of 1023 characters",
         replace(project, "E1h#00:1,2,3,4", "E1h#00:" + std::string(1016, '9')),
         list,
         {},
         true},
    };
    for (const auto& c : cases) {
        WriteAll(bins_ / "project.ini", c.projectFile);
        WriteAll(bins_ / "Picture--Addr.txt", c.addrList);
        // Loads the folder again, since the project file was just replaced.
        InputBinFiles();
        user_.ClearRecords();
        // No dialog answer is scripted, because the build has to stop before it asks for a name.
        form_->Button1->Click();
        EXPECT_EQ(user_.Messages(), c.messages) << c.what;
        EXPECT_EQ(user_.Exceptions().empty(), !c.exceptionBox) << c.what;
        EXPECT_TRUE(user_.Dialogs().empty()) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(out_)) << c.what;
    }
}

TEST_F(MakeBinTest, AnAddrListLineOf2000CharactersIsCutAndGivesNoPicture) {
    FillFolder();
    const std::string list = ReadAll(bins_ / "Picture--Addr.txt");
    // Only the first line is replaced; everything after its line break stays as it was.
    WriteAll(bins_ / "Picture--Addr.txt", "{" + std::string(2000, '4') + ", 2, 0x0, 0x10}\r\n" +
                                              list.substr(list.find('\n') + 1));
    InputBinFiles();
    MakeBin();
    EXPECT_EQ(user_.Messages(), Texts{u"OK"});
    ReadOutputs();
    EXPECT_EQ(BigEndian(info, 0x600, 2), 15u);
    // The 3 by 3 picture is now entry 0 but keeps the address 0x20010, because the 16 bytes of the
    // lost picture are still in the bin.
    EXPECT_EQ(BigEndian(info, 0x602 + 4, 4), 0x20010u);
}

TEST_F(MakeBinTest, ABinThatVanishedAddsNoByte) {
    FillFolder();
    InputBinFiles();
    // Removed after loading, so the list still names a bin that is no longer there.
    std::filesystem::remove(bins_ / "Number-0.bin");
    MakeBin();
    EXPECT_EQ(user_.Messages(), Texts{u"OK"});
    ReadOutputs();
    // Created empty by the flash image writer, as the bin list still names it.
    EXPECT_EQ(std::filesystem::file_size(bins_ / "Number-0.bin"), 0u);
    // Two pictures and two GIF frames remain; the twelve of the Number set are gone.
    EXPECT_EQ(BigEndian(info, 0x600, 2), 4u);
    // Entry 2 is now the first GIF frame, 5 * 1 * 2 = 10 bytes. Its address must not count the
    // bytes of the missing bin.
    const std::uint32_t gif = BigEndian(info, 0x602 + 12 * 2 + 4, 4);
    EXPECT_EQ(At(gif, BigEndian(info, 0x602 + 12 * 2 + 8, 4)), bins["Gif-0.bin"].substr(0, 10));
    EXPECT_EQ(At(BigEndian(info, 0x1780, 4), 256), bins["Cursor-0.bin"]);
}

TEST_F(MakeBinTest, ABinLockedByAnotherHolderStopsTheFlashImage) {
    FillFolder();
    InputBinFiles();
    // The lock comes after the tables were built, while the flash image is
    // being written.
    int locked = -1;
    // The builder calls this hook while it works, and the test uses it to step in between two
    // stages. The descriptor also serves as a flag, so the lock is taken once.
    form_->Pause = [&](int) {
        if (locked < 0) {
            // A flock belongs to the open file and not to the process, so this one can hold off
            // the builder although both run in the same process.
            locked = ::open((bins_ / "Wav-0.bin").c_str(), O_RDWR);
            ::flock(locked, LOCK_EX);
        }
    };
    MakeBin();
    ::close(locked);
    EXPECT_EQ(user_.Messages(),
              Texts{platform::Utf8ToUnicode("Can't open " + bins_.string() + "/Wav-0.bin")});
    ReadOutputs();
    EXPECT_EQ(info.size(), 0x20000u);
    // The flash image ends with the last bin before the locked one, and the info image is already
    // complete.
    EXPECT_EQ(flash, info + bins["Picture-.bin"] + bins["Number-0.bin"] + bins["Gif-0.bin"] +
                         bins["Font_C1_16.bin"]);
}

TEST_F(MakeBinTest, ABinThatChangesDuringTheBuildIsNotAppendedAtAFalseAddress) {
    FillFolder();
    InputBinFiles();
    bool grown = false;
    // The first call makes the bin four bytes longer than the size its table entries were built
    // from. Appending it would move every later bin four bytes past its address.
    form_->Pause = [&](int) {
        if (!grown) WriteAll(bins_ / "Picture-.bin", bins["Picture-.bin"] + "more");
        grown = true;
    };
    MakeBin();
    // The message takes the place of the final OK.
    EXPECT_EQ(user_.Messages(),
              Texts{platform::Utf8ToUnicode(
                  "The bin file changed during Make Bin: " + bins_.string() + "/Picture-.bin")});
}

TEST_F(MakeBinTest, DialogsCancelledOrWithoutName) {
    FillFolder();
    InputBinFiles();
    // Cancelling the first dialog leaves the folder empty.
    user_.AnswerCancel();
    form_->Button1->Click();
    EXPECT_TRUE(std::filesystem::is_empty(out_));

    user_.AnswerFile(platform::Utf8ToUnicode((out_ / "UserInfo").string()));
    // The second dialog comes after the info image and listing are written, so cancelling it keeps
    // those two and leaves out only the flash image.
    user_.AnswerCancel();
    form_->Button1->Click();
    EXPECT_TRUE(std::filesystem::exists(out_ / "UserInfo.bin"));
    EXPECT_TRUE(std::filesystem::exists(out_ / "UserInfo.txt"));
    EXPECT_FALSE(std::filesystem::exists(out_ / "Pixmodo_Flash.bin"));
    EXPECT_TRUE(user_.Messages().empty());

    // An empty name is refused with a message, unlike a cancelled dialog, which ends the build
    // silently.
    user_.AnswerFile(u"");
    form_->Button1->Click();
    // The folder "none" does not exist, so the name is accepted but the file cannot be created.
    user_.AnswerFile(platform::Utf8ToUnicode((root_ / "none/UserInfo").string()));
    form_->Button1->Click();
    EXPECT_EQ(user_.Messages(), (Texts{u"Error file's name", u"open Creat file error!\n"}));
}

TEST_F(MakeBinTest, OverfullTablesStayInsideTheirRegions) {
    // 17 Number bins, 15 sounds and 17 cursors: the bins past a table's end
    // get no entry but keep their place in the flash image, so every address
    // after them still holds.
    std::vector<std::pair<int, int>> twelve(12, {1, 1});
    for (int i = 0; i < 17; ++i) AddPictureBin("Number-" + std::to_string(i) + ".bin", twelve);
    const std::string font = AddPlainBin("Font_C2_16.bin", 40);
    for (int i = 0; i < 15; ++i) AddPlainBin("Wav-" + std::to_string(i) + ".bin", 3);
    for (int i = 0; i < 17; ++i) AddPlainBin("Cursor-" + std::to_string(i) + ".bin", 256);
    WriteAll(bins_ / "project.ini", ProjectText({}));
    InputBinFiles();
    MakeBin();
    // The number in each message is the highest index that fits, so 16 Number sets, 15 sounds
    // counted from 0 to 14 would not match the sound table; its 14 entries are checked below.
    EXPECT_EQ(user_.Messages(), (Texts{u"Number is over than 15", u"Wav is over than 14",
                                       u"Cursor is over than 16", u"OK"}));
    ReadOutputs();
    // All 17 Number bins, 15 sounds and 17 cursors are counted, including those without an entry.
    EXPECT_EQ(flash.size(), 0x20000u + 17 * 24 + 40 + 15 * 3 + 17 * 256);
    EXPECT_EQ(BigEndian(info, 0x600, 2), 16u * 12);
    // The font lies behind all 17 Number bins, at 0x20000 + 17 * 24 = 0x20198. Leaving out the bin
    // without entries would move it by 24 bytes.
    EXPECT_EQ(At(BigEndian(info, 0x1600 + 18 + 1, 4), 40), font);
    // Fourteen sound entries of nine bytes end at 0x177E. A fifteenth would run into the cursor
    // table at 0x1780.
    EXPECT_EQ(BigEndian(info, 0x177E, 2), 0xFFFFu);
    // Sixteen cursor entries of eight bytes end exactly at 0x1800, where the command records
    // begin, so a seventeenth would overwrite them.
    EXPECT_EQ(BigEndian(info, 0x1800, 4), 0xFFFFFFFFu);
    // Whatever order the folder gave, each of the 16 cursor entries names
    // the bytes of a cursor bin at its address.
    int cursorsFound = 0;
    for (int i = 0; i < 16; ++i) {
        const std::string bytes = At(BigEndian(info, 0x1780 + 8 * i, 4), 256);
        for (int c = 0; c <= 16; ++c)
            if (bytes == ReadAll(bins_ / ("Cursor-" + std::to_string(c) + ".bin"))) ++cursorsFound;
    }
    EXPECT_EQ(cursorsFound, 16);
}

TEST_F(MakeBinTest, CommandRecordsThatWouldReachTheSecondPictureTableStopTheBuild) {
    // One picture more than the 341 that fit in the first table, so the last entry goes to 0x7000.
    AddPictureBin("Picture-.bin", std::vector<std::pair<int, int>>(342, {1, 1}));
    std::string record = "9Ah#00:";
    for (int i = 0; i < 199; ++i) record += "1,";
    record += "1";
    // 120 lines of 200 numbers make 24000, more than the 22528 bytes between 0x1800 and 0x7000.
    WriteAll(bins_ / "project.ini", ProjectText(std::vector<std::string>(120, record)));
    InputBinFiles();
    user_.ClearRecords();
    form_->Button1->Click();
    EXPECT_EQ(user_.Exceptions().size(), 1u);
    EXPECT_TRUE(user_.Dialogs().empty());
    EXPECT_TRUE(std::filesystem::is_empty(out_));
    // Picture 341 at 0x7000 is still its own entry.
    const auto& image = form_->InfoImage;
    EXPECT_EQ(image[0x7000], 0);
    EXPECT_EQ(image[0x7001], 1);
    // The 341 pictures before it take two bytes each, which gives 0x20000 + 682 = 0x202AA.
    EXPECT_EQ((image[0x7004] << 24) | (image[0x7005] << 16) | (image[0x7006] << 8) | image[0x7007],
              0x20000 + 341 * 2);
}

TEST_F(MakeBinTest, AnOutputNameThatMeetsAnotherOutputOrAnInputIsRefused) {
    FillFolder();
    InputBinFiles();
    const std::string bin = bins_.string() + "/";
    const std::string out = out_.string() + "/";
    // The link points to a file that does not exist yet. It meets the info image only once that is
    // written, and comparing the two names would not show it.
    fs::create_symlink(out + "UserInfo.bin", out + "Flash-link.bin");
    const struct {
        const char* what;
        std::string infoName, flashName;
        // Whether the image and listing are written before the refusal.
        bool infoWritten;
    } cases[] = {
        {"image and listing one file", out + "Info.bin.txt", "", false},
        {"image over a listed bin", bin + "Picture-", "", false},
        {"image over the bootloader", bin + "Bootloader", "", false},
        {"listing over an address list", bin + "Number-0-Addr.txt", "", false},
        {"flash image over the image", out + "UserInfo", out + "UserInfo", true},
        {"flash image over the listing", out + "UserInfo.bin", out + "UserInfo.bin.txt", true},
        {"flash image over a listed bin", out + "UserInfo", bin + "Wav-0", true},
        {"flash image through a link to the image", out + "UserInfo", out + "Flash-link", true},
    };
    // Taken before the first case, so damage done by any case shows in the comparison.
    const std::string folderBefore =
        ReadAll(bins_ / "Picture-.bin") + ReadAll(bins_ / "Wav-0.bin") +
        ReadAll(bins_ / "Bootloader.bin") + ReadAll(bins_ / "Number-0-Addr.txt");
    for (const auto& c : cases) {
        // Clears the outputs of the case before, so that the checks on existing files speak for
        // this case alone. Removing a missing file is no error here.
        fs::remove(out_ / "UserInfo.bin");
        fs::remove(out_ / "UserInfo.txt");
        fs::remove(out_ / "UserInfo.bin.txt");
        user_.ClearRecords();
        user_.AnswerFile(platform::Utf8ToUnicode(c.infoName));
        // The second name is queued only where the second dialog is reached.
        if (c.infoWritten) user_.AnswerFile(platform::Utf8ToUnicode(c.flashName));
        form_->Button1->Click();
        EXPECT_EQ(user_.Messages(), Texts{u"Error file's name"}) << c.what;
        // An answer left over would mean that the build stopped before the dialog it was meant
        // for.
        EXPECT_EQ(user_.PendingAnswers(), 0u) << c.what;
        EXPECT_EQ(fs::exists(out_ / "UserInfo.bin"), c.infoWritten) << c.what;
        if (c.infoWritten) {
            // A refused flash image must leave the finished info image at its full size.
            EXPECT_EQ(fs::file_size(out_ / "UserInfo.bin"), 0x20000u) << c.what;
        }
        EXPECT_FALSE(fs::exists(out_ / "Info.bin.txt")) << c.what;
        EXPECT_EQ(ReadAll(bins_ / "Picture-.bin") + ReadAll(bins_ / "Wav-0.bin") +
                      ReadAll(bins_ / "Bootloader.bin") + ReadAll(bins_ / "Number-0-Addr.txt"),
                  folderBefore)
            << c.what;
        // The name "Picture-" would also give a listing beside the bin, so the refusal has to come
        // before either file is opened.
        EXPECT_FALSE(fs::exists(bins_ / "Picture-.txt")) << c.what;
    }
}

TEST_F(MakeBinTest, ABinEndingBeyond4GiBStopsTheBuildBeforeAnyFileIsWritten) {
    // Sparse bins: their sizes are real, their bytes are never written.
    const struct {
        const char* what;
        // In 32 bits 0x100000010 would shrink to 16. In the last case the sound ends at 0x20000 +
        // 0xFFFD0000 = 0xFFFF0000, and the cursor's 0x10001 bytes lead to 0x100000001, although
        // each size fits in 32 bits by itself.
        std::vector<std::pair<std::string, std::int64_t>> bins;
        std::string stopsAt;
    } cases[] = {
        {"a picture bin whose size has no 32-bit field",
         {{"Picture-.bin", 0x100000010}},
         "Picture-.bin"},
        {"a font bin whose size has no 32-bit field",
         {{"Font_C1_16.bin", 0x100000010}},
         "Font_C1_16.bin"},
        {"a cursor bin whose end passes the last 32-bit address",
         {{"Wav-0.bin", 0xFFFD0000}, {"Cursor-0.bin", 0x10001}},
         "Cursor-0.bin"},
    };
    for (const auto& c : cases) {
        // Starts from an empty folder, so the large bins of one case do not count in the next.
        fs::remove_all(bins_);
        fs::create_directories(bins_);
        WriteAll(bins_ / "project.ini", ProjectText({}));
        for (const auto& [name, size] : c.bins) {
            const int fd = ::open((bins_ / name).c_str(), O_RDWR | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, size), 0);
            ::close(fd);
        }
        InputBinFiles();
        user_.ClearRecords();
        form_->Button1->Click();
        // The picture bin has no address list here, yet only its size is reported, so the size is
        // checked before the list is needed.
        EXPECT_EQ(user_.Messages(),
                  Texts{platform::Utf8ToUnicode("The flash image is too large: " + bins_.string() +
                                                "/" + c.stopsAt)})
            << c.what;
        EXPECT_TRUE(user_.Dialogs().empty()) << c.what;
        EXPECT_TRUE(fs::is_empty(out_)) << c.what;
    }
}

TEST_F(MakeBinTest, PortscopeStartsTheTerminalByItsName) {
    const fs::path tools = root_ / "tools";
    fs::create_directories(tools);
    WriteAll(tools / "Portscope_V1.6",
             "#!/bin/sh\ntouch \"" + (root_ / "started").string() + "\"\n");
    // The script needs the execute right to be started as a program.
    fs::permissions(tools / "Portscope_V1.6", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Puts the folder of the script first in PATH, since the button starts the program by name and
    // not by a full path.
    setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
    form_->BtnPortscope->Click();
    // The program runs as a separate process, so the test waits for the file it creates instead of
    // checking at once.
    EXPECT_TRUE(user_.RunUntil([&] { return fs::exists(root_ / "started"); }, 5000));
    setenv("PATH", path.c_str(), 1);
    // Without the program nothing is started and nothing is reported.
    form_->BtnPortscope->Click();
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(MakeBinTest, KeyNumSetsOfAnEarlierBuildAreNotCarriedOver) {
    FillFolder();
    AddPictureBin("KeyNum-0.bin", {{2, 2}, {2, 2}});
    InputBinFiles();
    MakeBin();
    ASSERT_EQ(form_->Sets.KeyNumSetCount, 1);
    // The set begins after two pictures and twelve Number pictures, so KeyNum pictures come before
    // the GIF frames.
    EXPECT_EQ(form_->Sets.KeyNumSetTable[0].First, 14);
    // The KeyNum list now gives no second entry: its set is empty, not 14.
    WriteAll(AddrListPath(bins_.string() + "/", "KeyNum-0.bin"), "{2, 2, 0x0, 0x8}\r\n");
    // Builds again in the same window without loading the folder, so the sets of the first build
    // are still in memory and the changed address list is read by the build itself.
    MakeBin();
    EXPECT_EQ(form_->Sets.KeyNumSetTable[0].First, 0);
}

}  // namespace
}  // namespace pixmodo::testing
