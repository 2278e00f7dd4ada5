// The WAV tool window. Its controls and work come with its own tasks; the
// window exists from start-up with its caption and keeps its state while
// hidden.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm7 : public platform::TForm {
public:
    TForm7();
};

extern TForm7* Form7;

}  // namespace pixmodo
