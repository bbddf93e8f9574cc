// Base64 encoding and decoding.
#include "platform/base64.h"

#include <array>

namespace corvel::platform {

namespace {

// Each alphabet is indexed by a 6-bit value (0 to 63), so a symbol's position is the value it
// stands for.
constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Each run of three input bytes becomes four symbols. A final one or two bytes become two or three
// symbols, followed by "=" padding only when `pad` is set.
std::string Encode(std::string_view in, const char* alphabet, bool pad) {
  std::string out;
  // Reserves room for the padded length, which is also the most the unpadded form needs.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // The bytes are cast to unsigned char first so that bytes of 0x80 and above do not sign-extend
    // into the higher bits.
    const uint32_t v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  const size_t rest = in.size() - i;
  if (rest > 0) {
    // The missing low bytes stay zero. For example, "M" (0x4D) gives v = 0x4D0000, indices 19 and
    // 16, and so "TQ==".
    uint32_t v = static_cast<unsigned char>(in[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (rest == 2) out += alphabet[(v >> 6) & 63];
    // One leftover byte emits two symbols and needs "=="; two leftover bytes emit three symbols
    // and need "=".
    if (pad) out.append(rest == 1 ? "==" : "=");
  }
  return out;
}

enum class Padding { Required, Optional };

Error Illegal(size_t at) {
  return Error("illegal base64 data at input byte " + std::to_string(at));
}

Result<std::string> Decode(std::string_view in, const char* alphabet, Padding padding,
                           bool skip_newlines) {
  // The reverse table is rebuilt on every call. Any byte outside the alphabet maps to -1 and is
  // rejected.
  std::array<int, 256> value;
  value.fill(-1);
  for (int k = 0; k < 64; ++k) value[static_cast<unsigned char>(alphabet[k])] = k;

  std::string out;
  out.reserve(in.size() / 4 * 3);
  uint32_t acc = 0;
  int count = 0;  // symbols in the current quantum
  size_t i = 0;
  for (; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (skip_newlines && (c == '\n' || c == '\r')) continue;
    // The first "=" ends the symbols; what follows is checked as padding below.
    if (c == '=') break;
    if (value[c] < 0) return Illegal(i);
    acc = (acc << 6) | static_cast<uint32_t>(value[c]);
    if (++count == 4) {
      out += static_cast<char>((acc >> 16) & 0xFF);
      out += static_cast<char>((acc >> 8) & 0xFF);
      out += static_cast<char>(acc & 0xFF);
      acc = 0;
      count = 0;
    }
  }
  // A lone symbol carries only 6 bits, which is less than one byte, so it is always an error, with
  // or without padding.
  if (count == 1) return Illegal(i < in.size() ? i : in.size() - 1);
  // Padding directly after a full quantum (count 0) is rejected, as is any non-"=" byte or any
  // extra "=". For example, "QQ=" has count 2 and one pad but needs two, so it is an error at the
  // input's end.
  if (i < in.size()) {
    // Padding: exactly 4 - count "=" signs, then nothing else.
    if (count == 0) return Illegal(i);
    size_t pads = 0;
    size_t j = i;
    for (; j < in.size(); ++j) {
      const char c = in[j];
      if (skip_newlines && (c == '\n' || c == '\r')) continue;
      if (c != '=' || pads == static_cast<size_t>(4 - count)) return Illegal(j);
      ++pads;
    }
    if (pads != static_cast<size_t>(4 - count)) return Illegal(in.size());
  } else if (count != 0 && padding == Padding::Required) {
    return Illegal(in.size());
  }
  // Two symbols hold 12 bits, whose top 8 are one byte. Three symbols hold 18 bits, whose top 16
  // are two bytes. The leftover low bits are dropped.
  if (count == 2) {
    out += static_cast<char>((acc >> 4) & 0xFF);
  } else if (count == 3) {
    out += static_cast<char>((acc >> 10) & 0xFF);
    out += static_cast<char>((acc >> 2) & 0xFF);
  }
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) { return Encode(bytes, kStd, true); }

Result<std::string> Base64Decode(std::string_view text) {
  return Decode(text, kStd, Padding::Required, true);
}

std::string Base64UrlEncode(std::string_view bytes) { return Encode(bytes, kUrl, false); }

Result<std::string> Base64UrlDecode(std::string_view text) {
  return Decode(text, kUrl, Padding::Optional, false);
}

}  // namespace corvel::platform
