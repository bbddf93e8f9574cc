// Base64 encoding and decoding.
#include "platform/base64.h"

namespace corvel::platform {

std::string Base64Encode(std::string_view) { return {}; }
Result<std::string> Base64Decode(std::string_view) { return Error("not implemented"); }
std::string Base64UrlEncode(std::string_view) { return {}; }
Result<std::string> Base64UrlDecode(std::string_view) { return Error("not implemented"); }

}  // namespace corvel::platform
