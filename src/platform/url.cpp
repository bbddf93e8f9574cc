// URL escaping, form encoding and parsing.
#include "platform/url.h"

#include <algorithm>
#include <cctype>

namespace corvel::platform::url {

namespace {

// Selects which reserved characters Escape leaves unescaped and whether "+" means a space when
// unescaping.
enum class Mode { Path, PathSegment, QueryComponent, Fragment };

// Letters, digits and "-_.~" are never escaped, and the reserved set "$&+,/:;=?@" depends on the
// mode. Every other byte, including the space and each byte at or above 0x80, is escaped, except
// "!()*" in a fragment.
bool ShouldEscape(char c, Mode mode) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
      return false;
    case '$':
    case '&':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '@':
      switch (mode) {
        case Mode::Path:
          // In a whole path only "?" is escaped, because it would begin the query; "/" and the
          // other separators stay.
          return c == '?';
        case Mode::PathSegment:
          return c == '/' || c == ';' || c == ',' || c == '?';
        case Mode::QueryComponent:
          return true;
        case Mode::Fragment:
          return false;
      }
      return true;
    default:
      break;
  }
  if (mode == Mode::Fragment && (c == '!' || c == '(' || c == ')' || c == '*')) return false;
  return true;
}

std::string Escape(std::string_view s, Mode mode) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // A space becomes "+" only in a query component; in other modes ShouldEscape turns it into
    // "%20".
    if (c == ' ' && mode == Mode::QueryComponent) {
      out += '+';
    } else if (ShouldEscape(c, mode)) {
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      // Each escaped byte becomes "%" and two uppercase hex digits; for example, "/" in a segment
      // becomes "%2F" and byte 0xE9 becomes "%E9".
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Decodes each "%XX" into one byte and does not check that the result is UTF-8; "+" becomes a
// space only in QueryComponent mode.
Result<std::string> Unescape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      const int byte = EscapedByte(s, i);
      // A "%" that is not followed by two hex digits fails the whole call; the message quotes up
      // to three bytes from the "%", such as "%zz" or a trailing "%4".
      if (byte < 0) return Error("invalid URL escape \"" + std::string(s.substr(i, 3)) + "\"");
      out += static_cast<char>(byte);
      // Skips the two hex digits that were just consumed.
      i += 2;
    } else if (c == '+' && mode == Mode::QueryComponent) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

