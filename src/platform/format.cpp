// printf-style formatting.
#include "platform/format.h"

namespace corvel::platform {

FormatArg FormatArg::Custom(std::string text, std::string type_name, std::string plus_text) {
  FormatArg a; a.kind_ = Kind::Custom; a.text_ = std::move(text); a.type_ = std::move(type_name); a.plus_text_ = std::move(plus_text); return a;
}
FormatArg FormatArg::ErrorValue(std::string message, std::string type_name) { return Custom(std::move(message), std::move(type_name)); }
FormatArg FormatArg::Nil() { return FormatArg(); }
FormatArg FormatArg::WithType(std::string type_name) const { FormatArg a = *this; a.type_ = std::move(type_name); return a; }
std::string FormatArg::TypeName() const { return type_; }
std::string FormatArg::DefaultText(bool) const { return text_; }
std::string SprintfArgs(std::string_view format, std::span<const FormatArg>) { return std::string(format); }
std::string SprintArgs(std::span<const FormatArg>) { return {}; }
std::string SprintlnArgs(std::span<const FormatArg>) { return "\n"; }
std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string FormatFloatDefault(double) { return {}; }
std::string FormatFloat(double, char, int) { return {}; }

}  // namespace corvel::platform
