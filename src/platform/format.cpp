// printf-style formatting.
#include "platform/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/utf8.h"

namespace corvel::platform {

namespace {

// Flags, width and precision of one % directive as SprintfArgs parses them; a width or precision
// of -1 means unset.
struct Directive {
  bool plus_v = false;  // %+v: field names for records; no sign for numbers
  bool plus = false, minus = false, sharp = false, space = false, zero = false;
  int width = -1;
  int precision = -1;
};

size_t RuneCount(std::string_view s) {
  // Counts runes rather than bytes, stepping by the length DecodeRune reports, so width padding
  // treats "é" as one column.
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    char32_t r;
    i += utf8::DecodeRune(s, i, r);
  }
  return n;
}

// Pads `s` to the directive's width in runes; zero padding goes after a sign.
std::string Pad(std::string s, const Directive& dir, bool numeric = false) {
  // Width is measured in runes. Text already that wide is returned unchanged, never truncated.
  if (dir.width < 0) return s;
  const size_t count = RuneCount(s);
  if (count >= static_cast<size_t>(dir.width)) return s;
  const size_t fill = static_cast<size_t>(dir.width) - count;
  if (dir.minus) return s + std::string(fill, ' ');
  // For numbers the zeros go after a leading sign or blank: "+42" at width 6 becomes "+00042".
  if (dir.zero && numeric) {
    const size_t at = (!s.empty() && (s[0] == '-' || s[0] == '+' || s[0] == ' ')) ? 1 : 0;
    return s.insert(at, fill, '0');
  }
  // Zero padding on non-numeric text goes in front of it.
  if (dir.zero && !numeric) return std::string(fill, '0') + s;
  return std::string(fill, ' ') + s;
}

// Printable in the %q sense, approximated by the Unicode ranges that
// matter in practice: controls, format characters, separators other than
// the ASCII blank, private use and non-characters are not printable.
bool IsPrint(char32_t r) {
  // C0 and C1 controls are rejected and the rest of ASCII accepted before the range table is
  // scanned linearly. A rune outside every listed range counts as printable.
  if (r < 0x20 || (r >= 0x7F && r <= 0x9F)) return false;
  if (r < 0x7F) return true;
  struct Range {
    char32_t lo, hi;
  };
  static constexpr Range kNot[] = {
      {0x00A0, 0x00A0},    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
      {0x06DD, 0x06DD},    {0x070F, 0x070F},   {0x1680, 0x1680},   {0x180E, 0x180E},
      {0x2000, 0x200F},    {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
      {0x3000, 0x3000},    {0xD800, 0xF8FF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
      {0xFFFE, 0xFFFF},    {0x110BD, 0x110BD}, {0x1D173, 0x1D17A}, {0xE0001, 0xE007F},
      {0xF0000, 0x10FFFF},
  };
  for (const auto& range : kNot) {
    if (r >= range.lo && r <= range.hi) return false;
  }
  return true;
}

void AppendHex(std::string& out, uint64_t v, int digits, bool upper = false) {
  static const char kLower[] = "0123456789abcdef";
  static const char kUpper[] = "0123456789ABCDEF";
  const char* hex = upper ? kUpper : kLower;
  // Writes exactly `digits` nibbles, most significant first, and drops higher bits of v, so
  // AppendHex(out, 0x1F, 2) gives "1f".
  for (int i = digits - 1; i >= 0; --i) out += hex[(v >> (4 * i)) & 0xF];
}

std::string QuoteRune(char32_t r) {
  std::string out = "'";
  if (r == '\'' || r == '\\') {
    out += '\\';
    out += static_cast<char>(r);
  } else if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) {
    out += "\\ufffd";
  } else if (IsPrint(r)) {
    utf8::AppendRune(out, r);
  } else {
    std::string s;
    utf8::AppendRune(s, r);
    const std::string quoted = Quote(s);
    out += quoted.substr(1, quoted.size() - 2);
  }
  out += '\'';
  return out;
}

std::string IntegerText(bool negative, uint64_t magnitude, char verb, const Directive& dir) {
  std::string digits;
  int base = 10;
  bool upper = false;
  switch (verb) {
    case 'x':
      base = 16;
      break;
    case 'X':
      base = 16, upper = true;
      break;
    case 'o':
      base = 8;
      break;
    case 'b':
      base = 2;
      break;
    default:
      break;
  }
  char buf[72];
  // 72 bytes hold the 64 binary digits of the largest magnitude. The sign and prefixes are
  // inserted into the string afterwards.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, base);
  digits.assign(buf, end);
  if (upper) {
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (dir.precision >= 0) {
    // An explicit zero precision prints no digits for zero, so "%.0d" of 0 is empty, though
    // padding may still add blanks.
    if (dir.precision == 0 && magnitude == 0) digits.clear();
    if (static_cast<int>(digits.size()) < dir.precision) {
      digits.insert(0, static_cast<size_t>(dir.precision) - digits.size(), '0');
    }
  }
  if (dir.sharp) {
    if (base == 16) digits.insert(0, upper ? "0X" : "0x");
    // The octal prefix is skipped when precision padding has already put a zero in front.
    if (base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
    if (base == 2) digits.insert(0, "0b");
  }
  if (negative) {
    digits.insert(0, "-");
  } else if (dir.plus) {
    digits.insert(0, "+");
  } else if (dir.space) {
    digits.insert(0, " ");
  }
  Directive pad = dir;
  // "%08.3d" of 5 gives "     005", with blanks rather than zeros.
  if (dir.precision >= 0) pad.zero = false;  // a precision turns zero padding off
  return Pad(std::move(digits), pad, true);
}

std::string FloatText(double d, bool is32, char verb, const Directive& dir) {
  // NaN and the infinities come out as "NaN", "+Inf" or "-Inf" and are padded with blanks only.
  if (!std::isfinite(d)) {
    Directive pad = dir;
    pad.zero = false;
    return Pad(FormatFloat(d, 'g', -1), pad);
  }
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(verb)));
  if (lower == 'v') lower = 'g';
  std::string s;
  // to_chars on a float gives the float's own shortest digits, not those of the double. The
  // exponent is read from the scientific form, and exponents -4 through 5 switch to fixed: 0.1f is
  // "1e-01", then "0.1".
  if (dir.precision < 0 && lower == 'g' && is32) {
    // Shortest float32 digits, with the same choice of form as for float64.
    const float f = static_cast<float>(d);
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    s.assign(buf, end);
    const int exp = std::atoi(s.c_str() + s.find('e') + 1);
    if (exp >= -4 && exp < 6) {
      auto [end2, ec2] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
      s.assign(buf, end2);
    }
  } else {
    // %e and %f default to six fraction digits; %g and %v to the shortest form.
    const int precision = dir.precision < 0 && lower != 'g' ? 6 : dir.precision;
    s = FormatFloat(d, lower, precision);
  }
  // Upper-casing the whole text also turns the exponent marker into "E".
  if (verb == 'E' || verb == 'G') {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // The sign flags add "+" or a blank only to non-negative text; FormatFloat already writes the
  // minus.
  if (s[0] != '-') {
    if (dir.plus) {
      s.insert(0, "+");
    } else if (dir.space) {
      s.insert(0, " ");
    }
  }
  return Pad(std::move(s), dir, true);
}

std::string TruncateRunes(std::string_view s, int precision) {
  // Precision counts runes, so a multi-byte character is never cut; a negative precision means no
  // limit.
  if (precision < 0) return std::string(s);
  size_t i = 0;
  for (int n = 0; n < precision && i < s.size(); ++n) {
    char32_t r;
    i += utf8::DecodeRune(s, i, r);
  }
  return std::string(s.substr(0, i));
}

std::string HexOfBytes(std::string_view s, bool upper, const Directive& dir) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // With the space flag the bytes are separated and, with #, each gets its own prefix. Without
    // it, # adds one prefix: "%#x" of "ab" is "0x6162", "%# x" is "0x61 0x62".
    if (dir.space && i > 0) out += ' ';
    if (dir.sharp && (dir.space || i == 0)) out += upper ? "0X" : "0x";
    AppendHex(out, static_cast<unsigned char>(s[i]), 2, upper);
  }
  return out;
}

// The operand under `verb`, or nullopt-like empty flag when the verb does not fit.
bool FormatOne(const FormatArg& a, char verb, const Directive& dir, std::string& out) {
  using K = FormatArg::Kind;
  // A false return makes SprintfArgs write the %!verb(type=value) form. %T is checked before the
  // kind, so it works for every operand.
  if (verb == 'T') {
    out = Pad(a.TypeName(), dir);
    return true;
  }
  switch (a.kind()) {
    case K::Text:
      switch (verb) {
        case 'v':
        case 's':
          out = Pad(TruncateRunes(a.text(), dir.precision), dir);
          return true;
        case 'q':
          out = Pad(Quote(TruncateRunes(a.text(), dir.precision)), dir);
          return true;
        case 'x':
        case 'X':
          out = Pad(HexOfBytes(TruncateRunes(a.text(), dir.precision), verb == 'X', dir), dir);
          return true;
        default:
          return false;
      }
    case K::Int:
    case K::Uint: {
      const bool neg = a.kind() == K::Int && a.int_value() < 0;
      // Negative ints take their magnitude by two's-complement negation in unsigned arithmetic,
      // which also covers the minimum int64.
      const uint64_t mag = a.kind() == K::Uint ? a.uint_value()
                           : neg               ? (~static_cast<uint64_t>(a.int_value()) + 1)
                                               : static_cast<uint64_t>(a.int_value());
      switch (verb) {
        case 'v':
        case 'd':
        case 'x':
        case 'X':
        case 'o':
        case 'b':
          out = IntegerText(neg, mag, verb == 'v' ? 'd' : verb, dir);
          return true;
        case 'c': {
          std::string s;
          // Negative values become the replacement rune, and larger ones are clamped to 0x110000,
          // one past the Unicode maximum.
          utf8::AppendRune(s, neg ? utf8::kReplacement
                                  : static_cast<char32_t>(std::min<uint64_t>(mag, 0x110000)));
          out = Pad(s, dir);
          return true;
        }
        case 'q':
          out = Pad(QuoteRune(neg ? utf8::kReplacement
                                  : static_cast<char32_t>(std::min<uint64_t>(mag, 0x110000))),
                    dir);
          return true;
        default:
          return false;
      }
    }
    case K::Float:
      switch (verb) {
        case 'v':
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
          out =
              FloatText(a.float_value(), a.TypeName() == "float32", verb == 'F' ? 'f' : verb, dir);
          return true;
        default:
          return false;
      }
    case K::Bool:
      if (verb != 'v' && verb != 't') return false;
      out = Pad(a.bool_value() ? "true" : "false", dir);
      return true;
    case K::Custom:
      switch (verb) {
        case 'v':
          // %+v picks the plus text when one was given. %s applies precision, while %q quotes the
          // full text.
          out = Pad(a.DefaultText(dir.plus_v), dir);
          return true;
        case 's':
          out = Pad(TruncateRunes(a.text(), dir.precision), dir);
          return true;
        case 'q':
          out = Pad(Quote(a.text()), dir);
          return true;
        default:
          return false;
      }
    case K::Nil:
      if (verb != 'v') return false;
      out = Pad("<nil>", dir);
      return true;
  }
  return false;
}

std::string BadArg(const FormatArg& a) {
  // Other operands appear as type and default text: an int 5 under %s ends up as "%!s(int=5)".
  if (a.kind() == FormatArg::Kind::Nil) return "<nil>";
  return a.TypeName() + "=" + a.DefaultText();
}

}  // namespace

