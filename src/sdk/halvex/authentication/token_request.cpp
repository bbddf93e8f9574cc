// The exchange both token clients make: send a request, map the service's error answer.
#include "sdk/halvex/authentication/token_request.h"

#include "platform/base64.h"

namespace corvel::sdk::authentication {

std::string BasicAuthorization(std::string_view id, std::string_view secret) {
  std::string credential(id);
  credential += ':';
  credential += secret;
  return "Basic " + platform::Base64Encode(credential);
}

platform::Status SendTokenRequest(const rest::Client& client, rest::Request& request,
                                  const rest::Target& result, ErrorMapper map) {
  platform::HttpResponse response;
  platform::Status sent = client.Do(request, result, {}, &response);
  if (sent.ok() || sent.error().kind != rest::kErrorResponse) return sent;
  return map(response.status_code, response.body, sent.error());
}

}  // namespace corvel::sdk::authentication
