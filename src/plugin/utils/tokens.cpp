// Access token check and renewal, API host and debug switch.
#include "plugin/utils/tokens.h"

#include <cctype>
#include <chrono>

#include "platform/boolparse.h"
#include "platform/jwt.h"

namespace corvel::plugin::utils {
namespace {

int64_t Claim(const platform::json::Value& claims, std::string_view name) {
  if (!claims.is_object()) return 0;
  const auto* v = claims.Find(name);
  if (!v || !v->is_number()) return 0;
  if (auto n = platform::json::ToInt(*v); n.ok()) return *n;
  // A claim written with a fraction counts by its whole seconds. One beyond
  // the range of whole seconds counts as absent, as a text does.
  auto f = platform::json::ToFloat(*v);
  if (!f.ok() || !(*f > -0x1p63 && *f < 0x1p63)) return 0;
  return static_cast<int64_t>(*f);
}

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

bool StillValid(const Claims& c, int64_t now) {
  if (c.exp != 0 && now > c.exp) return false;
  if (c.iat != 0 && now < c.iat) return false;
  if (c.nbf != 0 && now < c.nbf) return false;
  return true;
}

}  // namespace

platform::Result<Claims> parseJWTToken(std::string_view text) {
  for (std::string_view prefix : {"bearer ", "Bearer "}) {
    if (text.starts_with(prefix)) {
      text.remove_prefix(prefix.size());
      break;
    }
  }
  auto token = platform::jwt::Decode(text);
  if (!token.ok()) {
    if (token.error().kind == platform::jwt::kMalformed) {
      return platform::Error("token malformed");
    }
    return platform::Error("cannot parse token");
  }
  Claims claims;
  if (token->claims_ok) {
    claims.exp = Claim(token->claims, "exp");
    claims.iat = Claim(token->claims, "iat");
    claims.nbf = Claim(token->claims, "nbf");
  }
  return claims;
}

platform::Result<std::string> GetTokens(sdk::plugin::PluginContext& context,
                                        sdk::terminal::UI& /*ui*/, platform::Clock& clock) {
  auto claims = parseJWTToken(context.IAMToken());
  if (!claims.ok()) return platform::Error("Please login first using 'hx login'");

  if (!StillValid(*claims, clock.Now().unix_seconds)) {
    Logf("The IAM token is expired, attempting to refresh");
    if (!context.RefreshIAMToken().ok()) {
      Logf("Failed to refresh IAM token");
      return platform::Error(
          "Login token is expired. Please update tokens using 'hx login' and try again");
    }
    sdk::trace::Logger()->Println();
    Logf("Updated IAM token successfully");
    Logf("Sleeping for a moment to allow token issue time to become valid");
    clock.Sleep(std::chrono::seconds(1));
  }

  // The stored text is the type word, a blank and the token: give the second field.
  const std::string stored = context.IAMToken();
  size_t blank = stored.find(' ');
  if (blank == std::string::npos) return platform::Error("Please login first using 'hx login'");
  size_t end = stored.find(' ', blank + 1);
  return stored.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
}

platform::Result<std::string> GetEndpoint(const sdk::halvex::Environment& env) {
  auto url = env.Lookup("CV_URL");
  if (!url || url->empty()) return std::string(kDefaultAPIHost);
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
