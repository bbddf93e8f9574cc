// The colour rule, the colour roles' sequences and Decolorize.
#include "sdk/halvex/terminal/color.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvel::sdk::terminal {
namespace {

// The cases pin the rule: only the exact lowercase "false" and "true" decide by themselves, while
// every other value, including empty and unset, follows whether the output is a terminal.
TEST(ColorRule, HalvexColorComparedExactly) {
  struct Case {
    std::optional<std::string_view> value;
    bool terminal;
    bool want;
  } cases[] = {
      {"false", true, false},     {"false", false, false}, {"true", false, true},
      {"true", true, true},       {"TRUE", false, false},  {"True", true, true},
      {"1", false, false},        {"yes", true, true},     {"FALSE", true, true},
      {"", false, false},         {"", true, true},        {std::nullopt, false, false},
      {std::nullopt, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorsEnabledFor(c.value, c.terminal), c.want)
        << (c.value ? std::string(*c.value) : "unset") << " terminal=" << c.terminal;
  }
}

// ColorsEnabled reads HALVEX_COLOR again on each call, so a change between calls shows at once;
// the variable is removed afterwards so later tests see it unset.
TEST(ColorRule, ReadsTheEnvironmentAtEachCall) {
  ::setenv("HALVEX_COLOR", "true", 1);
  EXPECT_TRUE(ColorsEnabled());
  ::setenv("HALVEX_COLOR", "false", 1);
  EXPECT_FALSE(ColorsEnabled());
  ::unsetenv("HALVEX_COLOR");
}

// Each role wraps its text in ESC[1;<code>m and ESC[0m, even when the text is empty, and a % in
// the text is never read as a format.
TEST(ColorRoles, BoldSequencesWhenOn) {
  ScopedColors on(true);
  EXPECT_EQ(FailureColor("FAILED"), "\x1b[1;31mFAILED\x1b[0m");
  EXPECT_EQ(SuccessColor("OK"), "\x1b[1;32mOK\x1b[0m");
  EXPECT_EQ(HeaderColor("Name"), "\x1b[1;39mName\x1b[0m");
  EXPECT_EQ(TableContentHeaderColor("a"), "\x1b[1;36ma\x1b[0m");
  EXPECT_EQ(EntityNameColor("vpc-1"), "\x1b[1;36mvpc-1\x1b[0m");
  EXPECT_EQ(PromptColor(">"), "\x1b[1;36m>\x1b[0m");
  EXPECT_EQ(WarningColor("careful"), "\x1b[1;35mcareful\x1b[0m");
  EXPECT_EQ(HeaderColor(""), "\x1b[1;39m\x1b[0m");
  EXPECT_EQ(ColorizeBold("100%d", 33), "\x1b[1;33m100%d\x1b[0m");
}

// With colours forced off, every role returns its text untouched, format-like text included.
TEST(ColorRoles, TextUnchangedWhenOff) {
  ScopedColors off(false);
  EXPECT_EQ(FailureColor("FAILED"), "FAILED");
  EXPECT_EQ(HeaderColor(""), "");
  EXPECT_EQ(EntityNameColor("a%sb"), "a%sb");
}

// The inner ScopedColors must put back the outer choice, off, when it goes out of scope.
TEST(ColorRoles, ScopedChoiceIsRestored) {
  ScopedColors off(false);
  {
    ScopedColors on(true);
    EXPECT_TRUE(ColorsActive());
  }
  EXPECT_FALSE(ColorsActive());
}

// Removed: ESC[ with no number, or with one or two numbers of at most two digits joined by ';',
// ending in m, K or |. Kept: three numbers, a three-digit number, a trailing ';' or a cut-off
// ESC[. Multibyte text around a sequence stays intact.
TEST(Decolorize, RemovesOnlyTheColourSequencesOfItsPattern) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"\x1b[1;36mvpc-1\x1b[0m", "vpc-1"},
      {"a\x1b[Kb", "ab"},
      {"\x1b[m\x1b[5|x", "x"},
      {"\x1b[38;5;200mX", "\x1b[38;5;200mX"},
      {"\x1b[123mX", "\x1b[123mX"},
      {"\x1b[1;mX", "\x1b[1;mX"},
      {"\x1b[12;34KX", "X"},
      {"plain 100%", "plain 100%"},
      {"\x1b[", "\x1b["},
      {"日本\x1b[0m語", "日本語"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decolorize(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace corvel::sdk::terminal
