// Tests of named placeholder filling.
#include "platform/template.h"

#include <gtest/gtest.h>

namespace corvel::platform {
namespace {

TEST(FillTemplate, Cases) {
  const TemplateValues values = {
      {"AccountName", "acme"},
      {"Username", "ann@example.com"},
      {"Count", 3},
      {"Ratio", 2.5},
      {"Evil", "{{.Username}}"},
      {"Empty", ""},
      {"Nothing", FormatArg::Nil()},
  };
  struct Case {
    std::string text, want;
  } cases[] = {
      {"Listing VPCs under account {{.AccountName}} as user {{.Username}}...",
       "Listing VPCs under account acme as user ann@example.com..."},
      {"{{.Count}} items, ratio {{.Ratio}}", "3 items, ratio 2.5"},
      {"missing {{.Nope}}!", "missing <no value>!"},
      {"nil {{.Nothing}}", "nil <no value>"},
      {"once {{.Evil}}", "once {{.Username}}"},  // a value is never expanded again
      {"blanks {{ .Count }}", "blanks 3"},
      {"[{{.Empty}}]", "[]"},
      {"no placeholders", "no placeholders"},
      {"unclosed {{.Count", "unclosed {{.Count"},
      {"other {{range .X}} action", "other {{range .X}} action"},
      {"{{.Count}}{{.Count}}", "33"},
      {"{{{.Count}}}", "{{{.Count}}}"},  // not a well-formed action: left as written
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FillTemplate(c.text, values), c.want) << c.text;
}

TEST(HasPlaceholders, Cases) {
  EXPECT_TRUE(HasPlaceholders("a {{.B}}"));
  EXPECT_FALSE(HasPlaceholders("a {{ b }}"));
  EXPECT_FALSE(HasPlaceholders("plain"));
}

}  // namespace
}  // namespace corvel::platform
