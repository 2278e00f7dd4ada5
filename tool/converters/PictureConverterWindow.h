// The main window of Pixmodo_Tool: the picture converter and the menu that
// reaches every tool window.
//
// The user picks a picture; the window lists the pictures of its folder and
// of the folders directly inside it, previews the chosen one (PNG pictures
// keyed to black where transparent, turned by the "Rotation" choice) and
// converts the preview, or every listed picture one per timer tick, into raw
// pixel data appended to one bin, with an address list beside it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Forms.h"
#include "tool/converters/FontLibCodes.h"
#include "tool/converters/PictureRotation.h"
#include "tool/converters/PixelEncoders.h"

namespace pixmodo {

class TForm1 : public platform::TForm {
  public:
    TForm1();
    ~TForm1() override;

    // Controls, in the order of the window definition.
    platform::TGroupBox* GroupBox1;
    platform::TLabel* Label1;
    platform::TButton* BtnInputPicture;
    platform::TButton* BtnSConvert;
    platform::TButton* BtnMConvert;
    platform::TButton* BtnExit;
    platform::TComboBox* ComboBox1;
    platform::TRadioGroup* RadioGroup1;
    platform::TButton* BtnBmpUP;
    platform::TButton* BtnBmpDown;
    platform::TMemo* Memo1;
    platform::TCheckBox* CheckBoxX;
    platform::TCheckBox* CheckBoxY;
    platform::TEdit* EditAPNG;
    platform::TRadioGroup* RadioGroup2;
    platform::TCheckBox* CheckBoxNBin;
    platform::TCheckBox* CheckBoxLTPng;
    platform::TGroupBox* GroupBox2;
    platform::TProgressBar* ProgressBar1;
    platform::TGroupBox* GroupBox3;
    platform::TListBox* ListBox1;
    platform::TScrollBox* ScrollBox1;
    platform::TImage* Image1;
    platform::TOpenPictureDialog OpenPictureDialog1;
    platform::TSaveDialog SaveDialog1;
    platform::TTimer* Timer1;
    platform::TMainMenu* MainMenu1;
    platform::TMenuItem* File1;
    platform::TMenuItem* Bootloader1;
    platform::TMenuItem* ICON1;
    platform::TMenuItem* Font1;
    platform::TMenuItem* BinFile1;
    platform::TMenuItem* GIFTool1;
    platform::TMenuItem* WAVTool1;
    platform::TMenuItem* Pixmodo1;

    // Event handlers.
    void FormShow();
    void FormClose(platform::TCloseAction& action);
    void BtnInputPictureClick();
    void ListBox1Click();
    void BtnBmpUPClick();
    void BtnBmpDownClick();
    void BtnSConvertClick();
    void BtnMConvertClick();
    void Timer1Timer();
    void SaveDialog1CanClose(bool& canClose);
    void BtnExitClick();
    void File1Click();
    void Bootloader1Click();
    void ICON1Click();
    void Font1Click();
    void BinFile1Click();
    void GIFTool1Click();
    void WAVTool1Click();
    void Pixmodo1Click();

    // The two hexadecimal text routines that the font library generator
    // calls through Form1.
    char NormalizeHexChar(char c) const { return pixmodo::NormalizeHexChar(c); }
    std::uint8_t HexPairToByte(char high, char low) const {
        return pixmodo::HexPairToByte(high, low);
    }

    // Kind of the previewed picture (0 none, 1 PNG, 2 JPEG, 3 BMP) and its path.
    int PreviewKind() const { return PicKind; }
    const platform::AnsiString& PreviewPath() const { return PicPath; }
    // True from an accepted start until the run ends or stops.
    bool Converting() const { return runActive_; }

  private:
    void CreateControls();
    void CreateMenu();

    // Picture list and preview.
    void FillPictureList(const platform::AnsiString& chosenPath);
    void LoadPreview(const platform::AnsiString& path);
    platform::TBitmap LoadPngKeyed(const platform::AnsiString& path);
    platform::TBitmap LoadJpeg(const platform::AnsiString& path);
    void RotatePreview();

    // Conversion runs.
    void StartRun(int pictureCount);
    void FinishStep(std::span<const std::uint8_t> data, std::uint32_t address);
    void StopRun(const platform::UnicodeString& failedItem);
    bool IsCurrentRun(unsigned run) const { return runActive_ && run == runNumber_; }
    int AskBinFileName();
    int WriteBinFile(std::span<const std::uint8_t> data);
    int WriteAddrText();
    PixelFormat ChosenFormat() const;
    EncodeOptions ChosenOptions() const;
    void EncodeWorkBitmap(PixelFormat format, const EncodeOptions& options,
                          std::span<std::uint8_t> out);
    void EncodeArgb4444(const EncodeOptions& options, std::span<std::uint8_t> out);
    void ShowRowProgress(int rowsDone, int rows);
    platform::UnicodeString SelectedItemText() const;
    void SelectAndPreview(int index);

    int DialogAccepted = 0;
    platform::TBitmap WorkBitmap;
    platform::AnsiString FolderPath;
    platform::WideString OutBinPath;
    std::int32_t ConvertIndex = 0;
    std::int32_t ConvertCount = 1;
    std::int32_t DataSize = 0;
    std::int32_t NextAddress = 0;
    std::int32_t PicWidth = 0;
    std::int32_t PicHeight = 0;
    std::int32_t PicKind = 0;
    platform::AnsiString PicPath;

    // The turn applied to the preview at its last load; the ARGB4444 encoder
    // turns the stored PNG the same way, so its data matches the preview's
    // size.
    Rotation previewRotation_ = Rotation::None;
    // Whether the preview shows the picture last loaded: false until a load
    // succeeds and from the start of every load until it has, so that a
    // conversion after a failed load fails instead of writing the earlier
    // picture under the new picture's name.
    bool previewLoaded_ = false;
    // A run is active from an accepted start until it ends or stops. Its
    // number changes with every start and stop, so a step that processed
    // messages (and so let "Exit" or a close through) finds out that its run
    // is over before it writes anything.
    bool runActive_ = false;
    bool starting_ = false;
    unsigned runNumber_ = 0;
};

extern TForm1* Form1;

}  // namespace pixmodo