Error ParseError(std::string_view raw, std::string reason) {
  // The URL in the message goes through Redacted, so a user part or password does not appear in
  // the message.
  const std::string shown = Redacted(raw);
  const size_t open = reason.find('"');
  const size_t close = open == std::string::npos ? open : reason.find('"', open + 1);
  // When the URL was masked, the first quoted piece of the reason is also replaced by "xxxxx",
  // because it may repeat the masked text; for example, the port in "invalid port ..." may hold a
  // password.
  if (shown != raw && close != std::string::npos) {
    reason.replace(open + 1, close - open - 1, "xxxxx");
  }
  return Error("parse \"" + shown + "\": " + reason);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the port of `authority` (without a user part) begins, at its ":";
// npos when it has none. The ":" of a host in brackets ("[::1]") is no
// port's; elsewhere the first ":" begins it, so that "someone:S3C:RET"
// has the port "S3C:RET".
size_t PortColon(std::string_view authority) {
  size_t from = 0;
  if (authority.starts_with('[')) {
    from = authority.find(']');
    // A "[" with no "]" is searched from the start, so its first ":" begins the port.
    if (from == std::string_view::npos) from = 0;
  }
  return authority.find(':', from);
}

// Whether `authority` (without a user part) is a host with no port or a port
// of digits: "[::1]:443", "h", "h:8443"; not "someone:S3C", "h:" nor "u:1:2".
bool HasNumericPortOrNone(std::string_view authority) {
  const size_t colon = PortColon(authority);
  if (colon == std::string_view::npos) return true;
  const std::string_view port = authority.substr(colon + 1);
  // An empty port fails, so "h:" is neither a host alone nor a numeric port.
  return !port.empty() && std::all_of(port.begin(), port.end(), IsDigit);
}

// Control bytes are those below 0x20 and DEL (0x7F); Parse cuts off the fragment before it runs
// this check.
bool HasControlByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Sets path and raw_path from the escaped form `p`.
Status SetPath(Url& u, std::string_view p) {
  auto path = Unescape(p, Mode::Path);
  if (!path.ok()) return path.error();
  u.path = std::move(path).value();
  // raw_path keeps p only when Escape would write the path differently. For example, "/a%2Fb"
  // decodes to "/a/b", which escapes back to "/a/b", so raw_path is "/a%2Fb"; "/a%20b"
  // round-trips, so raw_path is "".
  u.raw_path = Escape(u.path, Mode::Path) == p ? "" : std::string(p);
  return {};
}

// Puts ref in place of base's last segment, or takes ref whole when it starts with "/", then
// removes "." and ".." segments; a non-empty result starts with "/".
std::string ResolvePath(std::string_view base, std::string_view ref) {
  std::string full;
  if (ref.empty()) {
    full = base;
  } else if (ref[0] != '/') {
    // For example, base "/a/b" and ref "c" give "/a/c"; a base with no "/" is dropped entirely.
    const size_t i = base.rfind('/');
    full = std::string(i == std::string_view::npos ? std::string_view() : base.substr(0, i + 1)) +
           std::string(ref);
  } else {
    full = ref;
  }
  // An empty base with an empty ref gives "", not "/".
  if (full.empty()) return "";
  std::string dst = "/";
  bool first = true;
  std::string_view remaining = full;
  std::string_view elem;
  bool found = true;
  // Splits at each "/"; a leading "/" gives an empty first element, which adds nothing to the
  // initial "/".
  while (found) {
    const size_t cut = remaining.find('/');
    found = cut != std::string_view::npos;
    elem = found ? remaining.substr(0, cut) : remaining;
    remaining = found ? remaining.substr(cut + 1) : std::string_view();
    // "." is dropped, but first becomes false so the next element still gets a "/" before it.
    if (elem == ".") {
      first = false;
      continue;
    }
    // ".." removes the last segment in dst; at the root dst stays "/", so "/../a" gives "/a".
    if (elem == "..") {
      const std::string str = dst.substr(1);
      const size_t index = str.rfind('/');
      dst = "/";
      if (index == std::string::npos) {
        first = true;
      } else {
        dst += str.substr(0, index);
      }
    } else {
      if (!first) dst += '/';
      dst += elem;
      first = false;
    }
  }
  // A path that ends in "." or ".." keeps a trailing slash; for example, "/a/b/.." gives "/a/".
  if (elem == "." || elem == "..") dst += '/';
  // Removes the doubled slash left by the empty first element; for example, full "/a" builds
  // "//a", which becomes "/a".
  if (dst.size() > 1 && dst[1] == '/') dst.erase(0, 1);
  return dst;
}

}  // namespace

// Gives the value of one hex digit of either case, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int EscapedByte(std::string_view text, size_t at) {
  // Needs a "%" at at and two more bytes after it; otherwise returns -1.
  if (at + 2 >= text.size() || text[at] != '%') return -1;
  const int high = HexValue(text[at + 1]);
  const int low = HexValue(text[at + 2]);
  // For example, "%2f" gives 2*16+15 = 47.
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

std::string PathEscape(std::string_view s) { return Escape(s, Mode::PathSegment); }
std::string QueryEscape(std::string_view s) { return Escape(s, Mode::QueryComponent); }
// Unescape treats PathSegment like Path, because only QueryComponent changes how "+" is decoded.
Result<std::string> PathUnescape(std::string_view s) { return Unescape(s, Mode::PathSegment); }
Result<std::string> QueryUnescape(std::string_view s) { return Unescape(s, Mode::QueryComponent); }