FormatArg FormatArg::Custom(std::string text, std::string type_name, std::string plus_text) {
  FormatArg a;
  a.kind_ = Kind::Custom;
  a.text_ = std::move(text);
  a.type_ = std::move(type_name);
  a.plus_text_ = std::move(plus_text);
  return a;
}

FormatArg FormatArg::ErrorValue(std::string message, std::string type_name) {
  return Custom(std::move(message), std::move(type_name));
}

// Items are joined by single blanks inside brackets: {"a", "b"} gives "[a b]" and an empty list
// gives "[]".
FormatArg FormatArg::Strings(const std::vector<std::string>& items) {
  std::string text = "[";
  for (size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += ' ';
    text += items[k];
  }
  text += ']';
  return Custom(std::move(text), "[]string");
}

FormatArg FormatArg::Nil() { return FormatArg(); }

FormatArg FormatArg::WithType(std::string type_name) const {
  FormatArg a = *this;
  a.type_ = std::move(type_name);
  return a;
}

std::string FormatArg::TypeName() const {
  // A type name set by Custom or WithType wins over the kind's default; a Custom without one gives
  // "".
  if (!type_.empty()) return type_;
  switch (kind_) {
    case Kind::Text:
      return "string";
    case Kind::Int:
      return "int";
    case Kind::Uint:
      return "uint";
    case Kind::Float:
      return "float64";
    case Kind::Bool:
      return "bool";
    case Kind::Custom:
      return "";
    case Kind::Nil:
      return "<nil>";
  }
  return "";
}

