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
// that failure is named. The cause of a failed renewal, in the error's own
// words, goes to the trace, or under CV_DEBUG to standard error.
platform::Result<std::string> GetTokens(
    sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
    platform::Clock& clock = platform::SystemClock(),
    const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

// The API host (and port, and path): CV_URL when set and not empty, else the
// built-in host. CV_URL is taken only as [https://]host[:port][/path]: a host
// name of ASCII letters, digits, "-" and ".", or an IPv6 address in brackets
// (no zone); a port from 1 to 65535; a path of letters, digits, "-._~" and
// "/". A leading "https://" (any letter case) and trailing "/" are dropped.
// Refused, without showing the value: a user part (anything with an "@"); "%",
// "\", a blank, a control character or a byte beyond ASCII (a user part in
// another form); any other value not of that form. Refused showing the value,
// as nothing in it can be a password: another scheme of letters ("http://"
// above all) before a value of that form, and a value without host.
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
