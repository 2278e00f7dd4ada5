// The windows' dialog filters ("description|patterns|...") in Qt's form.
#pragma once

#include "platform/Strings.h"

namespace platform {

// "All (*.a;*.b)|*.a;*.b|B (*.b)|*.b" -> "All (*.a;*.b) (*.a *.b);;B (*.b) (*.b)".
UnicodeString ToQtNameFilters(const UnicodeString& filter);

}  // namespace platform