std::string FormatArg::DefaultText(bool plus) const {
  switch (kind_) {
    case Kind::Text:
      return text_;
    case Kind::Int:
      return std::to_string(i_);
    case Kind::Uint:
      return std::to_string(u_);
    case Kind::Float: {
      std::string s;
      // Float text is the %v form with no flags, so it matches a plain %v in SprintfArgs.
      FormatOne(*this, 'v', Directive{}, s);
      return s;
    }
    case Kind::Bool:
      return b_ ? "true" : "false";
    case Kind::Custom:
      return plus && !plus_text_.empty() ? plus_text_ : text_;
    case Kind::Nil:
      return "<nil>";
  }
  return "";
}

// Walks the format once: literal text is copied, each directive consumes the next operand in order
// through `next`, and problems are written inline instead of failing.
std::string SprintfArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size();) {
    const size_t pct = format.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, pct - i));
    i = pct + 1;
    Directive dir;
    for (; i < format.size(); ++i) {
      const char c = format[i];
      if (c == '+') {
        dir.plus = true;
      } else if (c == '-') {
        dir.minus = true;
      } else if (c == '#') {
        dir.sharp = true;
      } else if (c == ' ') {
        dir.space = true;
      } else if (c == '0') {
        dir.zero = true;
      } else {
        break;
      }
    }
    if (dir.minus) dir.zero = false;  // left-justified output is padded with blanks
    auto read_number = [&](int& target) {
      // A star takes its value from the next operand, which must be an int or uint. Otherwise the
      // BADWIDTH marker is written and the operand is still consumed. Values are clamped to
      // ±1,000,000.
      if (i < format.size() && format[i] == '*') {
        ++i;
        if (next < args.size() && (args[next].kind() == FormatArg::Kind::Int ||
                                   args[next].kind() == FormatArg::Kind::Uint)) {
          const int64_t n =
              args[next].kind() == FormatArg::Kind::Int
                  ? args[next].int_value()
                  : static_cast<int64_t>(std::min<uint64_t>(args[next].uint_value(), 1000000));
          target = static_cast<int>(std::clamp<int64_t>(n, -1000000, 1000000));
          ++next;
        } else {
          out += "%!(BADWIDTH)";
          if (next < args.size()) ++next;
        }
        return;
      }
      if (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        target = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
          // Growth stops once the value reaches a million, so long digit runs cannot overflow int.
          if (target < 1000000) target = target * 10 + (format[i] - '0');
          ++i;
        }
      }
    };
    read_number(dir.width);
    // A negative star width means left-justify, using its magnitude as the width.
    if (dir.width < 0 && dir.width != -1) {
      dir.minus = true;
      dir.width = -dir.width;
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A dot with no digits means precision 0, so "%.f" prints no fraction; a negative star
      // precision means unset.
      dir.precision = 0;
      read_number(dir.precision);
      if (dir.precision < 0) dir.precision = -1;
    }
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    char32_t verb_rune;
    // The verb is a whole rune, so a multi-byte verb appears intact in the error text; only
    // one-byte verbs reach FormatOne.
    const size_t verb_len = utf8::DecodeRune(format, i, verb_rune);
    const std::string verb_text(format.substr(i, verb_len));
    i += verb_len;
    // %% consumes no operand.
    if (verb_rune == '%') {
      out += '%';
      continue;
    }
    if (next >= args.size()) {
      out += "%!" + verb_text + "(MISSING)";
      continue;
    }
    const FormatArg& arg = args[next++];
    std::string text;
    // On %v the plus flag asks for field names, not a sign.
    if (verb_rune == 'v' && dir.plus) {
      dir.plus = false;
      dir.plus_v = true;
    }
    if (verb_len == 1 && FormatOne(arg, static_cast<char>(verb_rune), dir, text)) {
      out += text;
    } else {
      out += "%!" + verb_text + "(" + BadArg(arg) + ")";
    }
  }
  // Unused operands are listed at the end: "%d" with 1 and 2 gives "1%!(EXTRA int=2)".
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      out += BadArg(args[k]);
    }
    out += ")";
  }
  return out;
}

