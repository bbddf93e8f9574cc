// The exchange both token clients make: send a request, map the service's error answer.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "sdk/common/rest/client.h"

namespace corvel::sdk::authentication {

// "Basic " and the standard Base64 of "<id>:<secret>".
std::string BasicAuthorization(std::string_view id, std::string_view secret);

// Maps a non-2xx answer (status, body) to the service's error; `fallback` is
// the REST client's ErrorResponse.
using ErrorMapper = platform::Error (*)(int status, std::string_view body,
                                        platform::Error fallback);

// Client.Do with `result`, then `map` for an ErrorResponse; other failures pass unchanged.
platform::Status SendTokenRequest(const rest::Client& client, rest::Request& request,
                                  const rest::Target& result, ErrorMapper map);

}  // namespace corvel::sdk::authentication