namespace {

// entries_ is kept sorted by key, so this binary search returns the key's entry or the position
// where it would be inserted.
template <class Entries>
auto FindKey(Entries& entries, std::string_view key) {
  return std::lower_bound(entries.begin(), entries.end(), key,
                          [](const auto& e, std::string_view k) { return e.first < k; });
}

}  // namespace

void Values::Add(std::string_view key, std::string value) {
  auto it = FindKey(entries_, key);
  // A new key is inserted at its sorted position with an empty list, so each key appears only
  // once; values for a key stay in the order they were added.
  if (it == entries_.end() || it->first != key) it = entries_.insert(it, {std::string(key), {}});
  it->second.push_back(std::move(value));
}

// Every earlier value for the key is dropped, leaving only this one.
void Values::Set(std::string_view key, std::string value) {
  Del(key);
  Add(key, std::move(value));
}

void Values::Del(std::string_view key) {
  auto it = FindKey(entries_, key);
  if (it != entries_.end() && it->first == key) entries_.erase(it);
}

bool Values::Has(std::string_view key) const { return GetAll(key) != nullptr; }

std::string Values::Get(std::string_view key) const {
  const auto* all = GetAll(key);
  // Returns only the first of several values, and "" both for a missing key and for an empty first
  // value.
  return all == nullptr || all->empty() ? std::string() : all->front();
}

const std::vector<std::string>* Values::GetAll(std::string_view key) const {
  auto it = FindKey(entries_, key);
  return it != entries_.end() && it->first == key ? &it->second : nullptr;
}

// Keys come out in sorted order, with one "k=v" per value, joined by "&" and query-escaped; for
// example, b=[1] and "a b"=[x,y] give "a+b=x&a+b=y&b=1".
std::string Values::Encode() const {
  std::string out;
  for (const auto& [key, values] : entries_) {
    const std::string k = QueryEscape(key);
    for (const auto& v : values) {
      if (!out.empty()) out += '&';
      out += k + "=" + QueryEscape(v);
    }
  }
  return out;
}

// Pairs split at both "&" and ";". Empty pairs are skipped, and a pair without "=" has an empty
// value. A pair that fails to decode is dropped and only the first such error is kept, while later
// pairs are still parsed.
ParsedQuery ParseQueryLenient(std::string_view query) {
  ParsedQuery result;
  while (!query.empty()) {
    std::string_view pair = query;
    const size_t cut = pair.find_first_of("&;");
    if (cut != std::string_view::npos) {
      pair = query.substr(0, cut);
      query = query.substr(cut + 1);
    } else {
      query = {};
    }
    if (pair.empty()) continue;
    std::string_view key = pair, value;
    if (const size_t eq = pair.find('='); eq != std::string_view::npos) {
      key = pair.substr(0, eq);
      value = pair.substr(eq + 1);
    }
    auto k = QueryUnescape(key);
    // The value is decoded only when the key decoded, so for a pair with two bad parts the
    // reported error is the key's.
    auto v = k.ok() ? QueryUnescape(value) : Result<std::string>(std::string());
    if (!k.ok() || !v.ok()) {
      if (result.status.ok()) result.status = k.ok() ? v.error() : k.error();
      continue;
    }
    result.values.Add(*k, std::move(v).value());
  }
  return result;
}

Result<Values> ParseQuery(std::string_view query) {
  ParsedQuery parsed = ParseQueryLenient(query);
  // Any bad pair fails the whole query, although the lenient parse read the rest.
  if (!parsed.status.ok()) return parsed.status.error();
  return std::move(parsed.values);
}

std::string Url::EscapedPath() const {
  // raw_path wins while it still decodes to path, so the caller's own escaping, such as "%2F",
  // survives; a path changed since parsing falls back to Escape.
  if (!raw_path.empty()) {
    auto decoded = Unescape(raw_path, Mode::Path);
    if (decoded.ok() && *decoded == path) return raw_path;
  }
  // "*" is returned as it is, not escaped.
  if (path == "*") return "*";
  return Escape(path, Mode::Path);
}

