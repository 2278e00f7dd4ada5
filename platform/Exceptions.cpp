#include "platform/Exceptions.h"

namespace platform {

// runtime_error carries the UTF-8 form so what() is readable in logs and
// test failures; Message() keeps the text the windows show.
Exception::Exception(const UnicodeString& message)
    : std::runtime_error(UnicodeToUtf8(message)), message_(message) {}

}  // namespace platform
