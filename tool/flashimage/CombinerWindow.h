// The bin file combiner: joins up to six bin files into one output bin, each
// at its start address with 0xFF between them, and lists every file placed
// in its memo and in an address list beside the output.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Files.h"
#include "platform/Forms.h"
#include "tool/flashimage/CombineLayout.h"

namespace pixmodo {

class TForm5 : public platform::TForm {
  public:
    TForm5();

    // Controls, in the order of the window definition.
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TEdit* Edit1;
    platform::TEdit* Edit2;
    platform::TEdit* Edit3;
    platform::TButton* Button1;
    platform::TButton* Button2;
    platform::TButton* Button3;
    platform::TButton* Button4;
    platform::TEdit* Edit4;
    platform::TEdit* Edit5;
    platform::TEdit* Edit6;
    platform::TEdit* Edit7;
    platform::TEdit* Edit8;
    platform::TEdit* Edit9;
    platform::TButton* Button5;
    platform::TMemo* Memo1;
    platform::TEdit* Edit10;
    platform::TEdit* Edit11;
    platform::TEdit* Edit12;
    platform::TEdit* Edit13;
    platform::TEdit* Edit14;
    platform::TEdit* Edit15;
    platform::TEdit* Edit16;
    platform::TEdit* Edit17;
    platform::TEdit* Edit18;
    platform::TButton* Button6;
    platform::TButton* Button7;
    platform::TButton* Button8;
    platform::TOpenDialog OpenDialog1;
    platform::TSaveDialog SaveDialog1;

    // Event handlers.
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Edit2KeyUp(platform::Word& key, platform::TShiftState shift);
    void Edit5KeyUp(platform::Word& key, platform::TShiftState shift);
    void Edit8KeyUp(platform::Word& key, platform::TShiftState shift);
    void Edit11KeyUp(platform::Word& key, platform::TShiftState shift);
    void Edit14KeyUp(platform::Word& key, platform::TShiftState shift);
    void Button4Click();
    void Button5Click();

  private:
    // The edits and the button of one row.
    struct RowControls {
        platform::TEdit* Path;
        platform::TEdit* Start;
        platform::TEdit* Length;
        platform::TButton* Button;
    };

    void CreateControls();
    void PickRowFile(int row);
    void RechainAfter(int row);
    std::int32_t AnsiToInt(const platform::AnsiString& text) const;
    std::int32_t EditValue(const platform::TEdit* edit) const;
    // Gives 0 when every row is in the output, else the failure shown.
    int WriteRows(platform::TFileHandle& output, const CombinePlan& plan,
                  std::array<platform::TFileHandle, kCombineRows>& inputs);
    int WriteAddrText();

    std::array<RowControls, kCombineRows> rows_{};

    // Filled by "File Combine".
    platform::AnsiString OutputPath;
    std::array<platform::AnsiString, kCombineRows> RowPaths;
    std::array<std::int32_t, kCombineRows> RowStarts{};
    std::array<std::int32_t, kCombineRows> RowLengths{};
};

extern TForm5* Form5;

}  // namespace pixmodo
