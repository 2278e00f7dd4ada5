// Starting another program by name.
#pragma once

#include "platform/Strings.h"

namespace platform {

// Starts the program `name` detached, without arguments, its input and
// output on /dev/null. A trailing ".exe" is dropped; the program is looked
// for beside the running executable, then on PATH. Nothing happens when it is
// not found; the result is not reported.
void StartProgram(const AnsiString& name);

}  // namespace platform
