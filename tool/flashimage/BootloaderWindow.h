// The bootloader script creator: turns the display timing, LCD interface,
// SPI flash, PLL and PWM settings typed or picked in the window into the
// register script that lies at the start of the module's flash, shows it as
// hexadecimal text and saves it as a "Bootloader" bin.
#pragma once

#include "platform/Forms.h"
#include "tool/flashimage/BootScript.h"

namespace pixmodo {

class TForm2 : public platform::TForm {
  public:
    TForm2();

    // Controls, in the order of the window definition.
    platform::TMemo* Memo1;
    platform::TGroupBox* GroupBox1;
    platform::TButton* Button1;
    platform::TButton* Button2;
    platform::TGroupBox* GroupBox2;
    platform::TLabel* Label4;
    platform::TEdit* EditHSFP;
    platform::TLabel* Label3;
    platform::TEdit* EditHSBP;
    platform::TLabel* Label2;
    platform::TEdit* EditHSPW;
    platform::TLabel* Label1;
    platform::TEdit* EditXSIZE;
    platform::TGroupBox* GroupBox3;
    platform::TLabel* Label7;
    platform::TEdit* EditVSBP;
    platform::TLabel* Label8;
    platform::TEdit* EditVSFP;
    platform::TLabel* Label6;
    platform::TEdit* EditVSPW;
    platform::TLabel* Label5;
    platform::TEdit* EditYSIZE;
    platform::TGroupBox* GroupBox4;
    platform::TCheckBox* CheckBoxPCLK;
    platform::TCheckBox* CheckBoxHSYNC;
    platform::TCheckBox* CheckBoxVSYNC;
    platform::TCheckBox* CheckBoxDEP;
    platform::TCheckBox* CheckBoxDEM;
    platform::TGroupBox* GroupBox5;
    platform::TLabel* Label11;
    platform::TComboBox* ComboBoxLCDIF;
    platform::TLabel* Label12;
    platform::TComboBox* ComboBoxColorIF;
    platform::TLabel* Label13;
    platform::TComboBox* ComboBoxLCDRGB;
    platform::TGroupBox* GroupBox6;
    platform::TLabel* Label9;
    platform::TEdit* EditFlashAddr;
    platform::TLabel* Label10;
    platform::TComboBox* ComboBoxSPI;
    platform::TLabel* Label14;
    platform::TComboBox* ComboBoxFlashAddrMode;
    platform::TLabel* Label15;
    platform::TComboBox* ComboBoxSPIReadCmd;
    platform::TLabel* Label16;
    platform::TComboBox* ComboBoxCANVASMODE;
    platform::TLabel* Label18;
    platform::TComboBox* ComboBoxPageSize;
    platform::TLabel* Label17;
    platform::TComboBox* ComboBoxSpeed;
    platform::TGroupBox* GroupBox7;
    platform::TLabel* Label22;
    platform::TEdit* EditCCLKOD;
    platform::TLabel* Label23;
    platform::TEdit* EditCCLKR;
    platform::TLabel* Label26;
    platform::TEdit* EditMCLKR;
    platform::TLabel* Label27;
    platform::TEdit* EditMCLKOD;
    platform::TLabel* Label29;
    platform::TEdit* EditSCLKR;
    platform::TLabel* Label30;
    platform::TEdit* EditSCLKOD;
    platform::TLabel* Label24;
    platform::TEdit* EditCCLK;
    platform::TLabel* Label25;
    platform::TEdit* EditMCLK;
    platform::TLabel* Label28;
    platform::TEdit* EditSCLK;
    platform::TGroupBox* GroupBox8;
    platform::TLabel* Label19;
    platform::TEdit* EditPWM;
    platform::TLabel* Label20;
    platform::TEdit* EditPPre;
    platform::TLabel* Label21;
    platform::TEdit* EditPWMT;
    platform::TSaveDialog SaveDialog1;

    // Event handlers.
    void FormShow();
    void Button1Click();
    void Button2Click();

    // The script of the last "Creat".
    const BootScript& Script() const { return script_; }

  private:
    void CreateControls();
    void ReadBootParameters();
    void ShowPllValues();
    void BuildBootScript();
    void ShowBootScript();
    int WriteScriptFile(const platform::AnsiString& path, bool pathInCodePage);

    // The parameter set the script is built from, filled at every "Creat".
    BootParameters params_;
    // ScriptBuffer, ScriptLength and Reg12Value.
    BootScript script_;
};

extern TForm2* Form2;

}  // namespace pixmodo
