// The validation facility's presence and format tests and the decoding of
// allowed-values literals (the other tests are shown through the records).
#include "platform/validation.h"

#include <gtest/gtest.h>

#include "support/validation_summary.h"

namespace corvel::platform::validation {
namespace {

using test::Summary;

// Each case pairs a check result with its rendering by Summary: "none" when the check passes,
// otherwise a numeric code, the field name and the message. A missing value gives 602 and a bad
// format gives 601. For uuid, hyphenated hex passes in either letter case, while the unhyphenated,
// braced and empty forms fail. An unknown format name fails in the same way as a bad value.
TEST(ValidationChecks, PresenceAndUuidFormat) {
  struct Case {
    ValidationResult got;
    std::string want;
  };
  const Case cases[] = {
      {CheckRequired("endpoint", kInBody, "x"), "none"},
      {CheckRequired("endpoint", kInBody, ""), "602 endpoint:endpoint in body is required"},
      {CheckPresent("errors", kInBody, true), "none"},
      {CheckPresent("errors", kInBody, false), "602 errors:errors in body is required"},
      {CheckFormat("trace", kInBody, "uuid", "0f3c2a5e-1b2d-4c6f-8a9b-0c1d2e3f4a5b", {}), "none"},
      {CheckFormat("trace", kInBody, "uuid", "0F3C2A5E-1B2D-4C6F-8A9B-0C1D2E3F4A5B", {}), "none"},
      {CheckFormat("trace", kInBody, "uuid", "0f3c2a5e1b2d4c6f8a9b0c1d2e3f4a5b", {}),
       R"(601 trace:trace in body must be of type uuid: "0f3c2a5e1b2d4c6f8a9b0c1d2e3f4a5b")"},
      {CheckFormat("trace", kInBody, "uuid", "{0f3c2a5e-1b2d-4c6f-8a9b-0c1d2e3f4a5b}", {}),
       R"(601 trace:trace in body must be of type uuid: "{0f3c2a5e-1b2d-4c6f-8a9b-0c1d2e3f4a5b}")"},
      {CheckFormat("trace", kInBody, "uuid", "", {}),
       R"(601 trace:trace in body must be of type uuid: "")"},
      {CheckFormat("when", kInBody, "no-such-format", "x", {}),
       R"(601 when:when in body must be of type no-such-format: "x")"},
  };
  // EXPECT_EQ rather than ASSERT_EQ, so every failing case is reported, not just the first.
  for (const auto& c : cases) EXPECT_EQ(Summary(c.got), c.want);
}

// A width of 0 asks for a list of texts and 64 for 64-bit integers. 2147483648 is 2^31, one more
// than the largest 32-bit signed value, so it must be refused at width 32.
TEST(AllowedValuesLiteral, DecodesTextsOrIntegersOfItsWidth) {
  auto texts = DecodeAllowedValues(R"(["gt","gc"])", 0);
  ASSERT_TRUE(texts.ok());
  EXPECT_EQ(texts->text, (std::vector<std::string>{"gt", "gc"}));
  // A text literal fills only the text list and leaves the numbers empty.
  EXPECT_TRUE(texts->numbers.empty());
  auto numbers = DecodeAllowedValues("[1000,10000,100000]", 64);
  ASSERT_TRUE(numbers.ok());
  EXPECT_EQ(numbers->numbers, (std::vector<int64_t>{1000, 10000, 100000}));
  // The literals that must fail are an out-of-range number, mixed arrays in either order, an
  // object instead of an array, and an unterminated array.
  for (const auto& [literal, bits] : std::vector<std::pair<std::string, int>>{
           {"[2147483648]", 32}, {R"(["a",1])", 0}, {"[1,\"a\"]", 64}, {"{}", 0}, {"[", 0}}) {
    EXPECT_FALSE(DecodeAllowedValues(literal, bits).ok()) << literal;
  }
}

}  // namespace
}  // namespace corvel::platform::validation
