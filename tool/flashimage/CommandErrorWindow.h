// The builder's error window: shows the report of the command order check in
// its memo. Closing it only hides it; the memo keeps the last report until
// the next check empties it.
#pragma once

#include "platform/Forms.h"

namespace pixmodo {

class TForm10 : public platform::TForm {
  public:
    TForm10();
    ~TForm10() override;

    platform::TMemo* Memo1;
};

extern TForm10* Form10;

// The error window, created on first use when the program start has not
// created it yet (a builder window used on its own).
TForm10& ErrorWindow();

}  // namespace pixmodo
