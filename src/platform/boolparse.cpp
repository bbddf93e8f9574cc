// Boolean and whole-number text.
#include "platform/boolparse.h"

#include "platform/format.h"

namespace corvel::platform {

namespace {

Error Syntax(std::string_view fn, std::string_view text, std::string_view what) {
  return Error("strconv." + std::string(fn) + ": parsing " + Quote(text) + ": " + std::string(what));
}

Result<int64_t> ParseIntNamed(std::string_view fn, std::string_view text, int bits) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return Syntax(fn, text, "invalid syntax");
  const uint64_t limit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  uint64_t n = 0;
  bool overflow = false;
  for (char c : digits) {
    if (c < '0' || c > '9') return Syntax(fn, text, "invalid syntax");
    const uint64_t d = static_cast<uint64_t>(c - '0');
    if (n > limit / 10 || (n == limit / 10 && d > limit % 10)) overflow = true;
    if (!overflow) n = n * 10 + d;
  }
  if (overflow || n > limit) return Syntax(fn, text, "value out of range");
  return negative ? static_cast<int64_t>(~n + 1) : static_cast<int64_t>(n);
}

}  // namespace

Result<bool> ParseBool(std::string_view text) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  for (auto t : kTrue) {
    if (text == t) return true;
  }
  for (auto f : kFalse) {
    if (text == f) return false;
  }
  return Syntax("ParseBool", text, "invalid syntax");
}

Result<int64_t> ParseInt(std::string_view text, int bits) {
  if (bits < 1 || bits > 64) bits = 64;
  return ParseIntNamed("ParseInt", text, bits);
}

Result<int64_t> Atoi(std::string_view text) { return ParseIntNamed("Atoi", text, 64); }

}  // namespace corvel::platform
