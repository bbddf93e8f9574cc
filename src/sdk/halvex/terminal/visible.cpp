// Visible control characters for terminal output.
#include "sdk/halvex/terminal/visible.h"

#include <algorithm>
#include <array>

#include "platform/rune_ranges.h"
#include "platform/utf8.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::sdk::terminal {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The sequences the colour functions write: ColorizeBold in each colour of
// the palette, and the reset.
const std::array<std::string, 6>& OwnColorSequences() {
  static const std::array<std::string, 6> kOwn = {
      "\x1b[0m",
      "\x1b[1;" + std::to_string(kDefaultColor) + "m",
      "\x1b[1;" + std::to_string(kRed) + "m",
      "\x1b[1;" + std::to_string(kGreen) + "m",
      "\x1b[1;" + std::to_string(kMagenta) + "m",
      "\x1b[1;" + std::to_string(kCyan) + "m",
  };
  return kOwn;
}

size_t OwnColorSequenceLength(std::string_view rest) {
  for (const auto& own : OwnColorSequences())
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

// The characters beyond ASCII that are shown escaped, sorted: the C1
// controls, the line and paragraph separators, every format character
// (Unicode 15's category Cf: among them the bidirectional marks, embeddings,
// overrides and isolates, which reorder the text that follows them) and every
// default-ignorable code point (Unicode 15's Default_Ignorable_Code_Point: the
// zero-width characters, the variation selectors, the fillers, and the code
// points kept unassigned for more of them). Each draws as nothing or as a
// blank, or acts on its neighbours: "i-1" and "i-1" with a zero-width space or
// a variation selector behind read the same.
constexpr platform::RuneRange kShown[] = {
    {0x0080, 0x009F},    // C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180D},    // Mongolian free variation selectors one to three
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x180F, 0x180F},    // Mongolian free variation selector four
    {0x200B, 0x200F},    // zero-width space, non-joiner and joiner; LRM, RLM
    {0x2028, 0x2029},    // line and paragraph separators
    {0x202A, 0x202E},    // embeddings and overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, isolates,
                         // deprecated format characters; U+2065 unassigned
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte order mark)
    {0xFFA0, 0xFFA0},    // half-width Hangul filler
    {0xFFF0, 0xFFF8},    // unassigned, default-ignorable
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0000, 0xE0FFF},  // tags, variation selectors supplement (U+E0100 to
                         // U+E01EF), the rest unassigned, default-ignorable
};

// The length of the leading run of printable ASCII and line feeds, which
// stay as they are (most text is nothing else).
size_t PlainPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == '\n' || (text[i] >= 0x20 && text[i] < 0x7F))) ++i;
  return i;
}

// Visible, and VisibleDump where `keep_crlf`.
std::string Escaped(std::string_view text, bool keep_crlf) {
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
    if (c == '\r' && keep_crlf && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\r\n";
      i += 2;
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
    } else if (platform::InRanges(rune, kShown)) {
      if (rune <= 0xFFFF) {
        AppendHex(out, "\\u", static_cast<unsigned>(rune), 4);
      } else {
        AppendHex(out, "\\U", static_cast<unsigned>(rune), 8);
      }
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace

void MakeVisible(std::string& text) {
  if (PlainPrefix(text) != text.size()) text = Visible(text);
}

std::string Visible(std::string_view text) { return Escaped(text, false); }

std::string VisibleDump(std::string_view text) { return Escaped(text, true); }

size_t LongestKeptSequence() {
  static const size_t longest =
      std::max_element(
          OwnColorSequences().begin(), OwnColorSequences().end(),
          [](const std::string& a, const std::string& b) { return a.size() < b.size(); })
          ->size();
  return longest;
}

}  // namespace corvel::sdk::terminal
