// Masking of credentials in traced HTTP text and in what the program shows.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/regex.h"
#include "sdk/halvex/trace/secret_forms.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::sdk::trace {
namespace {

constexpr std::array<std::string_view, 4> kSecretWords = {"password", "token", "apikey",
                                                          "passcode"};
constexpr std::array<std::string_view, 3> kJsonWords = {"true", "false", "null"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A key names a secret when it holds one of the words with no "_" after that
// word in the key: refresh_token, oauth/token and x:apikey do, token_type does
// not. A key is any text without a double quote. No word holds a "_", so
// only the part after the key's last "_" is searched, once.
bool IsSecretKey(std::string_view key) {
  const size_t underscore = key.rfind('_');
  if (underscore != std::string_view::npos) key.remove_prefix(underscore + 1);
  std::string lower;
  lower.reserve(key.size());
  for (char c : key) lower += Lower(c);
  return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

// End of the JSON string whose opening quote is at `i` (one past its closing
// quote), or the end of the text when it is not closed.
size_t StringEnd(std::string_view text, size_t i) {
  for (size_t j = i + 1; j < text.size(); ++j) {
    if (text[j] == '\\') {
      ++j;
    } else if (text[j] == '"') {
      return j + 1;
    }
  }
  return text.size();
}

// Whether `c` ends a bare scalar of JSON (a number, true, false or null).
bool EndsScalar(char c) { return c == ',' || c == '}' || c == ']' || IsSpace(c); }

// End of the JSON value starting at `i`: a string, an object or array (nested
// brackets and strings followed), or a bare scalar up to the next ",", "}",
// "]" or white space. A value that is not closed runs to the end of the text.
size_t ValueEnd(std::string_view text, size_t i) {
  if (text[i] == '"') return StringEnd(text, i);
  if (text[i] == '{' || text[i] == '[') {
    int depth = 0;
    for (size_t j = i; j < text.size(); ++j) {
      char c = text[j];
      if (c == '"') {
        j = StringEnd(text, j) - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return j + 1;
      }
    }
    return text.size();
  }
  size_t j = i;
  while (j < text.size() && !EndsScalar(text[j])) ++j;
  return j;
}

// Whether a JSON value begins at `i`: a string, an object, an array, a
// number, or true, false or null as a whole word. An error text's quoted URL
// followed by ": Failed to connect" is no member.
bool StartsJsonValue(std::string_view text, size_t i) {
  const char c = text[i];
  if (c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9')) return true;
  // The words alone are compared, not all that follows up to a separator:
  // a text may hold a great many keys before one.
  const std::string_view rest = text.substr(i);
  return std::any_of(kJsonWords.begin(), kJsonWords.end(), [&](std::string_view word) {
    return rest.starts_with(word) && (rest.size() == word.size() || EndsScalar(rest[word.size()]));
  });
}

// Whether `text` ends with one of the secret words, in any letter case.
bool EndsWithSecretWord(std::string_view text) {
  return std::any_of(kSecretWords.begin(), kSecretWords.end(), [&](std::string_view word) {
    return text.size() >= word.size() &&
           std::equal(word.begin(), word.end(),
                      text.end() - static_cast<std::ptrdiff_t>(word.size()),
                      [](char w, char c) { return w == Lower(c); });
  });
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The first byte at or after `i` that is no blank or tab.
size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// Whether JSON may go on after the double quote at `at`, blanks between: the
// line ends, an object or array closes, or a "," or ":" is followed by the
// start of a value or by the line's end.
bool JsonGoesOnAfter(std::string_view text, size_t at) {
  size_t j = SkipBlanks(text, at + 1);
  if (j == text.size() || std::string_view("}]\r\n").find(text[j]) != std::string_view::npos) {
    return true;
  }
  if (text[j] != ',' && text[j] != ':') return false;
  j = SkipBlanks(text, j + 1);
  return j == text.size() ||
         std::string_view("\"{[-0123456789tfn\r\n").find(text[j]) != std::string_view::npos;
}

// The bytes [first, last) of the form value that begins at `at`, which the
// placeholder takes the place of; `in_json_string` when the name stands in a
// JSON string. A value in quotes runs to its own closing quote, which stays,
// or to the end of the line, whatever its first byte; only a double quote
// that closes the JSON string holding the form, JSON going on after it, ends
// an empty value there. A value passes over a backslash and the byte after
// it as one (an escape of a JSON string or of a quoted text), and never
// over a double quote that ends a JSON string. Each byte is looked at once
// and no value runs past a line end: time linear in the value.
std::pair<size_t, size_t> FormValue(std::string_view text, size_t at, bool in_json_string) {
  const auto escape = [&](size_t j) {
    return text[j] == '\\' && j + 1 < text.size() && !IsLineEnd(text[j + 1]);
  };
  size_t j = at;
  if (text.substr(at).starts_with("\\\"")) {  // within a JSON string: up to \" or the string's end
    for (j = at + 2; j < text.size() && !IsLineEnd(text[j]); j += escape(j) ? 2 : 1) {
      if (text[j] == '"' || (text[j] == '\\' && text.substr(j + 1).starts_with('"'))) break;
    }
    return {at + 2, j};
  }
  const char quote = at < text.size() ? text[at] : '\0';
  if (quote == '"' && in_json_string && JsonGoesOnAfter(text, at)) return {at, at};
  if (quote == '"' || quote == '\'') {
    for (j = at + 1; j < text.size() && !IsLineEnd(text[j]); j += escape(j) ? 2 : 1) {
      if (text[j] == quote || (text[j] == '"' && in_json_string && JsonGoesOnAfter(text, j))) break;
    }
    return {at + 1, j};
  }
  while (j < text.size() && text[j] != '&' && !IsSpace(text[j]) && text[j] != '"' &&
         text[j] != '\'') {
    if (text[j] == '\\') {
      if (j + 1 == text.size() || text[j + 1] == '"' || IsSpace(text[j + 1])) break;
      ++j;
    }
    ++j;
  }
  return {at, j};
}

// Every form or query value of a secret word (FormValue) becomes the
// placeholder. One walk over the text, which follows double-quoted texts
// within each line (a backslash escapes the byte after it) and tells a JSON
// string by where its opening quote stands: at the line's start or after
// "{", "[", "," or ":", blanks between. The quotes around a value are walked
// as any others, the value itself passed over.
std::string MaskFormValues(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0, value = std::string_view::npos;  // the value masked last: [value, copied)
  bool in_string = false, json_string = false;
  char before = '\n';  // the last byte that is no blank, '\n' at a line's start
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == value) {
      i = copied - 1;
      before = text[i];
      continue;
    }
    const char c = text[i];
    if (IsLineEnd(c)) {
      in_string = false;
      before = '\n';
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    if (c == '"') {
      json_string = !in_string && std::string_view("\n{[,:").find(before) != std::string_view::npos;
      in_string = !in_string;
    } else if (c == '\\' && i + 1 < text.size() && !IsLineEnd(text[i + 1])) {
      ++i;
    } else if (c == '=' && EndsWithSecretWord(text.substr(0, i)) &&
               !text.substr(i + 1).starts_with(kPrivateDataPlaceholder)) {
      const auto [first, last] = FormValue(text, i + 1, in_string && json_string);
      out.append(text.substr(copied, first - copied));
      out.append(kPrivateDataPlaceholder);
      value = first < last ? first : std::string_view::npos;
      copied = last;
    }
    before = c;
  }
  out.append(text.substr(copied));
  return out;
}

// Every member "key": value whose key names a secret becomes "key":"<placeholder>".
std::string MaskJsonMembers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    size_t close = text.find('"', i + 1);
    if (close == std::string_view::npos) break;
    size_t j = close + 1;
    while (j < text.size() && IsSpace(text[j])) ++j;
    if (j >= text.size() || text[j] != ':') continue;
    // Judged only here: most quoted texts of a dump are no member's name.
    const std::string_view key = text.substr(i + 1, close - i - 1);
    if (!IsSecretKey(key)) continue;
    ++j;
    while (j < text.size() && IsSpace(text[j])) ++j;
    if (j >= text.size() || !StartsJsonValue(text, j)) continue;
    const size_t end = ValueEnd(text, j);
    out.append(text.substr(copied, i - copied));
    out += '"';
    out.append(key);
    out += "\":\"";
    out.append(kPrivateDataPlaceholder);
    out += '"';
    copied = end;
    i = end - 1;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string MaskSecrets(std::string_view text) {
  std::vector<bool> hidden;
  for (const std::string& secret : RegisteredSecrets()) HideForms(text, secret, hidden);
  if (hidden.empty()) return std::string(text);
  // Values that overlap or touch become one placeholder, so that no part of
  // either shows.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!hidden[i]) {
      out += text[i++];
      continue;
    }
    out.append(kPrivateDataPlaceholder);
    while (i < text.size() && hidden[i]) ++i;
  }
  return out;
}

std::string Sanitize(std::string_view text) {
  // Header lines: the rest of the line, a carriage return included.
  static const platform::Regex header(R"((?im)^(authorization|x-auth[^\s:]*):[ \t]*.*)");
  std::string masked = MaskSecrets(text);
  masked = header.ReplaceAll(masked, "${1}: " + std::string(kPrivateDataPlaceholder));
  return MaskJsonMembers(MaskFormValues(masked));
}

}  // namespace corvel::sdk::trace
