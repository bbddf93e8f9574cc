// Display width of terminal text.
#include "platform/textwidth.h"

namespace corvel::platform {

size_t DisplayWidth(std::string_view text) { return text.size(); }
int RuneWidth(char32_t) { return 1; }
std::string StripAnsi(std::string_view text) { return std::string(text); }

}  // namespace corvel::platform
