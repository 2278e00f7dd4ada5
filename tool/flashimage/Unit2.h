// The bootloader script creator window. Its controls and work come with its own tasks; the
// window exists from start-up with its caption and keeps its state while
// hidden.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm2 : public platform::TForm {
public:
    TForm2();
};

extern TForm2* Form2;

}  // namespace pixmodo
