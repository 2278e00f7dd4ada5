// The terminal's borderless notice window.
#include "terminal/NoticeWindow.h"

namespace portscope {

using namespace platform;

// Null until main passes it to CreateForm.
TForm4* Form4 = nullptr;

TForm4::TForm4() : TForm("Form4") {
    SetBorderlessNotice();
    SetClientSize(423, 161);
    Label1 = new TLabel(this, "Label1", u"No thing to send!    ");
    TFontSpec font;
    font.Name = u"Tahoma";
    font.Height = 32;
    font.Color = clBlue;
    Label1->SetFont(font);
    Label1->SetBounds(40, 60, 360, 40);
}

}  // namespace portscope
