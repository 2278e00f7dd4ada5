// The dialog "Clear Command List".
#pragma once

#include "platform/Forms.h"

namespace portscope {

class TForm3 : public platform::TForm {
  public:
    TForm3();

    platform::TButton* Button1;
    platform::TButton* Button2;
};

extern TForm3* Form3;

}  // namespace portscope
