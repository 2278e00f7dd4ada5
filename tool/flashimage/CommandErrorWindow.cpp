// The flash image builder's error window (the command order report).
#include "tool/flashimage/CommandErrorWindow.h"

namespace pixmodo {

TForm10* Form10 = nullptr;

TForm10::TForm10() : TForm("Form10") {
    SetCaption(u"Ini error message");
    SetBorderIcons({.SystemMenu = true, .Minimize = false, .Maximize = false});
    SetClientSize(703, 517);

    Memo1 = new platform::TMemo(this, "Memo1");
    Memo1->SetAlign(platform::TAlign::alClient);
    Memo1->SetColor(platform::clScrollBar);
    // A fixed-pitch face; the system falls back to its own when it lacks it.
    Memo1->SetFont({.Name = u"@Fixedsys", .Height = 16, .Color = platform::clWindowText});
    Memo1->SetScrollBars(platform::TScrollStyle::ssBoth);
    Memo1->Lines().SetText(u"Memo1");
    Realign();
    CenterOnScreen();
}

TForm10::~TForm10() {
    if (Form10 == this) Form10 = nullptr;
}

TForm10& ErrorWindow() {
    // Not handed to the application: it lives on through Form10 until the
    // program ends, or until its owner deletes it.
    if (Form10 == nullptr) Form10 = new TForm10();
    return *Form10;
}

}  // namespace pixmodo