std::string SprintArgs(std::span<const FormatArg> args) {
  std::string out;
  for (size_t k = 0; k < args.size(); ++k) {
    // A blank goes only between two adjacent operands that are both non-text: 1, 2, "x", 3 gives
    // "1 2x3".
    if (k > 0 && args[k].kind() != FormatArg::Kind::Text &&
        args[k - 1].kind() != FormatArg::Kind::Text)
      out += ' ';
    out += args[k].DefaultText();
  }
  return out;
}

std::string SprintlnArgs(std::span<const FormatArg> args) {
  std::string out;
  for (size_t k = 0; k < args.size(); ++k) {
    if (k > 0) out += ' ';
    out += args[k].DefaultText();
  }
  out += '\n';
  return out;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only ASCII letters change; other bytes, UTF-8 sequences included, stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    char32_t r;
    const size_t n = utf8::DecodeRune(s, i, r);
    // A replacement rune decoded from a single byte marks an undecodable byte, written as \x and
    // its hex. A correctly encoded U+FFFD spans three bytes and goes through the printable test
    // instead.
    if (r == utf8::kReplacement && n == 1) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else if (r == '"' || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
    } else if (IsPrint(r)) {
      // Printable runes are copied as their original bytes.
      out.append(s.substr(i, n));
    } else {
      // Characters with a one-letter escape, then the numeric forms.
      static constexpr std::string_view kShort = "\a\b\f\n\r\t\v";
      static constexpr std::string_view kLetter = "abfnrtv";
      const size_t k = r < 0x80 ? kShort.find(static_cast<char>(r)) : std::string_view::npos;
      if (k != std::string_view::npos) {
        out += '\\';
        out += kLetter[k];
      } else if (r < ' ' || r == 0x7F) {
        out += "\\x";
        AppendHex(out, r, 2);
      } else if (r < 0x10000) {
        out += "\\u";
        AppendHex(out, r, 4);
      } else {
        out += "\\U";
        AppendHex(out, r, 8);
      }
    }
    i += n;
  }
  out += '"';
  return out;
}

