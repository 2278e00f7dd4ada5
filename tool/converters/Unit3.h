// The cursor tool window. Its controls and work come with its own tasks; the
// window exists from start-up with its caption and keeps its state while
// hidden.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm3 : public platform::TForm {
public:
    TForm3();
};

extern TForm3* Form3;

}  // namespace pixmodo
