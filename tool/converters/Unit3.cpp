/*
 * Builds a centred, captioned window; its global pointer starts null.
 */
#include "tool/converters/Unit3.h"

namespace pixmodo {

TForm3* Form3 = nullptr;

TForm3::TForm3() : TForm("Form3") {
    SetCaption(u"Cursor tool");
    CenterOnScreen();
}

}  // namespace pixmodo
