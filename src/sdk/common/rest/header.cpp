// HTTP header map keyed by canonical header names.
#include "sdk/common/rest/header.h"

namespace corvel::sdk::rest {
namespace {

// Digits, ASCII letters and the fifteen listed punctuation marks are token characters. Anything
// else is not, including blanks, control bytes and bytes of 0x80 and above.
bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // OR-ing with 0x20 folds an ASCII upper-case letter onto its lower-case one, so a single range
  // test covers both cases.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    // A single non-token byte anywhere, such as the blank in "x auth", makes the whole name come
    // back exactly as given.
    if (!IsTokenChar(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (!upper && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    // The flag is set after each character is written, so the character following a hyphen is
    // upper-cased and every other letter is lower-cased. For example, "x-AUTH-token" becomes
    // "X-Auth-Token". Digits and other punctuation pass through unchanged.
    upper = c == '-';
  }
  return out;
}

void Header::Add(std::string_view name, std::string value) {
  // Both "x-a" and "X-A" land in one entry. operator[] creates an empty list before the push.
  values_[CanonicalHeaderKey(name)].push_back(std::move(value));
}

void Header::Set(std::string_view name, std::string value) {
  // Set drops every earlier value of the name and keeps just this one.
  values_[CanonicalHeaderKey(name)] = {std::move(value)};
}

void Header::Del(std::string_view name) { values_.erase(CanonicalHeaderKey(name)); }

std::string Header::Get(std::string_view name) const {
  const auto* v = Values(name);
  // Get gives "" both for an absent name and for a name whose list is empty.
  return v && !v->empty() ? v->front() : std::string();
}

const std::vector<std::string>* Header::Values(std::string_view name) const {
  auto it = values_.find(CanonicalHeaderKey(name));
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace corvel::sdk::rest