std::string Url::RequestUri() const {
  std::string out = opaque;
  if (out.empty()) {
    out = EscapedPath();
    if (out.empty()) out = "/";
  } else if (out.rfind("//", 0) == 0) {
    out = scheme + ":" + out;
  }
  // A "?" is added for force_query even when the query is empty.
  if (force_query || !raw_query.empty()) out += "?" + raw_query;
  return out;
}

std::string Url::String() const {
  std::string out;
  if (!opaque.empty()) {
    out += scheme + ":" + opaque;
  } else {
    if (!scheme.empty() || !host.empty() || has_user) {
      if (!scheme.empty()) out += scheme + ":";
      if (!host.empty() || !path.empty() || has_user) out += "//";
      if (has_user) out += user + "@";
      out += host;
    }
    const std::string p = EscapedPath();
    // A relative path after a host needs a "/" to separate it from the host.
    if (!p.empty() && p[0] != '/' && !host.empty()) out += '/';
    if (out.empty()) {
      // A first segment holding ":" would read as a scheme.
      const size_t slash = p.find('/');
      // For example, path "a:b" alone is written "./a:b", which Parse would otherwise read as
      // scheme "a".
      if (p.substr(0, slash).find(':') != std::string::npos) out += "./";
    }
    out += p;
  }
  if (force_query || !raw_query.empty()) out += "?" + raw_query;
  // The decoded fragment is escaped again in Fragment mode.
  if (!fragment.empty()) out += "#" + Escape(fragment, Mode::Fragment);
  return out;
}

std::string Url::Hostname() const {
  std::string_view h = host;
  // A host in brackets gives its contents without the port: "[::1]:80" gives "::1"; other hosts
  // are cut at the last ":", so "h:8080" gives "h".
  if (!h.empty() && h[0] == '[') {
    const size_t close = h.find(']');
    return std::string(
        h.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  const size_t colon = h.rfind(':');
  return std::string(colon == std::string_view::npos ? h : h.substr(0, colon));
}

std::string Url::Port() const {
  const size_t close = host.rfind(']');
  const size_t colon = host.rfind(':');
  // A ":" inside the brackets is no port's: "[::1]" gives "", "[::1]:80" gives "80", and "h:"
  // gives "".
  if (colon == std::string::npos || (close != std::string::npos && colon < close)) return "";
  return host.substr(colon + 1);
}

// Pairs that fail to decode are dropped without notice.
Values Url::Query() const { return ParseQueryLenient(raw_query).values; }

Result<Url> Parse(std::string_view raw) {
  Url u;
  std::string_view rest = raw;
  // The fragment is split off first, at the first "#", so a "?" or "/" after it belongs to the
  // fragment.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    auto frag = Unescape(rest.substr(hash + 1), Mode::Fragment);
    if (!frag.ok()) return ParseError(raw, frag.error().message);
    u.fragment = std::move(frag).value();
    rest = rest.substr(0, hash);
  }
  if (HasControlByte(rest)) return ParseError(raw, "net/url: invalid control character in URL");
  // A bare "*" is kept as the path on its own, with no further parsing.
  if (rest == "*") {
    u.path = "*";
    return u;
  }
  // Scheme: a letter, then letters, digits, "+", "-", "." up to ":".
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    if (c == ':') {
      if (i == 0) return ParseError(raw, "missing protocol scheme");
      u.scheme = std::string(rest.substr(0, i));
      std::transform(u.scheme.begin(), u.scheme.end(), u.scheme.begin(), [](char x) {
        return static_cast<char>(x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x);
      });
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (!rest.empty() && rest.back() == '?' && std::count(rest.begin(), rest.end(), '?') == 1) {
    u.force_query = true;
    rest.remove_suffix(1);
  } else if (const size_t q = rest.find('?'); q != std::string_view::npos) {
    u.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  // With a scheme, anything not starting with "/" is opaque, so "mailto:a@b" gives opaque "a@b".
  // Without a scheme, a ":" in the first segment is an error, as in "1a:b".
  if (rest.empty() || rest[0] != '/') {
    if (!u.scheme.empty()) {
      u.opaque = std::string(rest);
      return u;
    }
    const size_t slash = rest.find('/');
    if (rest.substr(0, slash).find(':') != std::string_view::npos) {
      return ParseError(raw, "first path segment in URL cannot contain colon");
    }
  }
  // "//" begins an authority when there is a scheme, or without a scheme unless it is "///"; in
  // that case the text stays a path.
  if (rest.rfind("//", 0) == 0 && (!u.scheme.empty() || rest.rfind("///", 0) != 0)) {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (const size_t slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    std::string_view host = authority;
    // Splitting at the last "@" keeps any earlier "@" in the user part: "a@b@h" gives user "a@b"
    // and host "h".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
      u.has_user = true;
      u.user = std::string(authority.substr(0, at));
      host = authority.substr(at + 1);
    }
    const size_t close = host.rfind(']');
    const size_t colon = host.rfind(':');
    // The port lies after the last ":" outside brackets and may hold only digits; an empty port,
    // as in "h:", passes.
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
      const std::string_view port = host.substr(colon + 1);
      if (!std::all_of(port.begin(), port.end(), IsDigit)) {
        return ParseError(raw,
                          "invalid port \"" + std::string(host.substr(colon)) + "\" after host");
      }
    }
    // Decodes "%" escapes in the host; "+" stays as it is.
    auto h = Unescape(host, Mode::Path);
    if (!h.ok()) return ParseError(raw, h.error().message);
    u.host = std::move(h).value();
  }
  // The rest of the text, possibly empty, becomes the path; any escape error is reported with the
  // URL redacted.
  if (Status s = SetPath(u, rest); !s.ok()) return ParseError(raw, s.error().message);
  return u;
}

size_t AuthorityStart(std::string_view text) {
  const size_t sep = text.find("://");
  if (sep != std::string_view::npos && sep > 0 &&
      (std::isalpha(static_cast<unsigned char>(text[0])) != 0) &&
      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(sep), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
      })) {
    return sep + 3;
  }
  return 0;
}

