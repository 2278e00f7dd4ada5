/*
 * Builds a captioned, maximized window; its global pointer starts null.
 */
#include "tool/converters/Unit6.h"

namespace pixmodo {

TForm6* Form6 = nullptr;

TForm6::TForm6() : TForm("Form6") {
    SetCaption(u"GIF Tool");
    SetWindowState(platform::TWindowState::wsMaximized);
}

}  // namespace pixmodo
