// The terminal's dialog "Clear Command List".
#include "terminal/ClearListDialog.h"

#include "terminal/TerminalWindow.h"

namespace portscope {

using namespace platform;

// Asks for confirmation before a command list is emptied. The constructor lays out the two buttons
// and ties their click events to the handlers; OK passes the work on to Form1, and both handlers
// end by closing the dialog.
TForm3* Form3 = nullptr;

TForm3::TForm3() : TForm("Form3") {
    SetCaption(u"Clear Command List");
    TBorderIcons icons;
    icons.SystemMenu = false;
    icons.Minimize = false;
    icons.Maximize = false;
    SetBorderIcons(icons);
    SetClientSize(297, 105);
    Button1 = new TButton(this, "Button1", u"OK");
    Button1->SetBounds(40, 56, 75, 25);
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(this, "Button2", u"Cancel");
    Button2->SetBounds(176, 56, 75, 25);
    Button2->OnClick = [this] { Button2Click(); };
    CenterOnScreen();
}

void TForm3::Button1Click() {
    // Emptied without setting the list's changed flag.
    if (Form1 != nullptr) Form1->ClearSelectedList();
    // Reached even when Form1 is null and nothing was emptied.
    Close();
}

void TForm3::Button2Click() { Close(); }

}  // namespace portscope
