// The GIF tool window. Its controls and work come with its own tasks; the
// window exists from start-up with its caption and keeps its state while
// hidden.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm6 : public platform::TForm {
public:
    TForm6();
};

extern TForm6* Form6;

}  // namespace pixmodo
