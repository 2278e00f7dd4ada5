// The GIF tool window: turns animated GIFs into pixel data for the module.
//
// The user picks a GIF; the window lists the GIFs of its folder and
// previews the chosen one. "Single Convert" converts the selected GIF, "All
// Convert" every listed GIF, one GIF per timer tick: every frame is drawn
// over the frames before it, turned, encoded in R5G6B5 or R8G8B8 and
// appended to one bin, and the run's list (a "//index" line per GIF, then
// one address line per frame) is written beside the bin at the end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/GifReader.h"
#include "tool/converters/PictureRotation.h"
#include "tool/converters/PixelEncoders.h"

namespace pixmodo {

class TForm6 : public platform::TForm {
  public:
    TForm6();
    ~TForm6() override;

    // Controls, in the order of the window definition.
    platform::TGroupBox* GroupBox1;
    platform::TButton* Button1;
    platform::TButton* Button2;
    platform::TButton* BtnSConvert;
    platform::TButton* BtnAConvert;
    platform::TComboBox* ComboBox1;
    platform::TRadioGroup* RadioGroup1;
    platform::TListBox* ListBox1;
    platform::TCheckBox* CheckBoxY;
    platform::TCheckBox* CheckBoxX;
    platform::TRadioGroup* RadioGroup2;
    platform::TCheckBox* CheckBoxNBin;
    platform::TGroupBox* GroupBox2;
    platform::TPanel* Panel1;
    platform::TScrollBox* ScrollBox1;
    platform::TImage* Image1;
    platform::TProgressBar* ProgressBar1;
    platform::TMemo* Memo1;
    platform::TSaveDialog SaveDialog1;
    platform::TTimer* Timer1;
    platform::TOpenDialog OpenDialog1;

    // Event handlers.
    void FormResize();
    void Button1Click();
    void Button2Click();
    void ListBox1Click();
    void BtnSConvertClick();
    void BtnAConvertClick();
    void Timer1Timer();
    void SaveDialog1CanClose(bool& canClose);

    // True from an accepted start until the run ends or stops.
    bool Converting() const { return runActive_; }
    // The bitmap the frames are drawn into.
    const platform::TBitmap& Frames() const { return FrameBitmap; }

  private:
    void CreateControls();

    void FillGifList(const platform::AnsiString& chosenPath);
    platform::TBitmap RotateBitmap(const platform::TBitmap& source) const;
    void ShowGifPreview(const platform::AnsiString& path);
    platform::UnicodeString ItemName(int index) const;

    void StartRun(bool allGifs);
    void ConvertFrame(const platform::TGifImage& gif, int frame,
                      const platform::UnicodeString& name);
    // Throws when `bytes` more pixel data at NextAddress would not fit the
    // list's addresses.
    void CheckListRoom(std::int64_t bytes) const;
    void EndRun();
    void StopRun(const platform::UnicodeString& failedItem);
    void SetRunControlsEnabled(bool enabled);
    void AddListLine(const platform::UnicodeString& line);
    void ShowRowProgress(int rowsDone, int rows);

    int AskBinFileName();
    int WriteBinFile(std::span<const std::uint8_t> data);
    int WriteAddrText();

    std::uint32_t DialogAccepted = 0;
    platform::TBitmap FrameBitmap;
    platform::TBitmap RotatedBitmap;
    platform::AnsiString FolderPath;
    platform::WideString OutBinPath;
    std::int32_t FileIndex = 0;
    std::int32_t FileCount = 0;
    std::int32_t DataSize = 0;
    std::int32_t NextAddress = 0;
    std::int32_t FrameWidth = 0;
    std::int32_t FrameHeight = 0;

    // The run's list lines exactly as the list file takes them (frame
    // lines end with their own LF, which the memo cannot hold in a line).
    std::vector<platform::UnicodeString> listLines_;
    // The settings of the GIF being converted, read once at its tick, so
    // that every frame of one animation has one format and one turn.
    PixelFormat format_ = PixelFormat::R5G6B5;
    EncodeOptions options_;
    Rotation rotation_ = Rotation::None;
    bool runActive_ = false;
};

extern TForm6* Form6;

}  // namespace pixmodo
