// The text of a server error.
#include "sdk/analytics/server_error.h"

namespace corvel::sdk::analytics {

std::string ServerError::Error() const {
  return "Sever error. Status code: " + std::to_string(StatusCode) + ", message: " + Message + ".";
}

}  // namespace corvel::sdk::analytics
