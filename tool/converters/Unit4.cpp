/*
 * Builds a centred, captioned window; its global pointer starts null.
 */
#include "tool/converters/Unit4.h"

namespace pixmodo {

TForm4* Form4 = nullptr;

TForm4::TForm4() : TForm("Form4") {
    SetCaption(u"Creat Chinese Font Lib ");
    CenterOnScreen();
}

}  // namespace pixmodo
