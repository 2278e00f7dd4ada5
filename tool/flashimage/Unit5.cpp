/*
 * Sets the window's caption and position; the constructor leaves Form5 unassigned.
 */
#include "tool/flashimage/Unit5.h"

namespace pixmodo {

TForm5* Form5 = nullptr;

TForm5::TForm5() : TForm("Form5") {
    SetCaption(u"BinFile Combine");
    CenterOnScreen();
}

}  // namespace pixmodo
