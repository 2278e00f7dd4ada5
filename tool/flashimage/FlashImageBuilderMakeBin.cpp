// "Make Bin": checks the commands, reads the module settings, lays the bins
// into the image tables, compiles the commands, stamps the build time and
// writes the UserInfo image, its listing and the flash image.
#include <algorithm>

#include "platform/Files.h"
#include "tool/flashimage/BuilderFiles.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"
#include "tool/flashimage/PathRules.h"

namespace pixmodo {

namespace {

using platform::AnsiString;
using platform::AnsiToUnicode;

constexpr int kFilePause = 50;

std::span<const std::uint8_t> Bytes(const AnsiString& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The files of the bin folder that this build reads: the bins of a kind and
// the bootloader, and the address lists of the picture-like bins. An output
// of the same name would replace an input, and the flash image would take
// the new bytes for it.
std::vector<AnsiString> BuildInputs(const ImageLayout& layout) {
    std::vector<AnsiString> inputs;
    for (const AnsiString& name : layout.Bins) {
        const int kind = BinKind(name);
        if (kind < 0 && !IsBootloaderName(name)) continue;
        inputs.push_back(layout.BinFolder + name);
        if (kind >= kPicture && kind <= kGif)
            inputs.push_back(AddrListPath(layout.BinFolder, name));
    }
    return inputs;
}

}  // namespace

std::size_t TForm8::RecordsEnd() const {
    const auto size = static_cast<std::size_t>(ImageSize);
    if (PictureCount > kPicturesBelowCommands) return std::min(size, kPictureTableHighOffset);
    return size;
}

void TForm8::Button1Click() { MakeBin(); }

void TForm8::MakeBin() {
    bool missing = false;
    if (ListBox1->Items().Count() == 0) {
        ShowText("There aren't any picture data!");
        missing = true;
    }
    if (ListBox2->Items().Count() < 5) {
        ShowText("There aren't any info data!");
        missing = true;
    }
    if (missing) return;

    ImageSize = CheckBoxNFBIN->Checked() ? kLargeImageSize : kSmallImageSize;
    std::fill(InfoImage.begin(), InfoImage.begin() + ImageSize, std::uint8_t{0xFF});
    // Every set table starts empty, the KeyNum sets too: a set that this
    // build's lists do not fill must not keep a picture number of the build
    // before.
    Sets = SetTables{};
    PictureCount = 0;

    if (CheckCommandOrder() != 0) return;
    if (ReadModuleInfo() != 0) {
        ShowText("Module info error!");
        return;
    }

    Layout.Bins = BinListLines();
    Layout.BinFolder = BinFolder;
    Layout.ImageSize = ImageSize;
    Layout.LoadBootloader();
    for (auto gather :
         {&ImageLayout::GatherPictures, &ImageLayout::GatherNumbers, &ImageLayout::GatherColorNums,
          &ImageLayout::GatherKeyNums, &ImageLayout::GatherGifs})
        if ((Layout.*gather)() != 0) return;
    PictureCount = Layout.PictureCount;
    InfoImage[kPictureCountOffset] = static_cast<std::uint8_t>(PictureCount >> 8);
    InfoImage[kPictureCountOffset + 1] = static_cast<std::uint8_t>(PictureCount);
    // The limit messages of these tables do not stop the build; a bin that
    // would end beyond the 32-bit addresses does.
    for (auto gather :
         {&ImageLayout::GatherFonts, &ImageLayout::GatherWavs, &ImageLayout::GatherCursors})
        if ((Layout.*gather)() != 0) return;

    CompileCommands();
    WriteBuildTime(InfoImage, Clock());
    WriteOutputs();
}

bool TForm8::WriteOutputs() {
    const std::span<const std::uint8_t> image(InfoImage.data(),
                                              static_cast<std::size_t>(ImageSize));

    AnsiString name;
    if (!RunSaveDialog(u"UserInfo", AnsiToUnicode(OutFolder.empty() ? CurrentFolder() : OutFolder),
                       name))
        return false;
    if (name.empty()) {
        ShowText("Error file's name");
        return false;
    }
    const AnsiString infoPath = WithExtension(name, ".bin");
    const AnsiString listingPath = WithExtension(name, ".txt");
    // A name holding both ".bin" and ".txt" gives the image and the listing
    // one path; no output may take the place of another or of an input.
    const std::vector<AnsiString> inputs = BuildInputs(Layout);
    if (platform::SameFile(infoPath, listingPath) || platform::SameFileAsAny(infoPath, inputs) ||
        platform::SameFileAsAny(listingPath, inputs)) {
        ShowText("Error file's name");
        return false;
    }
    OutFolder = FolderOfPath(infoPath);
    for (const auto& [path, bytes] :
         {std::pair{infoPath, image}, std::pair{listingPath, Bytes(Layout.ListingText)}}) {
        switch (ReplaceFile(path, bytes)) {
            case WriteResult::kDone:
                break;
            case WriteResult::kCannotCreate:
                ShowText("open Creat file error!\n");
                return false;
            case WriteResult::kWriteFailed:
                ShowText("Fail to write " + path);
                return false;
        }
    }

    SaveDialog1.Filter = u"*.bin";
    if (!RunSaveDialog(u"Pixmodo_Flash", AnsiToUnicode(OutFolder), name)) return false;
    if (name.empty()) {
        ShowText("Error file's name");
        return false;
    }
    const AnsiString flashPath = WithExtension(name, ".bin");
    const AnsiString written[] = {infoPath, listingPath};
    if (platform::SameFileAsAny(flashPath, written) || platform::SameFileAsAny(flashPath, inputs)) {
        ShowText("Error file's name");
        return false;
    }
    OutputFile flash;
    platform::DeleteFile(flashPath);
    Pause(kFilePause);
    if (!flash.Create(flashPath)) {
        ShowText("Can't open " + flashPath);
        return false;
    }
    if (!flash.Write(image)) {
        ShowText("Fail to write " + flashPath);
        return false;
    }

    std::vector<std::uint8_t> bin;
    for (std::size_t kind = 0; kind < kKindWords.size(); ++kind) {
        for (std::size_t i = 0; i < Layout.Bins.size(); ++i) {
            if (BinKind(Layout.Bins[i]) != static_cast<int>(kind)) continue;
            const AnsiString binPath = BinFolder + Layout.Bins[i];
            Pause(kFilePause);
            if (ReadListedBin(binPath, bin) != BinReadResult::kRead) {
                ShowText("Can't open " + binPath);
                return false;
            }
            // The tables give this bin the place its counted size leaves it;
            // a bin that changed since would move every bin after it.
            const std::int64_t counted = i < Layout.CountedSize.size() ? Layout.CountedSize[i] : -1;
            if (counted != static_cast<std::int64_t>(bin.size())) {
                ShowText("The bin file changed during Make Bin: " + binPath);
                return false;
            }
            if (!flash.Write(bin)) {
                ShowText("Fail to write " + flashPath);
                return false;
            }
        }
    }
    flash.Close();
    ShowText("OK");
    return true;
}

}  // namespace pixmodo
