// What a command needs before it opens its API session: the access token, the
// API host and the debug switch; and the formatted trace line.
#pragma once

#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/jwt.h"
#include "platform/result.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/plugin/plugin_context.h"

namespace corvel::plugin::utils {

// The API host used when CV_URL is unset or empty.
inline constexpr std::string_view kDefaultAPIHost = "us-south.cv.orvanecloud.com";

// The standard time claims of an access token, seconds since the epoch; 0
// when absent.
using Claims = platform::jwt::TimeClaims;

// Reads the claims of a stored token ("bearer " or "Bearer " stripped once),
// never checking the signature. Errors: "token malformed", "cannot parse token".
platform::Result<Claims> parseJWTToken(std::string_view text);

// The bare IAM access token, renewed once (then a 1-second pause) when its
// time claims no longer hold. A renewal that fails reads "Login token is
// expired. ..." unless the host configuration could not be locked for it;
// that failure is named.
platform::Result<std::string> GetTokens(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                                        platform::Clock& clock = platform::SystemClock());

// The API host (and port): CV_URL when set and not empty, else the built-in
// host. A leading "https://" (any letter case) and trailing "/" are dropped;
// another scheme ("http://" above all) is refused, as is a value without host,
// one with a user part (anything with an "@") and one holding "%", "\", a
// blank, a control character or a byte beyond ASCII (a user part in another
// form). Only a refusal of a value free of all these shows the value.
platform::Result<std::string> GetEndpoint(
    const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

// Whether the API session dumps its requests: CV_DEBUG, else the trace variables, else
// the context's trace setting, whichever first reads as boolean true.
bool GetDebug(sdk::plugin::PluginContext& context,
              const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

// One trace line: the format, a line feed, filled with the values.
template <class... A>
void Logf(std::string_view format, const A&... values) {
  sdk::trace::Logger()->Printf(std::string(format) + "\n", values...);
}

}  // namespace corvel::plugin::utils
