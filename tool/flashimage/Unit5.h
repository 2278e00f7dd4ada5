// The bin file combiner window. Its controls and work come with its own tasks; the
// window exists from start-up with its caption and keeps its state while
// hidden.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm5 : public platform::TForm {
public:
    TForm5();
};

extern TForm5* Form5;

}  // namespace pixmodo
