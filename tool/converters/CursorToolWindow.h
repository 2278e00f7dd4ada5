// The cursor tool window: a 32 x 32 cursor drawn with the mouse in four
// colours (dots, lines, ellipses, rectangles), exported as a 256-byte bin
// with a hexadecimal listing in the memo; the listing, edited or pasted,
// imports back onto the drawing.
#pragma once

#include <cstdint>

#include "platform/Forms.h"
#include "tool/converters/CursorGrid.h"
#include "tool/converters/CursorImage.h"

namespace pixmodo {

class TForm3 : public platform::TForm {
  public:
    TForm3();
    ~TForm3() override;

    // Controls, in the order of the window definition.
    platform::TImage* Image1;
    platform::TButton* Button1;
    platform::TButton* Button2;
    platform::TGroupBox* GroupBox1;
    platform::TMemo* Memo1;
    platform::TGroupBox* GroupBox2;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TLabel* Label4;
    platform::TLabel* Label5;
    platform::TPanel* Panel5;
    platform::TPanel* Panel1;
    platform::TPanel* Panel2;
    platform::TPanel* Panel3;
    platform::TPanel* Panel4;
    platform::TGroupBox* GroupBox3;
    platform::TLabel* Label6;
    platform::TLabel* Label7;
    platform::TLabel* Label8;
    platform::TLabel* Label9;
    platform::TLabel* Label10;
    platform::TImage* Image5;
    platform::TImage* Image4;
    platform::TImage* Image3;
    platform::TImage* Image2;
    platform::TImage* Image6;
    platform::TButton* Button3;
    platform::TButton* Button4;
    platform::TSaveDialog SaveDialog1;

    // Event handlers.
    void Image1MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y);
    void Image1MouseMove(platform::TShiftState shift, int x, int y);
    void Image1MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Panel1Click();
    void Panel2Click();
    void Panel3Click();
    void Panel4Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();

    // The cursor last exported or imported.
    const cursor::CursorImage& Cursor() const { return CursorData; }
    int CurrentPenFunction() const { return PenFunction; }

  private:
    void CreateControls();
    void DrawIcons();
    void InitGrid(int columns, int rows);
    void PaintCell(int x, int y, std::uint32_t colour);
    void GridToBitmap(platform::TBitmap& cells) const;
    void BitmapToGrid(const platform::TBitmap& cells);
    void DrawDrag(int x, int y);
    void ChoosePenFunction(int function, const platform::TImage* icon);
    void SaveCursorBin();
    cursor::CursorPalette Palette() const;

    std::int32_t GridWidth = 289;
    std::int32_t GridHeight = 289;
    std::int32_t PenFunction = 0;
    std::int32_t Dragging = 0;
    std::int32_t StartCellX = 0;
    std::int32_t StartCellY = 0;
    std::int32_t EndCellX = 0;
    std::int32_t EndCellY = 0;
    platform::TBitmap GridBitmap;
    platform::TBitmap ShapeBitmap;
    platform::TBitmap SnapshotBitmap;
    cursor::CursorImage CursorData{};
};

extern TForm3* Form3;

}  // namespace pixmodo
