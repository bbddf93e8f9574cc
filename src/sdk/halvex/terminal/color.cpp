// Colour roles: bold ANSI sequences, on or off for the whole process.
#include "sdk/halvex/terminal/color.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/format.h"

namespace corvel::sdk::terminal {
namespace {

struct ColorState {
  bool stdout_is_terminal = false;
  std::atomic<bool> active{false};
};

ColorState& State() {
  // Allocated on first use and never deleted, so the state stays reachable while the process
  // exits. The lambda runs once and sets active from HALVEX_COLOR and the terminal check, which is
  // why colours work without an explicit InitColorSupport call.
  static ColorState* state = [] {
    auto* s = new ColorState;
    s->stdout_is_terminal = isatty(STDOUT_FILENO) == 1;
    s->active = ColorsEnabledFor(std::getenv("HALVEX_COLOR")
                                     ? std::optional<std::string_view>(std::getenv("HALVEX_COLOR"))
                                     : std::nullopt,
                                 s->stdout_is_terminal);
    return s;
  }();
  return *state;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the colour sequence starting at text[i], 0 when there is none.
size_t ColorSequenceLength(std::string_view text, size_t i) {
  // substr clamps at the end of the text, so an ESC in the last position compares unequal and
  // gives 0 instead of reading past the end.
  if (text.substr(i, 2) != "\x1b[") return 0;
  size_t j = i + 2;
  auto number = [&](size_t at) {  // digits (one or two) starting at `at`
    size_t n = 0;
    while (n < 2 && at + n < text.size() && IsDigit(text[at + n])) ++n;
    return n;
  };
  // For ESC "[1;36m" followed by text: the number 1 moves j to 3, then ';' and 36 move it to 6,
  // text[6] is 'm', so the length is 7.
  if (size_t n = number(j); n > 0) {
    j += n;
    // A ';' not followed by digits is not consumed, so the terminator check then sees ';' and no
    // sequence is recognised.
    if (j < text.size() && text[j] == ';') {
      if (size_t m = number(j + 1); m > 0) j += 1 + m;
    }
  }
  if (j < text.size() && (text[j] == 'm' || text[j] == '|' || text[j] == 'K')) return j + 1 - i;
  return 0;
}

}  // namespace

bool ColorsEnabledFor(std::optional<std::string_view> halvex_color, bool stdout_is_terminal) {
  // An optional compared with a literal: nullopt equals neither literal, so an absent variable
  // falls through to the terminal check.
  if (halvex_color == "false") return false;
  if (halvex_color == "true") return true;
  return stdout_is_terminal;
}

bool ColorsEnabled() {
  const char* value = std::getenv("HALVEX_COLOR");
  return ColorsEnabledFor(value ? std::optional<std::string_view>(value) : std::nullopt,
                          State().stdout_is_terminal);
}

void InitColorSupport() { State().active = ColorsEnabled(); }

void SetColorsEnabled(bool on) { State().active = on; }

bool ColorsActive() { return State().active; }

// Saves the current choice before forcing a new one, so nested scopes restore in reverse order.
// The destructor writes the saved value back whatever was set in between.
ScopedColors::ScopedColors(bool on) : saved_(ColorsActive()) { SetColorsEnabled(on); }
ScopedColors::~ScopedColors() { SetColorsEnabled(saved_); }

std::string ColorizeBold(std::string_view text, Color color) {
  if (!ColorsActive()) return std::string(text);
  // Parameter 1 is bold, followed by the colour number: kRed gives ESC "[1;31m" before the text
  // and the reset ESC "[0m" after it.
  return platform::Sprintf("\x1b[%d;%dm%s\x1b[0m", 1, color, text);
}

std::string HeaderColor(std::string_view text) { return ColorizeBold(text, kDefaultColor); }
std::string TableContentHeaderColor(std::string_view text) { return ColorizeBold(text, kCyan); }
std::string FailureColor(std::string_view text) { return ColorizeBold(text, kRed); }
std::string SuccessColor(std::string_view text) { return ColorizeBold(text, kGreen); }
std::string EntityNameColor(std::string_view text) { return ColorizeBold(text, kCyan); }
std::string PromptColor(std::string_view text) { return ColorizeBold(text, kCyan); }
std::string WarningColor(std::string_view text) { return ColorizeBold(text, kMagenta); }

std::string Decolorize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Escapes that ColorSequenceLength does not accept are copied one character at a time, so only
  // the recognised colour sequences are removed.
  for (size_t i = 0; i < text.size();) {
    if (size_t n = ColorSequenceLength(text, i); n > 0) {
      i += n;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace corvel::sdk::terminal
