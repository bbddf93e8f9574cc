// JSON web token reading.
#include "platform/jwt.h"

namespace corvel::platform::jwt {

Result<Token> Decode(std::string_view) { return Error("not implemented"); }
Result<json::Value> DecodeClaims(std::string_view) { return Error("not implemented"); }

}  // namespace corvel::platform::jwt
