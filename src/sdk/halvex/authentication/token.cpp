// Tokens of the IAM and UAA token services.
#include "sdk/halvex/authentication/token.h"

namespace corvel::sdk::authentication {

std::string Token::Text() const {
  std::string s = TokenType + " " + AccessToken;
  const char* ws = " \t\r\n\v\f";
  auto first = s.find_first_not_of(ws);
  if (first == std::string::npos) return "";
  auto last = s.find_last_not_of(ws);
  return s.substr(first, last - first + 1);
}

}  // namespace corvel::sdk::authentication