std::string MaskUserPart(std::string_view text, size_t first, size_t last) {
  const size_t colon = text.substr(first, last - first).find(':');
  const std::string kept =
      colon == std::string_view::npos ? "" : std::string(text.substr(first, colon)) + ":";
  return std::string(text.substr(0, first)) + kept + "xxxxx" + std::string(text.substr(last));
}

namespace {

// Where the authority of `text` begins: AuthorityStart, or after the "//" of
// a resource's reference without a scheme.
size_t AuthorityBegin(std::string_view text, Role role) {
  const size_t first = AuthorityStart(text);
  // Only a resource may begin with a bare "//"; a proxy value without a scheme has its authority
  // start at 0.
  return first == 0 && role == Role::kResource && text.starts_with("//") ? 2 : first;
}

// Where the authority that begins at `first` ends: at the first "/", "?" or
// "#", else at the end of the text.
size_t AuthorityEnd(std::string_view text, size_t first) {
  return std::min(text.find_first_of("/?#", first), text.size());
}

// Where the value of `text` lies without the white space around it [first,
// last): a badly quoted export leaves blanks, which change nothing in how the
// value is read for its user part.
std::pair<size_t, size_t> Trimmed(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";
  const size_t first = text.find_first_not_of(kWhiteSpace);
  // All-blank text gives an empty range at its end.
  if (first == std::string_view::npos) return {text.size(), text.size()};
  return {first, text.find_last_not_of(kWhiteSpace) + 1};
}

// UserPart of a value with no white space around it.
std::optional<std::pair<size_t, size_t>> UntrimmedUserPart(std::string_view text, Role role) {
  const size_t first = AuthorityBegin(text, role);
  const size_t last_at = text.rfind('@');
  if (last_at == std::string_view::npos || last_at < first) return std::nullopt;
  if (role == Role::kProxy) return std::pair{first, last_at};
  const std::string_view authority = text.substr(first, AuthorityEnd(text, first) - first);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    return std::pair{first, first + at};
  }
  if (!HasNumericPortOrNone(authority)) return std::pair{first, last_at};
  return std::nullopt;
}

