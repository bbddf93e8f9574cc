// Boolean and whole-number text.
#include "platform/boolparse.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/format.h"

namespace corvel::platform {

namespace {

// Builds the host tool's message shape, for example: strconv.ParseInt: parsing "<quoted text>":
// invalid syntax.
Error Syntax(std::string_view fn, std::string_view text, std::string_view what) {
  return Error("strconv." + std::string(fn) + ": parsing " + Quote(text) + ": " +
               std::string(what));
}

// The value of one digit in `base` (up to 16), or -1.
int DigitValue(char c, uint64_t base) {
  // Only the letters a to f and A to F are recognised, so bases above 16 cannot be read. A digit
  // that is not below `base` is refused: '9' gives 9 in base 10 but -1 in base 8.
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < static_cast<int>(base) ? d : -1;
}

// base 0: the base from the prefix (0x or 0X: 16, another leading 0: 8, else 10).
Result<int64_t> ParseIntNamed(std::string_view fn, std::string_view text, int bits,
                              uint64_t base = 10) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (base == 0) {
    base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
      base = 16;
      digits.remove_prefix(2);
    } else if (digits.size() > 1 && digits[0] == '0') {
      base = 8;
      digits.remove_prefix(1);
    }
  }
  // Catches texts with no digits left, such as "", "-" or "0x".
  if (digits.empty()) return Syntax(fn, text, "invalid syntax");
  // The largest magnitude allowed: for 64 bits it is 2^63 - 1 when positive and 2^63 when
  // negative; for 8 bits it is 127 or 128.
  const uint64_t limit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  uint64_t n = 0;
  bool overflow = false;
  for (char c : digits) {
    const int value = DigitValue(c, base);
    if (value < 0) return Syntax(fn, text, "invalid syntax");
    const uint64_t d = static_cast<uint64_t>(value);
    // The bound is tested before multiplying, so `n` never wraps. The loop keeps going after an
    // overflow, so a later bad digit still reports invalid syntax rather than out of range.
    if (n > limit / base || (n == limit / base && d > limit % base)) overflow = true;
    if (!overflow) n = n * base + d;
  }
  if (overflow || n > limit) return Syntax(fn, text, "value out of range");
  // Two's-complement negation in unsigned arithmetic, which lets a magnitude of 2^63 become the
  // smallest int64.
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
  // A `bits` value outside 1 to 64 is treated as 64.
  if (bits < 1 || bits > 64) bits = 64;
  return ParseIntNamed("ParseInt", text, bits);
}

Result<int64_t> ParseIntPrefixed(std::string_view text) {
  return ParseIntNamed("ParseInt", text, 64, 0);
}

Result<uint64_t> ParseUint(std::string_view text, int bits) {
  if (bits < 1 || bits > 64) bits = 64;
  // Rejects any sign, so "+5" and "-5" are invalid syntax here.
  if (text.empty() || text[0] < '0' || text[0] > '9')
    return Syntax("ParseUint", text, "invalid syntax");
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (end != text.data() + text.size()) {
    // from_chars stops at the first non-digit; an overflow consumes all digits.
    return Syntax("ParseUint", text, "invalid syntax");
  }
  // A width below 64 caps the value at 2^bits - 1; for example, bits 8 allows up to 255.
  if (ec == std::errc::result_out_of_range || (bits < 64 && n > (uint64_t{1} << bits) - 1)) {
    return Syntax("ParseUint", text, "value out of range");
  }
  return n;
}

Result<double> ParseFloat(std::string_view text) {
  std::string lower;
  // A lower-cased copy lets "Inf", "INFINITY" and "NaN" match in any letter case.
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::string_view body = lower;
  const bool negative = !body.empty() && body[0] == '-';
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (body == "inf" || body == "infinity") {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // Equal sizes mean no sign was removed, so "+nan" and "-nan" fall through and end up as invalid
  // syntax.
  if (body == "nan" && body.size() == lower.size()) return std::numeric_limits<double>::quiet_NaN();
  // Digits, an optional fraction and an optional exponent; nothing else.
  size_t i = 0, digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++digits;
  }
  // At least one digit must stand before or after the point, so "." and "e5" fail while ".5" and
  // "5." pass.
  if (digits == 0) return Syntax("ParseFloat", text, "invalid syntax");
  if (i < body.size() && body[i] == 'e') {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    const size_t start = i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
    if (i == start) return Syntax("ParseFloat", text, "invalid syntax");
  }
  // Anything left over, such as "1e3x" or "1.2.3", is invalid syntax.
  if (i != body.size()) return Syntax("ParseFloat", text, "invalid syntax");
  double d = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
  // The text is already validated, so any "e" has at least one character after it. A negative
  // exponent means the value was too small, and it becomes 0. Any other overflow, such as "1e999",
  // is out of range.
  if (ec == std::errc::result_out_of_range) {
    // Too large is out of range; too small rounds to zero as it reads.
    bool huge = false;
    const size_t e = body.find('e');
    if (e != std::string_view::npos) {
      huge = body[e + 1] != '-';
    } else {
      huge = true;
    }
    if (huge) return Syntax("ParseFloat", text, "value out of range");
    d = 0;
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return Syntax("ParseFloat", text, "invalid syntax");
  }
  // The sign is applied after parsing the unsigned body, so "-0" gives negative zero.
  return negative ? -d : d;
}

// Accepts a sign and decimal digits only, with no prefix base, within int64.
Result<int64_t> Atoi(std::string_view text) { return ParseIntNamed("Atoi", text, 64); }

}  // namespace corvel::platform
