// The registry of the secret values this process holds.
#include "sdk/halvex/trace/secrets.h"

#include <algorithm>
#include <mutex>

namespace corvel::sdk::trace {
namespace {

struct Registry {
  std::mutex mu;
  std::vector<std::string> values;  // longest first, each once
};

// Never destroyed: a trace may still be written while the process ends.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The token behind a leading type word and its blanks; "" when `value` has
// no such word.
std::string_view BehindTypeWord(std::string_view value) {
  size_t word = 0;
  while (word < value.size() && IsAsciiLetter(value[word])) ++word;
  if (word == 0 || word == value.size() || !IsBlank(value[word])) return {};
  return TrimBlanks(value.substr(word));
}

bool IsBase64Byte(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '+' ||
         c == '/' || c == '=';
}

// The signature of a JWT, the last of its three parts; "" when `value` is no
// three base64 parts joined by ".".
std::string_view JwtSignature(std::string_view value) {
  const size_t first = value.find('.');
  const size_t last = value.rfind('.');
  if (first == std::string_view::npos || value.find('.', first + 1) != last) return {};
  if (first == 0 || last == first + 1 || last + 1 == value.size()) return {};
  if (!std::all_of(value.begin(), value.end(),
                   [](char c) { return c == '.' || IsBase64Byte(c); })) {
    return {};
  }
  return value.substr(last + 1);
}

// Adds `value` in its place by length, once; the lock is held.
void Add(std::vector<std::string>& values, std::string value) {
  if (value.size() < kShortestSecret ||
      std::find(values.begin(), values.end(), value) != values.end()) {
    return;
  }
  auto at = std::find_if(values.begin(), values.end(),
                         [&](const std::string& v) { return v.size() < value.size(); });
  values.insert(at, std::move(value));
}

}  // namespace

void RegisterSecret(std::string_view value) {
  value = TrimBlanks(value);
  const std::string_view token = BehindTypeWord(value);
  const std::string_view signature = JwtSignature(token.empty() ? value : token);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mu);
  for (std::string_view v : {value, token, signature}) {
    if (!v.empty()) Add(registry.values, std::string(v));
  }
}

std::vector<std::string> RegisteredSecrets() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mu);
  return registry.values;
}

void ForgetSecrets() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mu);
  registry.values.clear();
}

}  // namespace corvel::sdk::trace
