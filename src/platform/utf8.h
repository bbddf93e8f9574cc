// UTF-8 decoding and encoding with the replacement rules of the host tool.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel::platform::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at s[pos] into `r` and returns its length in bytes.
// An invalid or truncated sequence, an overlong form or a surrogate gives
// r = U+FFFD and length 1. pos must be < s.size().
size_t DecodeRune(std::string_view s, size_t pos, char32_t& r);

// Appends the UTF-8 form of `r` (U+FFFD for surrogates and values past U+10FFFF).
void AppendRune(std::string& out, char32_t r);

// True when every byte belongs to a valid sequence.
bool Valid(std::string_view s);

// `s` with every invalid byte replaced by U+FFFD.
std::string Sanitize(std::string_view s);

}  // namespace corvel::platform::utf8
