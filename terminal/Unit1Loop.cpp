// The terminal window's timed loop over the loop list.
#include "terminal/Unit1.h"

namespace portscope {

void TForm1::BtnSLoopClick() {}
void TForm1::PublishLoopSnapshot() {}

}  // namespace portscope
