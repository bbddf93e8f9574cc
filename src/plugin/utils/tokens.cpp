// Access token check and renewal, API host and debug switch.
#include "plugin/utils/tokens.h"

#include <cctype>
#include <chrono>

#include "platform/boolparse.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/halvex/authentication/token.h"

namespace corvel::plugin::utils {
namespace {

bool ReadsTrue(const std::optional<std::string>& text) {
  if (!text) return false;
  auto b = platform::ParseBool(*text);
  return b.ok() && *b;
}

// Whether `text` begins with the lower-case `prefix`, in any letter case.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Whether `text` holds a byte that no API host name or address holds, and
// that can hide a user part where the "@" check does not see it: "%" (an
// escaped "@" or ":"), "\\", a blank, a control character, or any byte
// beyond ASCII (a full-width "@" among others).
bool HoldsHiddenPartByte(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '\\' || u <= 0x20 || u >= 0x7F) return true;
  }
  return false;
}

}  // namespace

platform::Result<Claims> parseJWTToken(std::string_view text) {
  auto token = platform::jwt::Decode(sdk::authentication::WithoutBearer(text));
  if (!token.ok()) {
    if (token.error().kind == platform::jwt::kMalformed) {
      return platform::Error("token malformed");
    }
    return platform::Error("cannot parse token");
  }
  if (!token->claims_ok) return Claims{};
  return platform::jwt::ReadTimeClaims(token->claims);
}

platform::Result<std::string> GetTokens(sdk::plugin::PluginContext& context,
                                        sdk::terminal::UI& /*ui*/, platform::Clock& clock) {
  auto claims = parseJWTToken(context.IAMToken());
  if (!claims.ok()) return platform::Error("Please login first using 'hx login'");

  if (!platform::jwt::TimeClaimsHold(*claims, clock.Now().unix_seconds)) {
    Logf("The IAM token is expired, attempting to refresh");
    auto refreshed = context.RefreshIAMToken();
    if (!refreshed.ok()) {
      Logf("Failed to refresh IAM token");
      // The login itself may be fine: another process holds the
      // configuration, or its folder takes no new file.
      if (refreshed.error().kind == sdk::file_helpers::kLockFailed ||
          refreshed.error().kind == sdk::file_helpers::kCannotSave) {
        return platform::Error("the login token could not be renewed: " +
                               refreshed.error().message);
      }
      return platform::Error(
          "Login token is expired. Please update tokens using 'hx login' and try again");
    }
    sdk::trace::Logger()->Println();
    Logf("Updated IAM token successfully");
    Logf("Sleeping for a moment to allow token issue time to become valid");
    clock.Sleep(std::chrono::seconds(1));
  }

  // The stored text is the type word, a blank and the token.
  const std::string stored = context.IAMToken();
  auto sent = sdk::authentication::SentAccessToken(stored);
  if (!sent) return platform::Error("Please login first using 'hx login'");
  return std::string(*sent);
}

platform::Result<std::string> GetEndpoint(const sdk::halvex::Environment& env) {
  auto url = env.Lookup("CV_URL");
  if (!url || url->empty()) return std::string(kDefaultAPIHost);
  // A user part would go out as Basic authorization and show in every dump;
  // the value is not echoed, as it holds a password.
  if (url->find('@') != std::string::npos) {
    return platform::Error(
        "CV_URL is refused: it holds a user name or password (a part ending in \"@\"); give the "
        "API host alone, with or without \"https://\" in front");
  }
  // Such a value does not name a host, and it can hold a password in another
  // form: it is not echoed either.
  if (HoldsHiddenPartByte(*url)) {
    return platform::Error(
        "CV_URL is refused: it holds a character that no host name holds (\"%\", \"\\\", a "
        "blank, a control character or one beyond ASCII); give the API host alone, with or "
        "without \"https://\" in front");
  }
  std::string_view host = *url;
  constexpr std::string_view kHttps = "https://";
  if (StartsWithFolded(host, kHttps)) host.remove_prefix(kHttps.size());
  while (host.ends_with('/')) host.remove_suffix(1);
  // The token goes with every request: never over another scheme.
  if (host.find("://") != std::string_view::npos) {
    return platform::Error("CV_URL \"" + *url +
                           "\" is refused: the API is only reached over HTTPS; give its host, "
                           "with or without \"https://\" in front");
  }
  if (host.empty()) return platform::Error("CV_URL \"" + *url + "\" names no host");
  return std::string(host);
}

bool GetDebug(sdk::plugin::PluginContext& context, const sdk::halvex::Environment& env) {
  if (ReadsTrue(env.Lookup("CV_DEBUG"))) return true;
  if (ReadsTrue(sdk::halvex::TraceEnv().Get(env))) return true;
  return ReadsTrue(context.Trace());
}

}  // namespace corvel::plugin::utils
