// Fills named placeholders "{{.Name}}" in message texts.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/format.h"

namespace corvel::platform {

using TemplateValues = std::map<std::string, FormatArg, std::less<>>;

// Replaces every "{{.Name}}" (blanks allowed inside the braces) by the %v form
// of values[Name], or "<no value>" when there is no such key or its value is
// FormatArg::Nil(). One pass: a
// substituted value is never expanded again. Any other "{{" is copied as it is.
std::string FillTemplate(std::string_view text, const TemplateValues& values);

// True when `text` holds at least one "{{.Name}}" placeholder.
bool HasPlaceholders(std::string_view text);

}  // namespace corvel::platform
