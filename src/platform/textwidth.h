// Display width of terminal text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel::platform {

// Terminal columns that `text` takes: ANSI escape sequences (CSI ... final
// byte, such as colour "\x1b[1;36m") count 0, East-Asian wide and full-width
// characters 2, combining marks and zero-width characters 0, other
// characters 1. Invalid UTF-8 bytes count 1 each.
size_t DisplayWidth(std::string_view text);

// Width of one code point as counted by DisplayWidth (0, 1 or 2).
int RuneWidth(char32_t c);

// `text` without its ANSI escape sequences.
std::string StripAnsi(std::string_view text);

}  // namespace corvel::platform
