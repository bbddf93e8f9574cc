// Base64 text: the standard alphabet with strict padding, and base64url.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::platform {

// Standard alphabet (A-Z a-z 0-9 + /), padded with "=" to a multiple of four.
std::string Base64Encode(std::string_view bytes);
// Standard alphabet with exact padding; line feeds and carriage returns are
// skipped, anything else outside the alphabet is an error:
// Error "illegal base64 data at input byte N".
Result<std::string> Base64Decode(std::string_view text);

// URL-safe alphabet (- and _ for + and /), without padding.
std::string Base64UrlEncode(std::string_view bytes);
// URL-safe alphabet; the padding may be left out or given exactly.
Result<std::string> Base64UrlDecode(std::string_view text);

}  // namespace corvel::platform
