// Colour roles of terminal text and the rule that turns colours on or off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvel::sdk::terminal {

// The number of an ANSI foreground colour (SGR parameter).
using Color = unsigned;

inline constexpr Color kDefaultColor = 39;
inline constexpr Color kRed = 31;
inline constexpr Color kGreen = 32;
inline constexpr Color kMagenta = 35;
inline constexpr Color kCyan = 36;

// The colour rule: `halvex_color` "false" (exactly) off, "true" on, anything
// else (absent or empty included) on exactly when standard output is a
// terminal.
bool ColorsEnabledFor(std::optional<std::string_view> halvex_color, bool stdout_is_terminal);

// The rule over the environment's HALVEX_COLOR, read at each call, and whether
// standard output was a terminal when colours were first set up.
bool ColorsEnabled();

// Fixes whether the colour functions colour, from ColorsEnabled(). Runs once by
// itself at the first use of a colour function; later calls re-read the rule.
void InitColorSupport();

// Forces colours on or off for the rest of the process (tests, golden output).
void SetColorsEnabled(bool on);
// Whether the colour functions currently colour.
bool ColorsActive();

// While alive, colours are forced as given; the former choice comes back after.
class ScopedColors {
 public:
  explicit ScopedColors(bool on);
  ~ScopedColors();
  ScopedColors(const ScopedColors&) = delete;
  ScopedColors& operator=(const ScopedColors&) = delete;

 private:
  bool saved_;
};

// "\x1b[1;<color>m" + text + "\x1b[0m" when colours are on (an empty text
// too), the text unchanged when off.
std::string ColorizeBold(std::string_view text, Color color);

std::string HeaderColor(std::string_view text);              // bold, default colour: table headings
std::string TableContentHeaderColor(std::string_view text);  // bold cyan: first cell of a row
std::string FailureColor(std::string_view text);             // bold red
std::string SuccessColor(std::string_view text);             // bold green
std::string EntityNameColor(std::string_view text);          // bold cyan: names in progress lines
std::string PromptColor(std::string_view text);              // bold cyan: the ">" of prompts
std::string WarningColor(std::string_view text);             // bold magenta

// `text` without colour sequences: ESC "[" with an optional number of one or
// two digits, itself optionally followed by ";" and a second such number,
// ended by "m", "|" or "K". Other escape sequences stay.
std::string Decolorize(std::string_view text);

}  // namespace corvel::sdk::terminal
