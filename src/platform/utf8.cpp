// UTF-8 decoding and encoding.
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace corvel::platform::utf8 {

// The lead byte picks the sequence length and the smallest value that length may encode, and each
// continuation byte adds six bits: C3 A9 gives len 2 and v = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
size_t DecodeRune(std::string_view s, size_t pos, char32_t& r) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    r = b0;
    return 1;
  }
  size_t len = 0;
  char32_t min = 0;
  char32_t v = 0;
  // 0xC0 and 0xC1 are not accepted as lead bytes because they could only start overlong two-byte
  // forms, and lead bytes past 0xF4 would always exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, min = 0x80, v = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, min = 0x800, v = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, min = 0x10000, v = b0 & 0x07;
  } else {
    r = kReplacement;
    return 1;
  }
  // Every rejected sequence consumes a single byte, so the caller resumes decoding at the very
  // next byte.
  if (pos + len > s.size()) {
    r = kReplacement;
    return 1;
  }
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      r = kReplacement;
      return 1;
    }
    v = (v << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, under min 0x800), values past U+10FFFF that an
  // F4 lead can still reach, and surrogates.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    r = kReplacement;
    return 1;
  }
  r = v;
  return len;
}

void AppendRune(std::string& out, char32_t r) {
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = kReplacement;
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

bool Valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // ASCII, the bulk of most text, eight bytes at a time.
    uint64_t word = 0;
    // Skips eight bytes at a time while at least eight remain and none of them has its high bit
    // set; the tail and any non-ASCII byte are handled one at a time below.
    while (s.size() - i >= sizeof word) {
      std::memcpy(&word, s.data() + i, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      i += sizeof word;
    }
    if (i == s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t r;
    const size_t n = DecodeRune(s, i, r);
    // Only U+FFFD with length 1 marks an error: a real U+FFFD in the text decodes with length 3
    // and passes.
    if (r == kReplacement && n == 1) return false;
    i += n;
  }
  return true;
}

std::string Sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t r;
    const size_t n = DecodeRune(s, i, r);
    // Valid sequences are copied as they stand rather than re-encoded; only each bad byte becomes
    // the three-byte U+FFFD.
    if (r == kReplacement && n == 1) {
      AppendRune(out, kReplacement);
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace corvel::platform::utf8
