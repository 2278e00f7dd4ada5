// The font library generator window: draws characters of a system font
// into monochrome glyph cells for the display module, previews them zoomed,
// dumps one glyph's bytes, and builds font library bins: a whole character
// set or code range ("Make Bin"), the characters of a text file with a code
// table ("String Bin"), or the printable ASCII characters ("Ascii Bin").
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/Forms.h"
#include "platform/GlyphCanvas.h"
#include "tool/converters/GlyphTransform.h"

namespace pixmodo {

class TForm4 : public platform::TForm {
  public:
    TForm4();
    ~TForm4() override;

    // Controls, in form order.
    platform::TGroupBox* GroupBox2;
    platform::TButton* ButtonSFont;
    platform::TButton* ButtonClose;
    platform::TCheckBox* CheckBoxX;
    platform::TCheckBox* CheckBoxY;
    platform::TButton* BtnStringBin;
    platform::TComboBox* ComboBoxCode;
    platform::TRadioGroup* RadioGroup2;
    platform::TPanel* Panel3;
    platform::TEdit* Edit2;
    platform::TEdit* Edit1;
    platform::TButton* ButtonCHINPUT;
    platform::TButton* ButtonTest;
    platform::TPanel* Panel4;
    platform::TLabel* Label8;
    platform::TLabel* Label7;
    platform::TLabel* Label6;
    platform::TEdit* EditFW;
    platform::TEdit* EditFH;
    platform::TEdit* EditCTLimit;
    platform::TPanel* Panel5;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TEdit* EditUNIS;
    platform::TEdit* EditUNIE;
    platform::TCheckBox* CheckBoxHalf;
    platform::TButton* ButtonMakeBin;
    platform::TButton* BtnAsciiBin;
    platform::TProgressBar* ProgressBar1;
    platform::TPanel* Panel1;
    platform::TPanel* Panel2;
    platform::TGroupBox* GroupBoxSyst;
    platform::TImage* Image2;
    platform::TGroupBox* GroupBoxUser;
    platform::TImage* Image1;
    platform::TScrollBar* ScrollBar1;
    platform::TScrollBar* ScrollBar2;
    platform::TMemo* Memo1;
    platform::TMemo* Memo2;
    platform::TFontDialog FontDialog1;
    platform::TSaveDialog SaveDialog1;
    platform::TOpenDialog OpenDialog1;

    // Event handlers.
    void FormShow();
    void ButtonSFontClick();
    void ButtonCloseClick();
    void ButtonTestClick();
    void ButtonCHINPUTClick();
    void ScrollBar1Change();
    void ScrollBar2Change();
    void ComboBoxCodeChange();
    void Edit1KeyUp(platform::TEdit* sender);
    void EditCTLimitKeyUp();
    void ButtonMakeBinClick();
    void BtnStringBinClick();
    void BtnAsciiBinClick();

    // The rendered glyph cell (after rotation, mirroring and gray); the
    // first sample's if nothing else was drawn yet.
    const platform::TBitmap& Glyph() const {
        DrawFirstSample();
        return GlyphBitmap;
    }
    int OriginX() const { return TextOriginX; }
    int OriginY() const { return TextOriginY; }
    // True while a generator run goes on.
    bool Generating() const { return runActive_; }

  private:
    void CreateControls();
    void ShowSample();

    // What drawing a glyph takes from the window's controls.
    struct GlyphStyle {
        int width = 0;
        int height = 0;
        platform::TFontSpec font;  // its Color is the ink
        platform::TColor background = 0;
        int originX = 0;
        int originY = 0;
        GlyphTurn turn = GlyphTurn::None;
        bool reverseX = false;
        bool reverseY = false;
        bool gray = false;  // converted to gray after the turn and mirrors
    };

    // Drawing one glyph.
    void RenderGlyph(const platform::UnicodeString& text);
    void RenderGlyphAnsi(const platform::AnsiString& text);
    // In the code page colours, or black on white turned to gray.
    GlyphStyle CurrentGlyphStyle(bool codePageColours) const;
    static void DrawGlyph(platform::TGlyphCanvas& canvas, platform::TBitmap& glyph,
                          const platform::UnicodeString& text, const GlyphStyle& style);
    void DrawOverGlyph(const platform::UnicodeString& text, const GlyphStyle& style);
    // The window's first sample: 華 in the code page colours on a BIG5
    // system, else 华 in gray.
    GlyphStyle DefaultSampleStyle() const;
    platform::UnicodeString DefaultSampleText() const;
    void ShowFirstSamplePreviews();
    void DrawFirstSample() const;
    void PackGlyph(std::span<std::uint8_t> out);
    platform::UnicodeString ToSimplifiedChinese(const platform::AnsiString& bytes) const;
    platform::UnicodeString ToTraditionalChinese(const platform::AnsiString& bytes) const;
    platform::UnicodeString Big5ToGbk(const platform::AnsiString& bytes) const;
    void BuildZoomGrid(int width, int height);
    void PaintZoomCell(platform::TBitmap& bitmap, int x, platform::TColor colour, int y);
    void ShowGlyphPreviews(const platform::TBitmap& bitmap, int width, int height);
    platform::UnicodeString PickSampleChar();
    bool IsTraditionalChineseSystem() const;
    void TestDump(int sampleMode);
    void CentreIn(platform::TImage* image, const platform::TControl* box);

    // The generators and their common run.
    int MakeGb2312Lib();
    int MakeTradGb2312Lib();
    int MakeGbkLib();
    int MakeBig5Lib();
    int MakeBig5LibNative();
    int MakeUnicodeLib();
    int MakeGb2312Rows(bool traditional);
    // Draws a code's text, or for the full-width row with "Ascii
    // Half-width" checked its ASCII character.
    void RenderGb2312Code(std::uint16_t code, const platform::UnicodeString& text);
    using PrefixBuilder = std::function<std::vector<std::uint8_t>(int width, int height)>;
    int RunGlyphs(std::size_t glyphCount, const PrefixBuilder& prefix,
                  const std::function<void(std::size_t)>& render,
                  const platform::UnicodeString& doneMessage);
    void RenderRunSample();
    int LoadStringSourceFile();
    platform::AnsiString EncodeAnsi(const platform::UnicodeString& text) const;
    int SaveFontBin(std::size_t count);
    void SetRunControlsEnabled(bool enabled);

    std::int32_t TextOriginX = 2;
    std::int32_t TextOriginY = 1;
    std::int32_t LastScrollPos1 = 0;
    std::int32_t LastScrollPos2 = 0;
    std::int32_t StartCode = 0;
    std::int32_t EndCode = 0;
    std::int32_t CodeStartTable[5] = {};
    std::int32_t CodeEndTable[5] = {};
    std::int32_t SampleMode = 0;
    std::int32_t StopFlag = 0;
    std::int32_t TraditionalSystem = 0;
    std::vector<std::uint8_t> OutputBuffer;
    platform::TBitmap ZoomGridBitmap;
    // The style of the first sample while it waits to be drawn: it is drawn
    // when first needed (the glyph or a preview read, the window shown, or
    // another glyph drawn over it) as the controls stood when the window was
    // made. Mutable with the glyph and canvas, since reading the glyph may
    // draw it.
    mutable std::optional<GlyphStyle> firstSample_;
    mutable platform::TBitmap GlyphBitmap;
    // Draws every glyph, keeping the font and painting set up between them.
    mutable platform::TGlyphCanvas glyphCanvas_;

    // One run at a time: the window has one output buffer, and the cell
    // size and rotation stay fixed while a run goes on.
    bool runActive_ = false;
};

extern TForm4* Form4;

}  // namespace pixmodo
