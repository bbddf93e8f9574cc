// Tests of terminal display width.
#include "platform/textwidth.h"

#include <gtest/gtest.h>

namespace corvel::platform {
namespace {

TEST(DisplayWidth, Cases) {
  struct Case {
    std::string text;
    size_t want;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\x1b[1;36mvpc-1\x1b[0m", 5},  // colour sequences count 0
      {"\x1b[1m\x1b[32mOK\x1b[0m", 2},
      {"\xe6\x97\xa5\xe6\x9c\xac", 4},  // two CJK ideographs
      {"\xef\xbc\xa1", 2},              // full-width A
      {"\xea\xb0\x80", 2},              // Hangul syllable
      {"e\xcc\x81", 1},                 // e + combining acute
      {"caf\xc3\xa9", 4},               // precomposed
      {"\xef\xbd\xb1", 1},              // half-width katakana
      {"\xf0\x9f\x98\x80", 2},          // emoji
      {"a\xe2\x80\x8b"
       "b",
       2},             // zero-width space
      {"bad\xff", 4},  // invalid byte counts 1
      {"\x1b[1;36m\xe6\x97\xa5\x1b[0m-", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.want) << c.text;
}

TEST(StripAnsi, RemovesSequencesOnly) {
  EXPECT_EQ(StripAnsi("\x1b[1;36mname\x1b[0m rest"), "name rest");
  EXPECT_EQ(StripAnsi("plain"), "plain");
  EXPECT_EQ(StripAnsi("cut\x1b["), "cut");
}

}  // namespace
}  // namespace corvel::platform