// Redacted of a value with no white space around it.
std::string UntrimmedRedacted(std::string_view text, Role role) {
  if (const auto user = UntrimmedUserPart(text, role)) {
    return MaskUserPart(text, user->first, user->second);
  }
  const size_t first = AuthorityBegin(text, role);
  // A resource's text with no "//" has no authority: "a:b" is a scheme and
  // its opaque part.
  if (first == 0 && role == Role::kResource) return std::string(text);
  const size_t end = AuthorityEnd(text, first);
  const std::string_view authority = text.substr(first, end - first);
  if (!HasNumericPortOrNone(authority)) {
    const size_t colon = first + PortColon(authority);
    if (colon + 1 == end) return std::string(text);
    return MaskUserPart(text, colon, text.size());
  }
  // A proxy has no path; a host in brackets is no user name.
  if (role == Role::kProxy || authority.starts_with('[') || end == text.size()) {
    return std::string(text);
  }
  const size_t piece_end = std::min(text.find_first_of("/?#", end + 1), text.size());
  const size_t at = text.substr(0, piece_end).rfind('@');
  // No "@" in that segment, or an "@" right after its "/", leaves the text unchanged.
  if (at == std::string_view::npos || at <= end + 1) return std::string(text);
  return MaskUserPart(text, end + 1, at);
}

}  // namespace

std::optional<std::pair<size_t, size_t>> UserPart(std::string_view text, Role role) {
  const auto [first, last] = Trimmed(text);
  // Works on the trimmed value, then shifts the offsets back into the untrimmed text.
  const auto user = UntrimmedUserPart(text.substr(first, last - first), role);
  if (!user) return std::nullopt;
  return std::pair{first + user->first, first + user->second};
}

std::string Redacted(std::string_view text, Role role) {
  const auto [first, last] = Trimmed(text);
  // White space around the value is kept as it is.
  return std::string(text.substr(0, first)) +
         UntrimmedRedacted(text.substr(first, last - first), role) + std::string(text.substr(last));
}

Url ResolveReference(const Url& base, const Url& ref) {
  Url u = ref;
  // The result always starts as ref, and takes base's scheme when ref has none.
  if (ref.scheme.empty()) u.scheme = base.scheme;
  if (!ref.scheme.empty() || !ref.host.empty() || ref.has_user) {
    (void)SetPath(u, ResolvePath(ref.EscapedPath(), ""));
    return u;
  }
  if (!ref.opaque.empty()) {
    u.user.clear();
    u.has_user = false;
    u.host.clear();
    u.path.clear();
    u.raw_path.clear();
    return u;
  }
  // An empty ref, such as "" or "#f", inherits base's query, and base's fragment only when ref has
  // none.
  if (ref.path.empty() && !ref.force_query && ref.raw_query.empty()) {
    u.raw_query = base.raw_query;
    if (ref.fragment.empty()) u.fragment = base.fragment;
  }
  // Against an opaque base, a ref with an empty path keeps base's opaque part and drops any
  // authority and path.
  if (ref.path.empty() && !base.opaque.empty()) {
    u.opaque = base.opaque;
    u.user.clear();
    u.has_user = false;
    u.host.clear();
    u.path.clear();
    u.raw_path.clear();
    return u;
  }
  // Otherwise the authority comes from base and the paths are merged: base "/a/b" with ref "../c"
  // gives "/c".
  u.host = base.host;
  u.user = base.user;
  u.has_user = base.has_user;
  (void)SetPath(u, ResolvePath(base.EscapedPath(), ref.EscapedPath()));
  return u;
}

}  // namespace corvel::platform::url
