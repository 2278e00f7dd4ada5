/*
 * Sets the window's caption and position; the constructor leaves Form2 unassigned.
 */
#include "tool/flashimage/Unit2.h"

namespace pixmodo {

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm("Form2") {
    SetCaption(u"Creat bootloader in spiflash");
    CenterOnScreen();
}

}  // namespace pixmodo
