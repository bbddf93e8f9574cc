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

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A key names a secret when it holds one of the words with no "_" after that
// word in the key: refresh_token, oauth/token and x:apikey do, token_type does
// not. A key is any text without a double quote.
bool IsSecretKey(std::string_view key) {
  std::string lower;
  lower.reserve(key.size());
  for (char c : key) lower += Lower(c);
  for (std::string_view word : kSecretWords) {
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
      if (lower.find('_', at + word.size()) == std::string::npos) return true;
    }
  }
  return false;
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
  while (j < text.size() && text[j] != ',' && text[j] != '}' && text[j] != ']' && !IsSpace(text[j]))
    ++j;
  return j;
}

// Whether a JSON value begins at `i`: a string, an object, an array, a
// number, or true, false or null as a whole word. An error text's quoted URL
// followed by ": Failed to connect" is no member.
bool StartsJsonValue(std::string_view text, size_t i) {
  const char c = text[i];
  if (c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9')) return true;
  const std::string_view word = text.substr(i, ValueEnd(text, i) - i);
  return word == "true" || word == "false" || word == "null";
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

// Whether the double quote at `at` ends a JSON string rather than opening a
// quoted value: JSON goes on after it (",", "}", "]" or ":", blanks between),
// or the line ends.
bool EndsJsonString(std::string_view text, size_t at) {
  size_t j = at + 1;
  while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
  return j == text.size() || std::string_view(",}]:\r\n").find(text[j]) != std::string_view::npos;
}

// The bytes [first, last) of the form value that begins at `at`, which the
// placeholder takes the place of. A value in quotes runs to its own closing
// quote, which stays, or to the end of the line; a quote that ends the JSON
// string holding the form ends an empty value. A value passes over a
// backslash and the byte after it as one (an escape of a JSON string or of
// a quoted text), and never over a double quote that ends a JSON string.
std::pair<size_t, size_t> FormValue(std::string_view text, size_t at) {
  const size_t line_end = std::min(text.find_first_of("\r\n", at), text.size());
  const std::string_view rest = text.substr(at, line_end - at);
  if (rest.starts_with("\\\"")) {  // within a JSON string: up to \" or the string's end
    for (size_t j = at + 2; j < line_end; ++j) {
      if (text[j] == '"' || (text[j] == '\\' && j + 1 < line_end && text[j + 1] == '"')) {
        return {at + 2, j};
      }
      if (text[j] == '\\') ++j;
    }
    return {at + 2, line_end};
  }
  if (rest.starts_with('"') && EndsJsonString(text, at)) return {at, at};
  if (rest.starts_with('"') || rest.starts_with('\'')) {
    for (size_t j = at + 1; j < line_end; ++j) {
      if (text[j] == rest[0] || (text[j] == '"' && EndsJsonString(text, j))) return {at + 1, j};
      if (text[j] == '\\') ++j;
    }
    return {at + 1, line_end};
  }
  size_t j = at;
  while (j < line_end && text[j] != '&' && !IsSpace(text[j]) && text[j] != '"' && text[j] != '\'') {
    if (text[j] == '\\') {
      if (j + 1 == line_end || text[j + 1] == '"' || IsSpace(text[j + 1])) break;
      ++j;
    }
    ++j;
  }
  return {at, j};
}

// Every form or query value of a secret word (FormValue) becomes the placeholder.
std::string MaskFormValues(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t at = 0; (at = text.find('=', at)) != std::string_view::npos;) {
    const size_t value = ++at;
    if (!EndsWithSecretWord(text.substr(0, value - 1))) continue;
    if (text.substr(value).starts_with(kPrivateDataPlaceholder)) {
      at = value + kPrivateDataPlaceholder.size();
      continue;
    }
    const auto [first, last] = FormValue(text, value);
    out.append(text.substr(copied, first - copied));
    out.append(kPrivateDataPlaceholder);
    copied = at = last;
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
