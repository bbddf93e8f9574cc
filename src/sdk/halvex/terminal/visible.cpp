// Visible control characters for terminal output.
#include "sdk/halvex/terminal/visible.h"

#include <array>

#include "platform/utf8.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::sdk::terminal {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The sequences the colour functions write: ColorizeBold in each colour of
// the palette, and the reset.
size_t OwnColorSequenceLength(std::string_view rest) {
  static const std::array<std::string, 6> kOwn = {
      "\x1b[0m",
      "\x1b[1;" + std::to_string(kDefaultColor) + "m",
      "\x1b[1;" + std::to_string(kRed) + "m",
      "\x1b[1;" + std::to_string(kGreen) + "m",
      "\x1b[1;" + std::to_string(kMagenta) + "m",
      "\x1b[1;" + std::to_string(kCyan) + "m",
  };
  for (const auto& own : kOwn)
    if (rest.starts_with(own)) return own.size();
  return 0;
}

void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits) {
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void AppendC0(std::string& out, unsigned char c) {
  switch (c) {
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      AppendHex(out, "\\x", c, 2);
  }
}

// The bidirectional format characters: marks, embeddings, overrides and
// isolates. Shown, since they reorder the text that follows them.
bool IsBidiFormat(char32_t rune) {
  return rune == 0x061C || rune == 0x200E || rune == 0x200F || (rune >= 0x202A && rune <= 0x202E) ||
         (rune >= 0x2066 && rune <= 0x2069);
}

// The length of the leading run of printable ASCII and line feeds, which
// stay as they are (most text is nothing else).
size_t PlainPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == '\n' || (text[i] >= 0x20 && text[i] < 0x7F))) ++i;
  return i;
}

}  // namespace

void MakeVisible(std::string& text) {
  if (PlainPrefix(text) != text.size()) text = Visible(text);
}

std::string Visible(std::string_view text) {
  size_t i = PlainPrefix(text);
  if (i == text.size()) return std::string(text);
  const bool keep_colors = ColorsActive();
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, i));
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      out += text[i++];
      continue;
    }
    if (c == 0x1B && keep_colors) {
      if (size_t n = OwnColorSequenceLength(text.substr(i)); n > 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    if (c < 0x20) {
      AppendC0(out, c);
      ++i;
      continue;
    }
    if (c == 0x7F) {
      out += "\\x7f";
      ++i;
      continue;
    }
    char32_t rune = 0;
    size_t n = platform::utf8::DecodeRune(text, i, rune);
    if (rune == platform::utf8::kReplacement && n == 1) {
      // Not part of a valid sequence: a raw C1 byte is shown, others pass.
      if (c <= 0x9F) {
        AppendHex(out, "\\x", c, 2);
      } else {
        out += text[i];
      }
    } else if ((rune >= 0x80 && rune <= 0x9F) || IsBidiFormat(rune)) {
      AppendHex(out, "\\u", static_cast<unsigned>(rune), 4);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace corvel::sdk::terminal
