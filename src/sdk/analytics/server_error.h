// The error value of an HTTP answer whose status the regions client does not handle.
#pragma once

#include <string>

#include "platform/result.h"

namespace corvel::sdk::analytics {

struct ServerError {
  int StatusCode = 0;
  std::string Message;  // the whole response body

  // "Sever error. Status code: <code>, message: <message>." (sic)
  std::string Error() const;
  platform::Error ToError() const { return platform::Error(Error()); }
};

}  // namespace corvel::sdk::analytics
