/*
 * Builds a centred, captioned window; its global pointer starts null.
 */
#include "tool/converters/Unit7.h"

namespace pixmodo {

TForm7* Form7 = nullptr;

TForm7::TForm7() : TForm("Form7") {
    SetCaption(u"WAV Tool");
    CenterOnScreen();
}

}  // namespace pixmodo
