// URL escaping, form encoding and parsing of URL references and queries.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace corvel::platform::url {

// One path value as one segment: everything but A-Z a-z 0-9 - _ . ~ and
// $ & + : = @ is percent-encoded ("/" as %2F, blank as %20, ";" as %3B).
std::string PathEscape(std::string_view s);
// A query key or value: blank as "+", everything but A-Z a-z 0-9 - _ . ~
// percent-encoded.
std::string QueryEscape(std::string_view s);
// The value of a hexadecimal digit in either case; -1 for any other byte.
int HexValue(char c);
// The byte that the percent escape at `at` of `text` stands for, its
// hexadecimal digits in either case; -1 where none begins there.
int EscapedByte(std::string_view text, size_t at);
// Inverse of PathEscape ("+" stays "+") and of QueryEscape ("+" is a blank).
// Error: invalid URL escape "%zz".
Result<std::string> PathUnescape(std::string_view s);
Result<std::string> QueryUnescape(std::string_view s);

// Keys with their lists of values; Encode writes keys in byte order.
class Values {
 public:
  void Add(std::string_view key, std::string value);
  void Set(std::string_view key, std::string value);  // replaces all values
  void Del(std::string_view key);
  bool Has(std::string_view key) const;
  // The first value of `key`, or "" when there is none.
  std::string Get(std::string_view key) const;
  const std::vector<std::string>* GetAll(std::string_view key) const;
  bool empty() const { return entries_.empty(); }
  // Sorted by key (byte order); values of a key in the order they were added.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& entries() const {
    return entries_;
  }

  // "k=v&k2=v2" with QueryEscape, keys in byte order, values in their order.
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> entries_;  // sorted by key
};

// Parses a query: pairs split at "&" and ";", a pair without "=" has an empty
// value, "+" is a blank, percent escapes decoded. Every readable pair is
// kept; the first failing pair's error is returned next to the values.
struct ParsedQuery {
  Values values;
  Status status;
};
ParsedQuery ParseQueryLenient(std::string_view query);
// Fails on the first pair that does not decode.
Result<Values> ParseQuery(std::string_view query);

// A URL reference: scheme://[user@]host/path?query#fragment, or a relative one.
struct Url {
  std::string scheme;        // lower case, without ":"
  std::string user;          // userinfo as written (still escaped), without "@"
  bool has_user = false;     // an "@" was given (the userinfo may be empty)
  std::string host;          // host[:port]
  std::string path;          // decoded
  std::string raw_path;      // as written when it differs from the default escaping of `path`
  std::string raw_query;     // without "?"
  std::string fragment;      // decoded, without "#"
  std::string opaque;        // "scheme:opaque" forms without "//"
  bool force_query = false;  // "?" given with an empty query

  // The path as escaped for a request line (raw_path when valid, else escaped).
  std::string EscapedPath() const;
  // Path and query as a request target: "/p?q" ("/" when empty).
  std::string RequestUri() const;
  // The whole reference reassembled.
  std::string String() const;
  // Host without the port, and the port text ("" when none).
  std::string Hostname() const;
  std::string Port() const;
  Values Query() const;  // the raw query parsed leniently
};

// Parses an absolute URL or a relative reference. Errors read like
// `parse "<text>": <reason>`, the text as Redacted shows it; when that hides
// a user part, a piece the reason quotes is shown "xxxxx", as it may come
// from a password.
Result<Url> Parse(std::string_view text);

// Where a user part can begin in `text`: after the scheme's "://", else at
// the start (there is no "://", or what stands before it is no scheme).
size_t AuthorityStart(std::string_view text);

// `text` with its user part [first, last) as an error text may show it:
// "name:xxxxx" when the part holds ":" (the user name kept), else "xxxxx".
std::string MaskUserPart(std::string_view text, size_t first, size_t last);

// What a shown URL stands for: a resource, whose path may hold "@", or a
// proxy, which has no path, so that every "@" after the start of its
// authority ends its user part; a proxy's authority may begin the text.
enum class Role { kResource, kProxy };

// Where the user part of `text` lies, [first, last) before its "@"; none
// when it has none. White space around the value (a badly quoted export
// leaves blanks) changes nothing in where it lies. Of a proxy it runs from
// AuthorityStart to the last "@" of the text: a password may hold any
// character. Of a resource it runs to the last "@" of the authority (up to
// the first "/", "?" or "#"); where the authority holds none and is no
// host[:port] with a port of digits (no valid URL), a password holding "/",
// "?" or "#" unescaped may have ended it: to the last "@" of the text.
std::optional<std::pair<size_t, size_t>> UserPart(std::string_view text,
                                                  Role role = Role::kResource);

// A URL as an error text may show it: the one rule for every URL shown, a
// proxy's too, white space around it kept and changing nothing else. The
// user part is masked as MaskUserPart does; the host of a valid URL stays,
// being the one contacted. Where there is no user part:
// - in text that is no valid URL, a port that is no number is masked as a
//   password whose host was left out, with all that follows it, which may be
//   the rest of that password ("https://someone:S3C/RET" ->
//   "https://someone:xxxxx");
// - in a resource whose host (not in brackets) is followed by a piece
//   holding "@" up to the next "/", "?" or "#", the text of that piece
//   before its last "@" may be the rest of a password holding "/", "?" or
//   "#" unescaped: it alone is masked ("https://user:1234/5678@h/x" ->
//   "https://user:1234/xxxxx@h/x"), and a piece that begins with "@" holds
//   none ("https://evil.example/@api.example/v1" stays whole).
std::string Redacted(std::string_view text, Role role = Role::kResource);

// Resolves `ref` against `base` (RFC 3986 section 5.2).
Url ResolveReference(const Url& base, const Url& ref);

}  // namespace corvel::platform::url
