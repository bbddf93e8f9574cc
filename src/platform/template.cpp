// Named placeholder filling.
#include "platform/template.h"

namespace corvel::platform {

std::string FillTemplate(std::string_view text, const TemplateValues&) { return std::string(text); }
bool HasPlaceholders(std::string_view) { return false; }

}  // namespace corvel::platform
