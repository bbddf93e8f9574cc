// Named placeholder filling.
#include "platform/template.h"

namespace corvel::platform {

namespace {

// Every byte at or above 0x80 also counts, so a UTF-8 name is accepted byte by byte without being
// decoded.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The name of a "{{.Name}}" action body, or empty when the body is something else.
std::string_view PlaceholderName(std::string_view body) {
  body = TrimBlanks(body);
  // Needs "." and at least one more byte, so "{{.}}" and "{{}}" are not placeholders.
  if (body.size() < 2 || body[0] != '.') return {};
  body.remove_prefix(1);
  for (char c : body) {
    if (!IsNameChar(c)) return {};
  }
  // A name that starts with a digit, as in "{{.1a}}", is rejected, and the action is copied as
  // text.
  if (body[0] >= '0' && body[0] <= '9') return {};
  return body;
}

// Calls `on_text` for literal runs and `on_name` for each placeholder.
template <class Text, class Name>
void Scan(std::string_view text, Text on_text, Name on_name) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find("{{", i);
    if (open == std::string_view::npos) break;
    // The first "}}" after the "{{" closes the action, so a "}}" cannot appear inside a name.
    const size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view name = PlaceholderName(text.substr(open + 2, close - open - 2));
    // Only the "{{" is copied here, and the search restarts right after it, so in "{{ {{.A}}" the
    // inner placeholder is still found.
    if (name.empty()) {
      on_text(text.substr(i, open + 2 - i));
      i = open + 2;
      continue;
    }
    on_text(text.substr(i, open - i));
    on_name(name);
    i = close + 2;
  }
  // Copies the text after the last placeholder, including any "{{" that has no closing "}}".
  on_text(text.substr(i));
}

}  // namespace

std::string FillTemplate(std::string_view text, const TemplateValues& values) {
  std::string out;
  out.reserve(text.size());
  Scan(
      text, [&](std::string_view literal) { out.append(literal); },
      [&](std::string_view name) {
        const auto it = values.find(name);
        // A missing key and a Nil value both print "<no value>".
        const bool absent = it == values.end() || it->second.kind() == FormatArg::Kind::Nil;
        out += absent ? "<no value>" : it->second.DefaultText();
      });
  return out;
}

bool HasPlaceholders(std::string_view text) {
  // Uses the same Scan as FillTemplate, so this returns true exactly when FillTemplate would
  // substitute something.
  bool found = false;
  Scan(
      text, [](std::string_view) {}, [&](std::string_view) { found = true; });
  return found;
}

}  // namespace corvel::platform
