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

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the host that `text` begins with: a name of letters, digits,
// "-" and ".", or an IPv6 address in brackets (hex digits, ":" and "." for an
// embedded IPv4 address, at least one ":"); 0 when it begins with none.
size_t HostLength(std::string_view text) {
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return 0;
    const std::string_view address = text.substr(1, close - 1);
    if (address.find(':') == std::string_view::npos) return 0;
    for (char c : address) {
      if (!IsHexDigit(c) && c != ':' && c != '.') return 0;
    }
    return close + 1;
  }
  size_t n = 0;
  while (n < text.size() &&
         (IsAsciiLetter(text[n]) || IsAsciiDigit(text[n]) || text[n] == '-' || text[n] == '.')) {
    ++n;
  }
  return n;
}

// Whether `digits` is a port number from 1 to 65535 (leading zeros allowed).
bool IsPort(std::string_view digits) {
  if (digits.empty()) return false;
  unsigned long value = 0;
  for (char c : digits) {
    if (!IsAsciiDigit(c)) return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 65535) return false;
  }
  return value >= 1;
}

// Whether `text` is host[:port][/path], the path of letters, digits, "-._~"
// and "/": nothing in such a value can hold a password, so a refusal of it
// may show it.
bool IsHostPortPath(std::string_view text) {
  const size_t host = HostLength(text);
  if (host == 0) return false;
  text.remove_prefix(host);
  const size_t slash = text.find('/');
  const std::string_view port = text.substr(0, slash);
  if (!port.empty() && !(port.starts_with(':') && IsPort(port.substr(1)))) return false;
  if (slash == std::string_view::npos) return true;
  for (char c : text.substr(slash)) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) &&
        std::string_view("-._~/").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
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
                                        sdk::terminal::UI& /*ui*/, platform::Clock& clock,
                                        const sdk::halvex::Environment& env) {
  auto claims = parseJWTToken(context.IAMToken());
  if (!claims.ok()) return platform::Error("Please login first using 'hx login'");

  if (!platform::jwt::TimeClaimsHold(*claims, clock.Now().unix_seconds)) {
    Logf("The IAM token is expired, attempting to refresh");
    auto refreshed = context.RefreshIAMToken();
    if (!refreshed.ok()) {
      // The failure below names no cause. The trace takes it when on; else
      // CV_DEBUG sends it to standard error, where the API dumps go.
      auto debug = sdk::trace::Logger();
      if (!debug->Enabled() && GetDebug(context, env)) debug = sdk::trace::NewStdLogger();
      debug->Printf("Failed to refresh IAM token: %s\n",
                    sdk::trace::Sanitize(refreshed.error().message));
      // The login itself may be fine: another process holds the
      // configuration, or its folder takes no new file.
      if (refreshed.error().kind == sdk::file_helpers::kLockFailed ||
          refreshed.error().kind == sdk::file_helpers::kLockHeld ||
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
  size_t scheme = 0;
  while (scheme < host.size() && IsAsciiLetter(host[scheme])) ++scheme;
  const bool other_scheme = scheme > 0 && host.substr(scheme).starts_with("://");
  if (other_scheme) host.remove_prefix(scheme + 3);
  while (host.ends_with('/')) host.remove_suffix(1);
  // Anything else is a value the HTTP library may not parse, and its error
  // would show the value whole; it can hold a password in yet another form.
  if (!host.empty() && !IsHostPortPath(host)) {
    return platform::Error(
        "CV_URL is refused: it is not of the form [https://]host[:port][/path] (a host name of "
        "letters, digits, \"-\" and \".\", or an IPv6 address in brackets; a port from 1 to "
        "65535; a path of letters, digits, \"-._~\" and \"/\"); give the API host alone, with "
        "or without \"https://\" in front");
  }
  // The token goes with every request: never over another scheme.
  if (other_scheme) {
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
