// The WAV tool window: reads one PCM WAV file, shows its header values, and
// converts the samples of the chosen channel, width and speed into a bin of
// raw samples, with a text beside it that records the bin's properties.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Forms.h"
#include "tool/converters/WavFormat.h"
#include "tool/converters/WavSamples.h"

namespace pixmodo {

class TForm7 : public platform::TForm {
  public:
    TForm7();
    ~TForm7() override;

    // Controls, in the order of the window definition.
    platform::TButton* Button1;
    platform::TButton* Button2;
    platform::TButton* Button3;
    platform::TEdit* EditFileName;
    platform::TGroupBox* GroupBox1;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TLabel* Label4;
    platform::TLabel* Label5;
    platform::TLabel* Label6;
    platform::TLabel* Label7;
    platform::TEdit* EditWavFilesSize;
    platform::TEdit* EditPCMFormat;
    platform::TEdit* EditChannels;
    platform::TEdit* EditSamplesPerSec;
    platform::TEdit* EditAvgBytesPerSec;
    platform::TEdit* EditBitsPerSample;
    platform::TEdit* EditDataSize;
    platform::TGroupBox* GroupBox2;
    platform::TLabel* Label8;
    platform::TLabel* Label9;
    platform::TLabel* Label10;
    platform::TLabel* Label11;
    platform::TComboBox* ComboBoxChannel;
    platform::TEdit* EditBinDataSize;
    platform::TComboBox* ComboBoxBitSample;
    platform::TComboBox* ComboBoxSpeed;
    platform::TOpenDialog OpenDialog1;
    platform::TSaveDialog SaveDialog1;

    // Event handlers.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void ComboBoxChannelSelect();
    void ComboBoxBitSampleSelect();
    void ComboBoxSpeedSelect();

    // True while "Convert" runs (it lets window messages through).
    bool Converting() const { return converting_; }

  private:
    void CreateControls();

    int ParseWavFile(const platform::AnsiString& path);
    void ReadFmtChunk();
    void ReadDataChunk();
    std::int32_t CalcBinDataSize();
    int ConvertWavData();
    int Convert16To16(std::span<const std::uint8_t> file);
    int Convert16To8(std::span<const std::uint8_t> file);
    int Convert8To8(std::span<const std::uint8_t> file);
    int RunConverter(Converter converter, std::span<const std::uint8_t> file);
    int AskBinFileName();
    int WriteBinFile();
    int WriteAddrText();
    void ShowBinDataSize();
    void SetControlsLocked(bool locked);

    pixmodo::WavHeaders WavHeaders;
    platform::AnsiString WavPath;
    std::int32_t WavValid = 0;
    std::int64_t DataOffset = 0;
    std::int32_t BinDataSize = 0;
    std::vector<std::uint8_t> SampleBuffer;
    platform::AnsiString WavInfoText;
    platform::WideString OutBinPath;

    bool converting_ = false;
    // Enabled states of the controls that a running conversion locks.
    std::vector<bool> lockedStates_;
};

extern TForm7* Form7;

}  // namespace pixmodo
