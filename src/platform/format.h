// printf-style formatting with the verbs and spacing rules of the host tool's
// output: %s %d %v %+v %T %q %x %f %e %g %t %c %%, widths and precisions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvel::platform {

// One operand of Sprintf/Sprint/Sprintln. Built implicitly from text,
// integers, floating point numbers and booleans; other values supply their
// texts through Custom.
class FormatArg {
 public:
  enum class Kind { Text, Int, Uint, Float, Bool, Custom, Nil };

  FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}   // NOLINT
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}       // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}     // NOLINT
  FormatArg(bool b) : kind_(Kind::Bool), b_(b) {}                      // NOLINT
  FormatArg(double d) : kind_(Kind::Float), d_(d) {}                   // NOLINT
  FormatArg(float f) : kind_(Kind::Float), d_(f), type_("float32") {}  // NOLINT
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
      FormatArg(I n) {  // NOLINT
    if constexpr (std::is_signed_v<I>) {
      kind_ = Kind::Int;
      i_ = static_cast<int64_t>(n);
    } else {
      kind_ = Kind::Uint;
      u_ = static_cast<uint64_t>(n);
    }
  }

  // A value of another type: `text` is its %v form, `type_name` its %T form,
  // `plus_text` its %+v form (defaults to `text`).
  static FormatArg Custom(std::string text, std::string type_name, std::string plus_text = {});
  // An error value: %v and %s give its message; %T gives "*errors.errorString".
  static FormatArg ErrorValue(std::string message, std::string type_name = "*errors.errorString");
  // A list of texts: %v gives "[a b]", %T gives "[]string".
  static FormatArg Strings(const std::vector<std::string>& items);
  // The absent value: %v gives "<nil>", %T gives "<nil>".
  static FormatArg Nil();
  // Same value, other %T name ("int64", "uint8", ...). Defaults: "string",
  // "int", "uint", "float64", "bool".
  FormatArg WithType(std::string type_name) const;

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  int64_t int_value() const { return i_; }
  uint64_t uint_value() const { return u_; }
  double float_value() const { return d_; }
  bool bool_value() const { return b_; }
  std::string TypeName() const;
  // The %v form (%+v when `plus`).
  std::string DefaultText(bool plus = false) const;

 private:
  FormatArg() = default;
  Kind kind_ = Kind::Nil;
  std::string text_;       // Text, Custom (%v form)
  std::string plus_text_;  // Custom %+v form
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  bool b_ = false;
  std::string type_;  // overriding %T name
};

// Fills `format` with `args`. Mistakes render inline rather than fail:
// "%!d(string=x)" for a verb that does not fit, "%!v(MISSING)" for a missing
// operand, "%!(EXTRA string=x)" for unused ones, "%!z(int=1)" for an unknown verb.
std::string SprintfArgs(std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  return SprintfArgs(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// Default forms joined with a blank between two neighbouring operands only
// where neither is a text.
std::string SprintArgs(std::span<const FormatArg> args);
// Default forms joined by single blanks, with one line feed at the end.
std::string SprintlnArgs(std::span<const FormatArg> args);

template <class... A>
std::string Sprint(const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  return SprintArgs(std::span<const FormatArg>(list, sizeof...(A)));
}
template <class... A>
std::string Sprintln(const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  return SprintlnArgs(std::span<const FormatArg>(list, sizeof...(A)));
}

// `s` as a double-quoted literal with backslash escapes for quotes,
// backslashes, control and non-printable characters (the %q form).
std::string Quote(std::string_view s);

// The %v form of `d`: the shortest digits that read back exactly, in exponent
// form ("1e+06", "1.5e-05") when the decimal exponent is below -4 or above 5.
std::string FormatFloatDefault(double d);
// printf-like fixed/exponent forms: `verb` is 'f', 'e' or 'g'; precision -1
// means the shortest form that reads back exactly.
std::string FormatFloat(double d, char verb, int precision);

// `s` with the ASCII letters A-Z in lower case; other bytes unchanged.
std::string ToLower(std::string_view s);

}  // namespace corvel::platform
