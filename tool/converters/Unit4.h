// The font library generator window. Its controls and work come with its own tasks; the
// window exists from start-up with its caption and keeps its state while
// hidden.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm4 : public platform::TForm {
public:
    TForm4();
};

extern TForm4* Form4;

}  // namespace pixmodo
