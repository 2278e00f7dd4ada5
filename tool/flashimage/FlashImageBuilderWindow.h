// The flash image builder window: the bin list (the bin files of one
// folder, each of the kind its name begins with), the command list (the lines
// of a project file: module settings and user commands) and the edit line
// that changes command lines. "Make Bin" lays the bins into the UserInfo
// image and the flash image; "Portscope" starts the terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Forms.h"
#include "tool/flashimage/ImageLayout.h"
#include "tool/flashimage/MakeBin.h"
#include "tool/flashimage/SetTables.h"

namespace pixmodo {

class TForm8 : public platform::TForm {
  public:
    TForm8();
    ~TForm8() override;

    // Controls, in the order of the window definition.
    platform::TScrollBox* ScrollBox1;
    platform::TGroupBox* GroupBox1;
    platform::TListBox* ListBox1;
    platform::TPanel* Panel1;
    platform::TButton* BtnAddAll;
    platform::TButton* BtnClose;
    platform::TButton* BtnDN;
    platform::TButton* BtnUP;
    platform::TButton* BtnRemove;
    platform::TButton* Button1;
    platform::TButton* BtnPortscope;
    platform::TCheckBox* CheckBoxNFBIN;
    platform::TGroupBox* GroupBox3;
    platform::TListBox* ListBox2;
    platform::TStatusBar* StatusBar1;
    platform::TEdit* Edit1;
    platform::TPanel* Panel2;
    platform::TButton* BtnInsert;
    platform::TButton* BtnRemCmd;
    platform::TButton* BtnUpCmd;
    platform::TButton* BtnDnCmd;
    platform::TButton* BtnInput;
    platform::TButton* BtnSave;
    platform::TListBox* ListBox3;
    platform::TMemo* Memo1;
    platform::TOpenDialog OpenDialog1;
    platform::TSaveDialog SaveDialog1;

    // Event handlers.
    void BtnAddAllClick();
    void BtnCloseClick();
    void BtnDNClick();
    void BtnUPClick();
    void BtnRemoveClick();
    void Button1Click();
    void BtnPortscopeClick();
    void ListBox2Click();
    void Edit1KeyDown(platform::Word& key, platform::TShiftState shift);
    void BtnInsertClick();
    void BtnRemCmdClick();
    void BtnUpCmdClick();
    void BtnDnCmdClick();
    void BtnInputClick();
    void BtnSaveClick();
    void SaveDialog1CanClose(bool& canClose);

    // The pause of Make Bin before it creates the flash image and before it
    // opens each bin (50 ms). A benchmark replaces it to measure the work
    // alone.
    std::function<void(int milliseconds)> Pause;

    // The time stamped into a build; the local time unless replaced.
    std::function<BuildTime()> Clock;

    // The path up to and including its last "/"; a path without one is
    // returned whole.
    static platform::AnsiString FolderOfPath(const platform::AnsiString& path);

    // The folder scan of "Input Bin Files": lists the "*.bin" entries of the
    // folder of `path` in the bin list.
    void ListBinFolder(const platform::AnsiString& path);
    // Loads a project file into the command list; fromBinFolder is 1 after
    // "Input Bin Files" (the dialog opens in the bin folder), 0 for "Input
    // Command List".
    void LoadProjectFile(int fromBinFolder);
    // Reads the module settings of the command list into the image.
    std::int32_t ReadModuleInfo();

    // The command list as 8-bit text of the system code page, line by line.
    std::vector<platform::AnsiString> CommandListLines() const;
    // The bin list, line by line.
    std::vector<platform::AnsiString> BinListLines() const;

    // Work state of a build; the command order check and the compiler
    // (defined with the command code) read and write these.
    std::int32_t DialogAccepted = 0;
    platform::AnsiString BinFolder;
    platform::AnsiString IniFolder;
    platform::AnsiString OutFolder;
    platform::AnsiString IniSaveFolder;
    // The UserInfo image being built (always 0x20000 bytes; the first
    // ImageSize bytes are the image).
    std::vector<std::uint8_t> InfoImage;
    // 0x20000 while CheckBoxNFBIN is on, else 0x3000; set by Make Bin.
    std::int32_t ImageSize = kLargeImageSize;
    // The picture table entries of the build, set after the picture gatherers.
    std::int32_t PictureCount = 0;
    // The set tables filled by the gatherers and read by the compiler's
    // keywords "PT", "CPT", "KPT" and "GIF".
    SetTables Sets;
    // The tables, listing and flash addresses of the build.
    ImageLayout Layout;

    // Where the command records must end in this build: the image end, or
    // 0x7000 when the picture table continues there.
    std::size_t RecordsEnd() const;

    // Run by Make Bin; defined with the command code. CheckCommandOrder
    // returns 0 when the build may go on; it fills and shows Form10 when the
    // order is wrong. CompileCommands writes the command index and records
    // into InfoImage and its trace lines into Memo1.
    int CheckCommandOrder();
    void CompileCommands();

  private:
    void BuildControls();
    void ShowText(const platform::AnsiString& text) const;
    bool RunSaveDialog(const platform::UnicodeString& fileName,
                       const platform::UnicodeString& initialDir, platform::AnsiString& chosen);
    void MakeBin();
    bool WriteOutputs();
};

extern TForm8* Form8;

}  // namespace pixmodo
