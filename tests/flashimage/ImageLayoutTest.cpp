/*
 * Checks how bins are given flash addresses and how the tables that point to them are written into
 * the image. Flash addresses start right after the image, at its size, and grow by the size of
 * each bin. The fixture supplies sizes and address lists from maps in memory, so no file is
 * touched. The gather steps share PictureCount and FlashAddress: pictures, numbers, colour
 * numbers, key numbers and gifs come first, then fonts, wavs and cursors, each going on where the
 * one before stopped. A change of that order moves the expected addresses.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tool/flashimage/ImageLayout.h"

namespace pixmodo {
namespace {

// Reads up to four bytes, high byte first: 0x00 0x02 0x00 0x10 gives 0x20010. at() makes an offset
// past the image throw instead of reading foreign memory.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& image, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | image.at(at + i);
    return value;
}

// An AddrList of `count` pictures of 4 x 2 pixels, 16 bytes each.
std::string PictureList(int count, const std::string& eol = "\r\n") {
    std::string text;
    char line[80];
    for (int i = 0; i < count; ++i) {
        // Addresses in a list count from the start of its bin: picture 3 is at 0x00000030. The
        // layout adds the bin's flash address.
        std::snprintf(line, sizeof line, "{4, 2, 0x%08X, 0x00000010},//p%d.png", 16 * i, i);
        text += line + eol;
    }
    return text;
}

// Bins in a folder held in memory; a bin is given by its size and list.
class LayoutTest : public ::testing::Test {
  protected:
    // The order of the calls is the order in Bins. Without a list no list file exists and reading
    // it gives nullopt; a size of -1 looks the same as a missing bin.
    void AddBin(const std::string& name, std::int64_t size, const std::string& list = {}) {
        sizes_["/bins/" + name] = size;
        if (!list.empty()) files_[AddrListPath("/bins/", name)] = list;
        layout_.Bins.push_back(name);
    }
    // Sets the contents only. The name is not added to Bins and the size from AddBin stays as it
    // was.
    void AddFile(const std::string& name, const std::string& bytes) {
        files_["/bins/" + name] = bytes;
    }

    // Runs the five picture kinds in flash order and stops at the first non-zero result, so a
    // failure in one kind keeps the later ones from running.
    std::int32_t GatherAllPictures() {
        for (auto gather :
             {&ImageLayout::GatherPictures, &ImageLayout::GatherNumbers,
              &ImageLayout::GatherColorNums, &ImageLayout::GatherKeyNums, &ImageLayout::GatherGifs})
            if (std::int32_t result = (layout_.*gather)(); result != 0) return result;
        return 0;
    }

    LayoutFiles Files() {
        // Both callbacks look into the maps when they are called, not when layout_ is built, so a
        // test can add, change or break files later.
        return {[this](const platform::AnsiString& path) -> std::int64_t {
                    auto it = sizes_.find(path);
                    return it == sizes_.end() ? -1 : it->second;
                },
                [this](const platform::AnsiString& path) -> std::optional<std::string> {
                    // Stands for a file that exists but fails while being read, as opposed to the
                    // nullopt for a missing one.
                    if (path == unreadable_) throw platform::Exception(u"read failed");
                    auto it = files_.find(path);
                    if (it == files_.end()) return std::nullopt;
                    return it->second;
                }};
    }

    // Exactly the image: a write past its end is caught by the sanitizer.
    std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(0x20000, 0xFF);
    SetTables sets_;
    std::vector<std::string> messages_;
    std::map<std::string, std::int64_t> sizes_;
    std::map<std::string, std::string> files_;
    std::string unreadable_;
    // Must stay below image_ and sets_: members are built in the order they are declared, and the
    // layout is handed both. It writes into them, which is how the tests see its results.
    ImageLayout layout_{image_, sets_, Files(),
                        [this](const platform::AnsiString& text) { messages_.push_back(text); }};

    // The closing slash is needed because paths are made by plain joining, as in the keys of
    // sizes_.
    void SetUp() override { layout_.BinFolder = "/bins/"; }
};

// A line needs "{" as its first character and four numbers, the last one closed by a comma or
// brace; "{1,2,3,4" lacks that and is invalid. Rest is what follows the closing character.
// Hexadecimal values keep 32 bits, so 0xFFFFFFFF reads as -1, and the nine-digit 0x123456789 reads
// as 0.
TEST(AddrLine, Parsing) {
    const struct {
        const char* line;
        bool valid;
        std::int32_t w, h, address, size;
        const char* rest;
    } cases[] = {
        {"{320, 240, 0x00000000, 0x00025800},//C:/pics/a.png", true, 320, 240, 0, 0x25800,
         ",//C:/pics/a.png"},
        {"{320, 240, 0x0, 0x10}", true, 320, 240, 0, 0x10, ""},
        {"{1,2,0Xab,0xAB}x,9}", true, 1, 2, 0xAB, 0xAB, "x,9}"},
        {"{1,2,3,4,", true, 1, 2, 3, 4, ""},
        {"{70000,2,0xFFFFFFFF,0x123456789}", true, 70000, 2, -1, 0, ""},
        {" {1,2,3,4}", false, 0, 0, 0, 0, ""},
        {"//0", false, 0, 0, 0, 0, ""},
        {"{1,2,3}", false, 0, 0, 0, 0, ""},
        {"{1,2,3,4", false, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const AddrEntry e = ParseAddrLine(c.line);
        EXPECT_EQ(e.Valid, c.valid) << c.line;
        // For an invalid line only the empty Rest is promised; the numbers are not checked.
        if (!c.valid) {
            EXPECT_EQ(e.Rest, "") << c.line;
            continue;
        }
        EXPECT_EQ(e.Width, c.w) << c.line;
        EXPECT_EQ(e.Height, c.h) << c.line;
        EXPECT_EQ(e.Address, c.address) << c.line;
        EXPECT_EQ(e.Size, c.size) << c.line;
        EXPECT_EQ(e.Rest, c.rest) << c.line;
    }
}

// These lines have enough commas but a token that is no number, so they raise instead of coming
// back invalid. In "{1,2,3},//a,b" the commas after the brace complete the count, which is why it
// differs from "{1,2,3}" above.
TEST(AddrLine, BadTokensRaiseTheConversionError) {
    const std::string longDecimal = "{" + std::string(2000, '9') + ",1,2,3}";
    for (const std::string& line : {std::string("{1,,3,4}"), std::string("{A,2,3,4}"),
                                    std::string("{1,2,3},//a,b"), longDecimal})
        EXPECT_THROW(ParseAddrLine(line), platform::EConvertError) << line.substr(0, 20);
    // A long hexadecimal token reads as 0, as the number reader says.
    const AddrEntry e =
        ParseAddrLine("{0x" + std::string(2000, 'F') + ",1,2,3}" + std::string(3000, 'r'));
    EXPECT_TRUE(e.Valid);
    EXPECT_EQ(e.Width, 0);
    EXPECT_EQ(e.Rest.size(), 3000u);
}

// Empty lines and carriage returns are dropped, a tab becomes four spaces, and control characters
// and bytes from 0x80 up vanish. A line is cut after 1024 input bytes and the rest is lost. A tab
// counts as one of them: 1023 letters and a tab give 1027 characters, and the "b" behind them is
// cut.
TEST(AddrList, LineRules) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"//0\n\r\n{x}\n\r\n", {"//0", "{x}"}},
        {"a\n\nb", {"a", "b"}},
        {"a\tb\x01\x80\xff"
         "c\n",
         {"a    bc"}},
        {std::string(1500, 'a'), {std::string(1024, 'a')}},
        {std::string(1023, 'a') + "\tb", {std::string(1023, 'a') + "    "}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitAddrList(c.bytes), c.lines) << c.bytes.substr(0, 20);
    EXPECT_EQ(AddrListPath("/b/", "Picture-.bin"), "/b/Picture--Addr.txt");
    // Both ".bin" endings go before "-Addr.txt" is added.
    EXPECT_EQ(AddrListPath("/b/", "Gif-1.bin.bin"), "/b/Gif-1-Addr.txt");
}

TEST(FontBinNames, SlotAndNumber) {
    const struct {
        const char* name;
        int slot, number;
    } cases[] = {
        {"Font_C1_16.bin", 1, 16},     {"Font_C3_08.bin", 3, 8},  {"Font_C4_16.bin", 0, 16},
        {"Font_D0_24.bin", 4, 24},     {"Font_D3_32.bin", 7, 32}, {"Font_D9_12.bin", 4, 12},
        {"Font_X.bin", 0, 255},        {"Font_c1_16.bin", 0, 16}, {"Font_C1_xy.bin", 1, 0},
        {"Font_GB2312_16.bin", 0, 31},
    };
    for (const auto& c : cases) {
        const FontBinInfo info = FontBinName(c.name);
        EXPECT_EQ(info.Slot, c.slot) << c.name;
        EXPECT_EQ(info.NameNumber, c.number) << c.name;
    }
}

TEST(BinKinds, WordAtTheStartDecides) {
    EXPECT_EQ(BinKind("Picture-1.bin"), kPicture);
    EXPECT_EQ(BinKind("picture-1.bin"), -1);
    EXPECT_EQ(BinKind("ColorNum-1.bin"), kColorNum);
    EXPECT_EQ(BinKind("Cursor-.bin"), kCursor);
    EXPECT_EQ(BinKind("Bootloader.bin"), -1);
    EXPECT_TRUE(IsBootloaderName("Bootloader.bin"));
    // 341 entries of 12 bytes fit from 0x602 to 0x15FE, and the table goes on at 0x7000: (0x20000
    // - 0x7000) / 12 = 8533, together 8874. An image of 0x3000 bytes ends before the second part.
    EXPECT_EQ(MaxPictures(0x20000), 8874);
    EXPECT_EQ(MaxPictures(0x3000), 341);
}

TEST_F(LayoutTest, PicturesAndANumberSetTakeFlashAddresses) {
    // Added first on purpose: the kind, not the place in Bins, decides which bin comes first in
    // flash.
    AddBin("Number-0.bin", 192, PictureList(12));
    AddBin("Picture-.bin", 32, PictureList(2, "\n"));
    ASSERT_EQ(GatherAllPictures(), 0);

    EXPECT_EQ(layout_.PictureCount, 14);
    // An entry has 12 bytes: width and height with two each, then address and size with four each.
    EXPECT_EQ(BigEndian(image_, 0x602, 2), 4u);
    EXPECT_EQ(BigEndian(image_, 0x604, 2), 2u);
    EXPECT_EQ(BigEndian(image_, 0x606, 4), 0x20000u);
    EXPECT_EQ(BigEndian(image_, 0x60A, 4), 16u);
    EXPECT_EQ(BigEndian(image_, 0x60E + 4, 4), 0x20010u);
    // The Number bin comes after the Picture bin in the flash image.
    EXPECT_EQ(BigEndian(image_, 0x61A + 4, 4), 0x20020u);
    EXPECT_EQ(BigEndian(image_, 0x61A + 12 * 11 + 4, 4), 0x20020u + 16 * 11);
    EXPECT_EQ(sets_.NumberSetCount, 1);
    // The two pictures of the Picture bin hold numbers 0 and 1, so the twelve digits are 2 to 13.
    EXPECT_EQ(sets_.NumberSetTable[0].First, 2);
    EXPECT_EQ(sets_.NumberSetTable[0].Last, 13);
    EXPECT_EQ(layout_.FlashAddress, 0x20000 + 32 + 192);
    // The byte after entry 13 must still be untouched.
    EXPECT_EQ(image_[0x61A + 12 * 12], 0xFF);

    const std::string listing = layout_.ListingText;
    EXPECT_EQ(listing.substr(0, listing.find("\r\n") + 2),
              "{4,2,0x00020000,0x00000010},//p0.png---Picture No.0\r\n");
    // The listing repeats each list line with its flash address: the last digit is at 0x20020 + 11
    // * 16 = 0x200D0.
    EXPECT_NE(listing.find("\r\n{4,2,0x000200D0,0x00000010},//p11.png\r\n"), std::string::npos);
}

TEST_F(LayoutTest, PictureTableContinuesAt0x7000AndStopsWhenFull) {
    AddBin("Picture-a.bin", 16, PictureList(343));
    ASSERT_EQ(GatherAllPictures(), 0);
    EXPECT_EQ(BigEndian(image_, 0x602 + 12 * 340 + 4, 4), 0x20000u + 16 * 340);
    // Entry 340 ends at 0x15FE. The two bytes left before the font table at 0x1600 hold no entry.
    EXPECT_EQ(BigEndian(image_, 0x15FE, 2), 0xFFFFu);
    EXPECT_EQ(BigEndian(image_, 0x7000 + 4, 4), 0x20000u + 16 * 341);
    EXPECT_EQ(BigEndian(image_, 0x700C + 4, 4), 0x20000u + 16 * 342);

    // One more picture than the image holds: the build stops, the last entry
    // ends 4 bytes before the image end and nothing is written after it.
    AddBin("Picture-b.bin", 16, PictureList(8874 - 343 + 1));
    // The two lists hold 343 + 8532 = 8875 pictures, one too many. The last one stored is at
    // 0x7000 + 12 * 8532 = 0x1FFF0.
    EXPECT_EQ(GatherAllPictures(), 1);
    EXPECT_EQ(messages_.back(), "Picture number is over than 8874");
    EXPECT_EQ(layout_.PictureCount, 8874);
    EXPECT_EQ(BigEndian(image_, 0x1FFF0 + 2, 2), 2u);
    EXPECT_EQ(BigEndian(image_, 0x1FFFC, 4), 0xFFFFFFFFu);
}

TEST_F(LayoutTest, SmallImageHolds341Pictures) {
    AddBin("Picture-.bin", 16, PictureList(342));
    std::vector<std::uint8_t> small(0x3000, 0xFF);
    // A layout of its own over the small image; an empty message sink is accepted even though this
    // build stops with an error.
    ImageLayout layout(small, sets_, Files(), {});
    layout.Bins = layout_.Bins;
    layout.BinFolder = "/bins/";
    // ImageSize has to be set along with the vector, as it is also where the flash addresses
    // begin: the last entry points to 0x3000 + 16 * 340.
    layout.ImageSize = 0x3000;
    EXPECT_EQ(layout.GatherPictures(), 1);
    EXPECT_EQ(layout.PictureCount, 341);
    EXPECT_EQ(BigEndian(small, 0x15F2 + 4, 4), 0x3000u + 16 * 340);
}

TEST_F(LayoutTest, SetKindsPastTheirLimitStayInTheAddresses) {
    for (int i = 0; i < 17; ++i)
        AddBin("Number-" + std::to_string(i) + ".bin", 192, PictureList(12));
    AddBin("Font_C1_16.bin", 100);
    ASSERT_EQ(GatherAllPictures(), 0);
    layout_.GatherFonts();
    EXPECT_EQ(messages_, std::vector<std::string>{"Number is over than 15"});
    // Sets 0 to 15 are kept, and the surplus bin gives a message but no failure. 16 sets of 12
    // pictures make 192, so set 15 starts at 180.
    EXPECT_EQ(sets_.NumberSetCount, 16);
    EXPECT_EQ(sets_.NumberSetTable[15].First, 180);
    EXPECT_EQ(layout_.PictureCount, 192);
    // The 17th bin has no pictures but keeps its place in the flash image.
    EXPECT_EQ(layout_.CountedSize[16], 192);
    // Font entries have nine bytes: number, address, size. Slot 1 is at 0x1609, and its address of
    // 0x20CC0 counts all 17 number bins.
    EXPECT_EQ(BigEndian(image_, 0x1600 + 9 + 1, 4), 0x20000u + 17 * 192);
}

TEST_F(LayoutTest, ThirtyTwoGifBinsAreAllGathered) {
    for (int i = 0; i < 32; ++i)
        AddBin("Gif-" + std::to_string(i) + ".bin", 32, "//0\n\r\n" + PictureList(2));
    ASSERT_EQ(GatherAllPictures(), 0);
    // Here the message is a notice and gathering goes on, in contrast to the number sets. With two
    // pictures per bin, set 31 covers 62 and 63.
    EXPECT_EQ(messages_, std::vector<std::string>{"Gif number is over than 10"});
    EXPECT_EQ(sets_.GifCount, 32);
    EXPECT_EQ(sets_.GifTable[31].First, 62);
    EXPECT_EQ(sets_.GifTable[31].Last, 63);
}

TEST_F(LayoutTest, SetRulesOfNumberKeyAndGifLists) {
    AddBin("Number-3.bin", 48, PictureList(3));
    AddBin("Number-1.bin", 16, PictureList(1));
    AddBin("KeyNum-0.bin", 64, PictureList(4));
    AddBin("Gif-0.bin", 48,
           "//0\n\r\n" + PictureList(2, "\n\r\n") + "//1\n\r\n" + PictureList(1, "\n\r\n"));
    sets_.KeyNumSetTable[1] = {77, 78};
    ASSERT_EQ(GatherAllPictures(), 0);
    EXPECT_EQ(sets_.NumberSetCount, 2);
    EXPECT_EQ(sets_.NumberSetTable[0].First, 0);
    // A number set spans twelve pictures from its first, even though this list has three; key and
    // gif sets end at their last real picture.
    EXPECT_EQ(sets_.NumberSetTable[0].Last, 11);
    EXPECT_EQ(sets_.NumberSetTable[1].First, 0);  // one line: the set is left as it was
    EXPECT_EQ(sets_.NumberSetTable[1].Last, 0);
    EXPECT_EQ(sets_.KeyNumSetCount, 1);
    EXPECT_EQ(sets_.KeyNumSetTable[0].First, 4);
    EXPECT_EQ(sets_.KeyNumSetTable[0].Last, 7);
    EXPECT_EQ(sets_.GifCount, 1);
    EXPECT_EQ(sets_.GifTable[0].First, 8);
    // The "//0" and "//1" lines take no picture number, so three pictures give 8 to 10.
    EXPECT_EQ(sets_.GifTable[0].Last, 10);
    EXPECT_EQ(layout_.PictureCount, 11);
}

TEST_F(LayoutTest, FontsWavsAndCursors) {
    // Two bins for the same slot: the later entry replaces the earlier one, but both keep their
    // bytes in flash. The second therefore starts at 0x20000 + 10.
    AddBin("Font_C2_32.bin", 10);
    AddBin("Font_C2_24.bin", 20);
    AddBin("Font_X.bin", 5);
    for (int i = 0; i < 16; ++i) AddBin("Wav-" + std::to_string(i) + ".bin", i == 0 ? 0 : 2);
    for (int i = 0; i < 17; ++i) AddBin("Cursor-" + std::to_string(i) + ".bin", 256);
    ASSERT_EQ(GatherAllPictures(), 0);
    layout_.GatherFonts();
    layout_.GatherWavs();
    layout_.GatherCursors();

    EXPECT_EQ(image_[0x1600 + 18], 24);
    EXPECT_EQ(BigEndian(image_, 0x1600 + 19, 4), 0x2000Au);
    EXPECT_EQ(BigEndian(image_, 0x1600 + 23, 4), 20u);
    EXPECT_EQ(image_[0x1600], 255);
    EXPECT_EQ(BigEndian(image_, 0x1601, 4), 0x2001Eu);
    // No bin named slot 1, so its entry stays blank.
    EXPECT_EQ(image_[0x1600 + 9], 0xFF);

    // Wav 0 has no bytes: the first entry is the second bin's, number 0.
    EXPECT_EQ(image_[0x1700], 0);
    EXPECT_EQ(BigEndian(image_, 0x1701, 4), 0x20023u);
    // Entries 0 to 13 fill 14 * 9 = 126 bytes up to 0x177E. The last wav gets no entry, yet its
    // two bytes still push the cursors back.
    EXPECT_EQ(image_[0x1700 + 9 * 13], 13);
    EXPECT_EQ(BigEndian(image_, 0x177E, 2), 0xFFFFu);  // no 15th entry
    EXPECT_EQ(BigEndian(image_, 0x1780, 4), 0x20023u + 15 * 2);
    // Cursor entries have eight bytes, address and size, so 16 of them end exactly at 0x1800.
    EXPECT_EQ(BigEndian(image_, 0x1780 + 8 * 15, 4), 0x20023u + 15 * 2 + 15 * 256);
    EXPECT_EQ(image_[0x1800], 0xFF);  // no 17th cursor entry
    EXPECT_EQ(layout_.FlashAddress, 0x20000 + 35 + 30 + 17 * 256);
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"Wav is over than 14", "Cursor is over than 16"}));

    const std::string& listing = layout_.ListingText;
    EXPECT_EQ(listing.substr(0, listing.find("\r\n")),
              "{32,0x00020000,0x0000000A},//Font_C2_32.bin");
    EXPECT_NE(listing.find("\r\n{0,0x00020023,0x00000002},//Wav-1.bin\r\n"), std::string::npos);
    EXPECT_NE(listing.find("\r\n{0x00020041,0x00000100},//Cursor-0.bin\r\n"), std::string::npos);
}

TEST_F(LayoutTest, UnreadableListsAndVanishedBins) {
    // Bins of size -1 or 0 are passed over without a look at their lists, which do not exist here,
    // and without a message.
    AddBin("Picture-gone.bin", -1);
    AddBin("Picture-empty.bin", 0);
    AddBin("Picture-a.bin", 16, PictureList(1));
    ASSERT_EQ(GatherAllPictures(), 0);
    EXPECT_EQ(layout_.PictureCount, 1);
    EXPECT_EQ(BigEndian(image_, 0x606, 4), 0x20000u);
    EXPECT_EQ(layout_.FlashAddress, 0x20010);

    AddBin("Picture-nolist.bin", 16);
    EXPECT_EQ(GatherAllPictures(), 1);
    EXPECT_EQ(messages_, std::vector<std::string>{"Open /bins/Picture-nolist-Addr.txt fail!"});

    messages_.clear();
    // An empty list fails in the same way as a missing one.
    files_["/bins/Picture-nolist-Addr.txt"] = "";
    EXPECT_EQ(GatherAllPictures(), 1);
    EXPECT_EQ(messages_.size(), 1u);

    messages_.clear();
    // The exception from the reader does not escape; it adds "Open fail!" ahead of the usual
    // message.
    unreadable_ = "/bins/Picture-nolist-Addr.txt";
    EXPECT_EQ(GatherAllPictures(), 1);
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"Open fail!", "Open /bins/Picture-nolist-Addr.txt fail!"}));
}

TEST_F(LayoutTest, Bootloader) {
    // The result is -1 without any bins, 3 unless exactly one bootloader is listed, 2 when reading
    // fails, and otherwise 0.
    EXPECT_EQ(layout_.LoadBootloader(), -1);
    AddBin("Picture-.bin", 0);
    EXPECT_EQ(layout_.LoadBootloader(), 3);

    AddBin("Bootloader.bin", 512);
    AddFile("Bootloader.bin", std::string(512, 'B'));
    EXPECT_EQ(layout_.LoadBootloader(), 0);
    EXPECT_EQ(image_[511], 'B');

    std::fill(image_.begin(), image_.end(), 0xFF);
    // The limit of 512 is judged by the bytes read, since the recorded size is still 512. Too
    // large a file gives a message and leaves the image as it was.
    AddFile("Bootloader.bin", std::string(513, 'B'));
    EXPECT_EQ(layout_.LoadBootloader(), 0);
    EXPECT_EQ(image_[0], 0xFF);

    AddFile("Bootloader.bin", "ID");
    // Marks a byte behind the short file, to show that the rest of the area is reset to 0xFF.
    image_[5] = 0;
    EXPECT_EQ(layout_.LoadBootloader(), 0);
    EXPECT_EQ(image_[1], 'D');
    EXPECT_EQ(image_[5], 0xFF);

    unreadable_ = "/bins/Bootloader.bin";
    EXPECT_EQ(layout_.LoadBootloader(), 2);
    unreadable_.clear();
    AddBin("Bootloader2.bin", 3);
    EXPECT_EQ(layout_.LoadBootloader(), 3);
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"The bootloader files is too large!", "Open fail!",
                                        "There are too much bootloader files!"}));
}

}  // namespace
}  // namespace pixmodo
