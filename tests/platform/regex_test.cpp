// Tests of the regular expression wrapper.
#include "platform/regex.h"

#include <gtest/gtest.h>

namespace corvel::platform {
namespace {

TEST(Regex, Matching) {
  static const Regex kName("^[a-z]([-a-z0-9]*[a-z0-9])?$");
  EXPECT_TRUE(kName.ok());
  EXPECT_TRUE(kName.FullMatch("my-vpc-1"));
  EXPECT_FALSE(kName.FullMatch("My-vpc"));
  EXPECT_FALSE(kName.FullMatch("vpc-"));
  const Regex digits("[0-9]+");
  EXPECT_TRUE(digits.PartialMatch("abc123"));
  EXPECT_FALSE(digits.FullMatch("abc123"));
  EXPECT_EQ(Regex("(a)(b)?c").FindSubmatch("xxac"), (std::vector<std::string>{"ac", "a", ""}));
  const Regex bad("(unclosed");
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.error().empty());
  EXPECT_FALSE(bad.PartialMatch("unclosed"));
}

TEST(Regex, ReplaceAllWithGroupReferences) {
  struct Case {
    std::string pattern, replacement, text, want;
  } cases[] = {
      {"(?m)^(Authorization|X-Auth\\S*): .*", "$1: [PRIVATE DATA HIDDEN]",
       "GET / HTTP/1.1\r\nAuthorization: Bearer abc\r\nX-Auth-Token: t\nAccept: */*\n",
       "GET / HTTP/1.1\r\nAuthorization: [PRIVATE DATA HIDDEN]\nX-Auth-Token: [PRIVATE DATA "
       "HIDDEN]\nAccept: */*\n"},
      {"(?i)(password|token|apikey|passcode)=[^&]*(&|$)", "$1=[PRIVATE DATA HIDDEN]$2",
       "grant_type=refresh_token&refresh_token=abc&Password=x",
       "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&Password=[PRIVATE DATA "
       "HIDDEN]"},
      {"(a)(b)", "${2}${1}", "abab", "baba"},
      {"(a)", "$1x", "aa", ""},  // "$1x" names group "1x", which is empty
      {"(a)", "$$1", "a", "$1"},
      {"(?P<w>b)", "<$w>", "abc", "a<b>c"},
      {"x*", "-", "abc", "-a-b-c-"},
      {"a*", "-", "baaac", "-b-c-"},
      {"", "-", "\xc3\xa9", "-\xc3\xa9-"},  // never splits a character
      {"z", "y", "", ""},
  };
  for (const auto& c : cases) {
    const Regex re(c.pattern);
    ASSERT_TRUE(re.ok()) << c.pattern << ": " << re.error();
    EXPECT_EQ(re.ReplaceAll(c.text, c.replacement), c.want) << c.pattern;
  }
  EXPECT_EQ(Regex("a").ReplaceAllLiteral("banana", "$1"), "b$1n$1n$1");
  EXPECT_EQ(Regex("[0-9]+").ReplaceAllFunc(
                "a12b3", [](const auto& g) { return std::string("<").append(g[0]).append(">"); }),
            "a<12>b<3>");
}

}  // namespace
}  // namespace corvel::platform
