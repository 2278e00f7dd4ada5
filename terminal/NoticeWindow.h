// The borderless notice "No thing to send!    ".
#pragma once

#include "platform/Forms.h"

namespace portscope {

class TForm4 : public platform::TForm {
  public:
    TForm4();

    platform::TLabel* Label1;
};

extern TForm4* Form4;

}  // namespace portscope
