// The bootloader script creator window.
#include "tool/flashimage/BootloaderWindow.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "tool/flashimage/PathRules.h"

namespace pixmodo {

using namespace platform;

TForm2* Form2 = nullptr;

namespace {

// Hands the control back, so that creating it, placing it and storing its pointer fit in one
// expression.
template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

// Results of the window's file writer.
enum ScriptWriteResult { kWritten = 0, kNotOpened = 1, kWriteFailed = 2 };

// An edit's text as the platform reads a number: through the system code
// page, then the string-to-integer conversion.
std::int32_t EditNumber(const TEdit* edit) { return StrToInt(UnicodeToAnsi(edit->Text())); }

}  // namespace

TForm2::TForm2() : TForm("Form2") {
    SetCaption(u"Creat bootloader in spiflash");
    SetBorderIcons(TBorderIcons{true, false, false});
    SetClientSize(900, 540);
    // Has to come before the Memo1 call below, because the control pointers are set in here.
    CreateControls();
    OnShow = [this] { FormShow(); };
    Memo1->Lines().Clear();
    CenterOnScreen();
}

void TForm2::CreateControls() {
    Memo1 = new TMemo(this, "Memo1");
    Memo1->SetFont(TFontSpec{u"@Fixedsys", 16});
    Memo1->SetColor(clGrayText);
    Memo1->SetScrollBars(TScrollStyle::ssVertical);
    GroupBox1 = new TGroupBox(this, "GroupBox1", u"Parameters");
    // The group box takes 570 of the 900 client pixels at the right, and the memo, aligned to the
    // client area, gets the remaining 330 for the script text.
    GroupBox1->SetAlign(TAlign::alRight);
    GroupBox1->SetWidth(570);
    Memo1->SetAlign(TAlign::alClient);

    Button1 = Placed(new TButton(GroupBox1, "Button1", u"Creat"), 290, 480, 120, 30);
    Button2 = Placed(new TButton(GroupBox1, "Button2", u"Close"), 430, 480, 120, 30);

    // A caption label and its edit on one row of a group box.
    auto edit = [](TGroupBox* box, TLabel*& label, const char* labelName,
                   const UnicodeString& caption, const char* name, const UnicodeString& text,
                   int left, int top, int labelWidth = 90, int editWidth = 60) {
        // One call fills two members: the label through the reference parameter and the edit
        // through the return value. With the default widths and left 10 the edit starts at 10 + 90
        // + 2 = 102 and ends at 162, inside the 175 pixel boxes.
        label = Placed(new TLabel(box, labelName, caption), left, top + 3, labelWidth, 18);
        return Placed(new TEdit(box, name, text), left + labelWidth + 2, top, editWidth, 22);
    };
    auto combo = [](TGroupBox* box, TLabel*& label, const char* labelName,
                    const UnicodeString& caption, const char* name,
                    const std::vector<UnicodeString>& items, int top) {
        label = Placed(new TLabel(box, labelName, caption), 10, top + 3, 120, 18);
        auto* control = Placed(new TComboBox(box, name), 132, top, 128, 22);
        // The items are in place before the control is returned, so callers can select one by
        // index straight away.
        control->Items().Assign(items);
        return control;
    };

    GroupBox2 = Placed(new TGroupBox(GroupBox1, "GroupBox2", u"HS"), 10, 20, 175, 130);
    EditHSFP = edit(GroupBox2, Label4, "Label4", u"Front-Porch:  ", "EditHSFP", u"160", 10, 20);
    EditHSBP = edit(GroupBox2, Label3, "Label3", u"Back-Porch:  ", "EditHSBP", u"140", 10, 46);
    EditHSPW = edit(GroupBox2, Label2, "Label2", u"Pulse Width:  ", "EditHSPW", u"20", 10, 72);
    EditXSIZE = edit(GroupBox2, Label1, "Label1", u"Hs Size(X):  ", "EditXSIZE", u"1024", 10, 98);

    GroupBox3 = Placed(new TGroupBox(GroupBox1, "GroupBox3", u"VS"), 195, 20, 175, 130);
    EditVSBP = edit(GroupBox3, Label7, "Label7", u"Back-Porch:  ", "EditVSBP", u"20", 10, 20);
    EditVSFP = edit(GroupBox3, Label8, "Label8", u"Front-Porch:  ", "EditVSFP", u"12", 10, 46);
    EditVSPW = edit(GroupBox3, Label6, "Label6", u"Pulse Width:  ", "EditVSPW", u"3", 10, 72);
    EditYSIZE = edit(GroupBox3, Label5, "Label5", u"Vs Size(Y):  ", "EditYSIZE", u"600", 10, 98);

    GroupBox4 = Placed(new TGroupBox(GroupBox1, "GroupBox4", u"Mode Select"), 380, 20, 180, 130);
    CheckBoxPCLK = Placed(new TCheckBox(GroupBox4, "CheckBoxPCLK", u"PCLK Fall Active", true), 10,
                          20, 160, 18);
    CheckBoxHSYNC =
        Placed(new TCheckBox(GroupBox4, "CheckBoxHSYNC", u"HSYNC High Active  "), 10, 42, 160, 18);
    CheckBoxVSYNC =
        Placed(new TCheckBox(GroupBox4, "CheckBoxVSYNC", u"VSYNC High Active   "), 10, 64, 160, 18);
    CheckBoxDEP =
        Placed(new TCheckBox(GroupBox4, "CheckBoxDEP", u"DE Low Active  "), 10, 86, 160, 18);
    CheckBoxDEM = Placed(new TCheckBox(GroupBox4, "CheckBoxDEM", u"DE Mode"), 10, 108, 160, 18);

    GroupBox5 = Placed(new TGroupBox(GroupBox1, "GroupBox5", u"LCD RGB IF"), 10, 160, 270, 100);
    // For this box and the other boxes that go through a code lookup, the item's position is what
    // counts, not its text. Inserting or reordering items here needs the same change in the
    // matching table of BootScriptParameters.cpp. Item 0 here becomes interface code 2.
    ComboBoxLCDIF = combo(GroupBox5, Label11, "Label11", u"LCD Interface: ", "ComboBoxLCDIF",
                          {u"16bit TFT", u"18bit TFT", u"24bit TFT"}, 20);
    ComboBoxLCDIF->SetItemIndex(0);
    ComboBoxColorIF = combo(GroupBox5, Label12, "Label12", u"Main Win Color:  ", "ComboBoxColorIF",
                            {u"8bpp", u"16bpp", u"24bpp"}, 46);
    ComboBoxColorIF->SetItemIndex(1);
    ComboBoxLCDRGB = combo(GroupBox5, Label13, "Label13", u"LCD IF RGB :  ", "ComboBoxLCDRGB",
                           {u"RGB", u"RBG", u"GRB", u"GBR", u"BRG", u"BGR"}, 72);
    ComboBoxLCDRGB->SetItemIndex(0);

    GroupBox6 = Placed(new TGroupBox(GroupBox1, "GroupBox6", u"SPI Flash"), 290, 160, 270, 210);
    Label9 = Placed(new TLabel(GroupBox6, "Label9", u"Picture Address :  "), 10, 23, 120, 18);
    EditFlashAddr = Placed(new TEdit(GroupBox6, "EditFlashAddr", u"512"), 132, 20, 128, 22);
    ComboBoxSPI = combo(GroupBox6, Label10, "Label10", u"Qor SPI Interface: ", "ComboBoxSPI",
                        {u"SPI0", u"SPI1"}, 46);
    ComboBoxSPI->SetItemIndex(1);
    ComboBoxFlashAddrMode = combo(GroupBox6, Label14, "Label14", u"Address Mode :   ",
                                  "ComboBoxFlashAddrMode", {u"24bits", u"32bits"}, 72);
    ComboBoxFlashAddrMode->SetItemIndex(0);
    // Disabled with 24bits selected, so the user cannot switch it and Addr32 is read as 0.
    ComboBoxFlashAddrMode->SetEnabled(false);
    ComboBoxSPIReadCmd = combo(
        GroupBox6, Label15, "Label15", u"Read Command :   ", "ComboBoxSPIReadCmd",
        {u"03h - Normal Read", u"0Bh - Faster Read", u"1Bh - Faster Read", u"3Bh", u"BBh"}, 98);
    ComboBoxSPIReadCmd->SetItemIndex(0);
    // Also fixed for the user, on item 0, which gives read command code 0.
    ComboBoxSPIReadCmd->SetEnabled(false);
    ComboBoxCANVASMODE =
        combo(GroupBox6, Label16, "Label16", u"In Linear Mode :   ", "ComboBoxCANVASMODE",
              {u"Linear - 8bits", u"Linear - 16bits", u"Block - 8bpp", u"Block - 16bpp",
               u"Block - 24bpp"},
              124);
    // Item 3 is Block - 16bpp, canvas code 1, in step with the 16bpp preset of the main window
    // colour.
    ComboBoxCANVASMODE->SetItemIndex(3);
    ComboBoxPageSize = combo(GroupBox6, Label18, "Label18", u"Flash Page Size:   ",
                             "ComboBoxPageSize", {u"256", u"512", u"2048"}, 150);
    ComboBoxPageSize->SetItemIndex(0);
    ComboBoxPageSize->SetEnabled(false);
    // Until the user picks an item the index means no selection, and SpiSpeedCodeOf turns that
    // into code 1, which is the DIV 4 shown.
    ComboBoxSpeed =
        combo(GroupBox6, Label17, "Label17", u"SPI Speed:   ", "ComboBoxSpeed", {}, 176);
    // The text stands in the edit part with no item selected: set before
    // the items exist, so that it selects none of them.
    ComboBoxSpeed->SetText(u"DIV 4");
    ComboBoxSpeed->Items().Assign(
        {u"DIV 2", u"DIV 4", u"DIV 6", u"DIV 8", u"DIV 10", u"DIV 12", u"DIV 14", u"DIV 16"});

    GroupBox7 = Placed(new TGroupBox(GroupBox1, "GroupBox7", u"PLL"), 10, 270, 270, 170);
    EditCCLKOD =
        edit(GroupBox7, Label22, "Label22", u"CCLK_OD:  ", "EditCCLKOD", u"2", 10, 46, 68, 50);
    EditCCLKR =
        edit(GroupBox7, Label23, "Label23", u"CCLK_R:   ", "EditCCLKR", u"5", 10, 72, 68, 50);
    EditMCLKR =
        edit(GroupBox7, Label26, "Label26", u"MCLK_R:   ", "EditMCLKR", u"5", 140, 72, 68, 50);
    EditMCLKOD =
        edit(GroupBox7, Label27, "Label27", u"MCLK_OD:  ", "EditMCLKOD", u"2", 140, 46, 68, 50);
    EditSCLKR =
        edit(GroupBox7, Label29, "Label29", u"SCLK_R:   ", "EditSCLKR", u"5", 140, 136, 68, 50);
    EditSCLKOD =
        edit(GroupBox7, Label30, "Label30", u"SCLK_OD:  ", "EditSCLKOD", u"2", 10, 136, 68, 50);
    // The N presets 80 and 100 are the same pair that the script falls back to when CCLK N is
    // above 80.
    EditCCLK = edit(GroupBox7, Label24, "Label24", u"CCLK_N:  ", "EditCCLK", u"80", 10, 20, 68, 50);
    EditMCLK =
        edit(GroupBox7, Label25, "Label25", u"MCLK_N:  ", "EditMCLK", u"100", 140, 20, 68, 50);
    EditSCLK =
        edit(GroupBox7, Label28, "Label28", u"SCLK_N:  ", "EditSCLK", u"65", 10, 110, 68, 50);

    GroupBox8 = Placed(new TGroupBox(GroupBox1, "GroupBox8", u"PWM1"), 290, 380, 270, 90);
    // The duty is passed on as a count in the units of PWM(T), not scaled. With the preset period
    // of 100 the count 70 is also the percentage.
    EditPWM = edit(GroupBox8, Label19, "Label19", u"PWM(%):   ", "EditPWM", u"70", 10, 20, 68, 50);
    EditPPre =
        edit(GroupBox8, Label20, "Label20", u"PWM Pre:   ", "EditPPre", u"19", 10, 50, 68, 50);
    EditPWMT =
        edit(GroupBox8, Label21, "Label21", u"PWM(T):   ", "EditPWMT", u"100", 140, 20, 68, 50);

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Realign();
}

// ------------------------------------------------------------------ events

void TForm2::FormShow() {
    // These 21 edits are the ones that ReadBootParameters converts. An edit can still be left
    // empty, so the conversion error remains the real check on the input.
    for (TEdit* edit :
         {EditHSFP,   EditHSBP,      EditHSPW,   EditXSIZE, EditVSBP,  EditVSFP,   EditVSPW,
          EditYSIZE,  EditFlashAddr, EditCCLKOD, EditCCLKR, EditMCLKR, EditMCLKOD, EditSCLKR,
          EditSCLKOD, EditCCLK,      EditMCLK,   EditSCLK,  EditPWM,   EditPPre,   EditPWMT}) {
        edit->AddNumbersOnlyStyle();
    }
}

void TForm2::Button2Click() { Close(); }

void TForm2::Button1Click() {
    // A text that is no number stops here, before anything is built, shown,
    // saved or rewritten; the conversion error reaches the exception box.
    ReadBootParameters();
    // Asks the same function that Build uses, so once this test is passed Build cannot refuse the
    // value. The three PWM edits already show their clamped values at this point, while the PLL
    // edits are still as typed.
    if (!MclkTimerValue(params_.MclkN)) {
        // The timer registers have no value for this MCLK N: no script.
        ShowMessage(u"MCLK_N must be 1 to 1000");
        return;
    }
    BuildBootScript();
    ShowBootScript();

    // The script is built and shown before the dialog opens, so cancelling the save still leaves
    // it readable in the memo.
    SaveDialog1.FileName = u"Bootloader";
    SaveDialog1.Filter = u"*.bin";
    if (!SaveDialog1.Execute()) return;
    if (SaveDialog1.FileName.empty()) {
        ShowMessage(u"Error file's name");
        return;
    }
    // The file is named through 8-bit text: a character the code page lacks
    // leaves a name that cannot be opened.
    AnsiString path;
    // The result is not acted on here but handed to WriteScriptFile, which reports such a name as
    // not opened. That way it ends in the same message as a file that fails to open.
    const bool inCodePage = TryUnicodeToAnsi(SaveDialog1.FileName, path);
    // Done before the write, so that the message for a failed open shows the name that was really
    // tried.
    path = WithExtension(path, ".bin");
    Sleep(50);
    switch (WriteScriptFile(path, inCodePage)) {
        case kWritten:
            ShowMessage(u"OK");
            break;
        case kNotOpened:
            ShowMessage(u"Can't open " + AnsiToUnicode(path));
            break;
        // Reached for kWriteFailed, when the file was opened but its contents could not be
        // completed.
        default:
            ShowMessage(u"Fail to write the file.");
            break;
    }
}

// --------------------------------------------------------------- the script

void TForm2::ReadBootParameters() {
    // The values are gathered in a local. If one of the edits holds no number, the error leaves
    // this method before params_ or any edit has changed.
    BootParameters p;
    p.PanelWidth = EditNumber(EditXSIZE);
    p.PanelHeight = EditNumber(EditYSIZE);
    p.VsBackPorch = EditNumber(EditVSBP);
    p.VsFrontPorch = EditNumber(EditVSFP);
    p.VsPulseWidth = EditNumber(EditVSPW);
    p.HsBackPorch = EditNumber(EditHSBP);
    p.HsFrontPorch = EditNumber(EditHSFP);
    p.HsPulseWidth = EditNumber(EditHSPW);
    p.LcdInterfaceCode = LcdInterfaceCodeOf(ComboBoxLCDIF->ItemIndex());
    p.RgbOrderCode = RgbOrderCodeOf(ComboBoxLCDRGB->ItemIndex());
    p.ColorDepthCode = ColorDepthCodeOf(ComboBoxColorIF->ItemIndex());
    p.CanvasModeCode = CanvasModeCodeOf(ComboBoxCANVASMODE->ItemIndex());
    p.PclkFall = CheckBoxPCLK->Checked() ? 1 : 0;
    p.HsyncHigh = CheckBoxHSYNC->Checked() ? 1 : 0;
    p.VsyncHigh = CheckBoxVSYNC->Checked() ? 1 : 0;
    p.DeLow = CheckBoxDEP->Checked() ? 1 : 0;
    p.DeMode = CheckBoxDEM->Checked() ? 1 : 0;
    // Only item 1 sets the flag, so no selection counts as 24-bit addressing. The SPI interface
    // below follows the same rule.
    p.Addr32 = ComboBoxFlashAddrMode->ItemIndex() == 1 ? 1 : 0;
    p.Spi1 = ComboBoxSPI->ItemIndex() == 1 ? 1 : 0;
    p.ReadCommandCode = ReadCommandCodeOf(ComboBoxSPIReadCmd->ItemIndex());
    p.PictureAddress = EditNumber(EditFlashAddr);
    p.CclkN = EditNumber(EditCCLK);
    p.CclkOd = EditNumber(EditCCLKOD);
    p.CclkR = EditNumber(EditCCLKR);
    p.MclkN = EditNumber(EditMCLK);
    p.MclkOd = EditNumber(EditMCLKOD);
    p.MclkR = EditNumber(EditMCLKR);
    p.SclkN = EditNumber(EditSCLK);
    p.SclkOd = EditNumber(EditSCLKOD);
    p.SclkR = EditNumber(EditSCLKR);
    p.PwmPre = EditNumber(EditPPre);
    p.PwmPeriod = EditNumber(EditPWMT);
    p.PwmDuty = EditNumber(EditPWM);
    // Clamped before the copy, so params_ never takes OD, R or PWM values above their limits from
    // here.
    ClampBootParameters(p);
    params_ = p;
    // Writes back what the script will use: a PWM of 150 with a period of 100 turns into 100 in
    // the edit. The PLL edits wait for ShowPllValues, which runs only after the MCLK N check.
    EditPPre->SetText(IntToStr(params_.PwmPre));
    EditPWMT->SetText(IntToStr(params_.PwmPeriod));
    EditPWM->SetText(IntToStr(params_.PwmDuty));
}

void TForm2::ShowPllValues() {
    // The edits show the clamped OD and R values and the N values as typed,
    // also where the script holds the substitute pair.
    EditCCLK->SetText(IntToStr(params_.CclkN));
    // A typed OD of 5 appears as 3 here, and an R of 0 as 2 in the next edit.
    EditCCLKOD->SetText(IntToStr(params_.CclkOd));
    EditCCLKR->SetText(IntToStr(params_.CclkR));
    EditMCLK->SetText(IntToStr(params_.MclkN));
    EditMCLKOD->SetText(IntToStr(params_.MclkOd));
    EditMCLKR->SetText(IntToStr(params_.MclkR));
    EditSCLKOD->SetText(IntToStr(params_.SclkOd));
    EditSCLKR->SetText(IntToStr(params_.SclkR));
}

void TForm2::BuildBootScript() {
    // ReadBootParameters replaces params_ as a whole and leaves the speed at its default of 1, so
    // the box has to be read after it and before Build.
    params_.SpiSpeedCode = SpiSpeedCodeOf(ComboBoxSpeed->ItemIndex());
    ShowPllValues();
    // The result needs no test, because Button1Click has already stopped for an MCLK N without a
    // timer value.
    script_.Build(params_);
}

void TForm2::ShowBootScript() {
    // Formats the same bytes that WriteScriptFile saves, so memo and file agree as long as nothing
    // rebuilds script_ in between.
    Memo1->Lines().SetText(AnsiToUnicode(BootScriptDump(script_.Bytes())));
}

// ---------------------------------------------------------------- the file

int TForm2::WriteScriptFile(const AnsiString& path, bool pathInCodePage) {
    // A name that lost characters in the conversion is never opened, since it could stand for a
    // different file from the one chosen.
    if (!pathInCodePage) return kNotOpened;
    TFileHandle file = CreateFileRW(path);
    if (!file) return kNotOpened;
    // The file holds the script alone, whatever it held before.
    const long long length = script_.ScriptLength;
    // The order matters: the script goes over the start of the file first, then the file is cut to
    // the script's length. An old file of 1000 bytes thus ends with 367 and no remains of its
    // tail. The first step that fails skips the rest, so after kWriteFailed the file may hold part
    // of the new script or old bytes behind it.
    if (file.Seek(0, TSeekOrigin::Begin) != 0 ||
        !file.WriteAll(script_.ScriptBuffer.data(), length) || !file.Truncate(length)) {
        return kWriteFailed;
    }
    return kWritten;
}

}  // namespace pixmodo
