// The dialog "Clear Command List".
#pragma once

#include "platform/Forms.h"

namespace portscope {

class TForm3 : public platform::TForm {
  public:
    TForm3();

    platform::TButton* Button1;
    platform::TButton* Button2;

    // "OK": empties the list the terminal's buttons act on, then closes.
    void Button1Click();
    // "Cancel": closes.
    void Button2Click();
};

extern TForm3* Form3;

}  // namespace portscope
