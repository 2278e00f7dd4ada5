// The platform's exception classes. An exception escaping an event handler is
// shown in the application's exception box and the program goes on.
#pragma once

#include <stdexcept>

#include "platform/Strings.h"

namespace platform {

class Exception : public std::runtime_error {
  public:
    explicit Exception(const UnicodeString& message);
    const UnicodeString& Message() const { return message_; }

  private:
    UnicodeString message_;
};

// A text that is no number, read by StrToInt.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// A file that cannot be opened or created.
class EFOpenError : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace platform