std::string FormatFloatDefault(double d) { return FormatFloat(d, 'g', -1); }

std::string FormatFloat(double d, char verb, int precision) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  // A negative precision asks for the shortest digits that read back as the same double.
  if (precision < 0) {
    char buf[64];
    if (verb == 'f') {
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
      if (ec == std::errc()) return std::string(buf, end);
      // The fixed form of a huge magnitude does not fit the 64-byte buffer, so it goes through
      // snprintf with 17 fraction digits.
      return FormatFloat(d, 'f', 17);  // fixed form longer than the buffer: huge magnitudes
    }
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, end);
    if (verb == 'e') return sci;
    const int exp = std::atoi(sci.c_str() + sci.find('e') + 1);
    // As with %g, exponents -4 through 5 use fixed form: 0.001 stays "0.001" and 1234567.0 becomes
    // "1.234567e+06".
    if (exp < -4 || exp >= 6) return sci;
    auto [end2, ec2] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, end2);
  }
  // Every verb other than 'f' or 'e' is formatted as %g.
  const char fmt[] = {'%', '.', '*', verb == 'f' ? 'f' : verb == 'e' ? 'e' : 'g', '\0'};
  precision = std::min(precision, 1000);
  // The first call only measures. The second writes into a buffer one byte larger for the
  // terminating NUL, which resize then drops.
  const int n = std::snprintf(nullptr, 0, fmt, precision, d);
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt, precision, d);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace corvel::platform
