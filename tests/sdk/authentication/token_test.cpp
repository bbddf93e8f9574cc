// Whether a renewed token, once stored, serves the next command.
#include "sdk/halvex/authentication/token.h"

#include <gtest/gtest.h>

#include "support/tokens.h"

namespace corvel::sdk::authentication {
namespace {

// Checks two methods of Token against tables of cases. In the first test, each case builds a Token
// from an access token, a refresh token and a type word, and names the message CheckStorable must
// fail with, or "" where it must succeed. In the second, each case names the text IAMText must
// give for a type word. Both tests show that bearer is matched in any case and with blanks or tabs
// around it, while a control character anywhere fails.
TEST(TokenTest, CheckStorableAcceptsOnlyWhatReadsBackAsTheAccessToken) {
  // A well-formed JWT from the test helper, so that only the field a case changes decides its
  // outcome.
  const std::string jwt = test::TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  // The message for an access token that does not split into three segments, such as "opaque" (one
  // segment) or jwt + ".x" (four).
  const std::string not_a_jwt =
      "with an access token that does not read back as a JWT (token contains an invalid number "
      "of segments)";
  struct Case {
    const char* name;
    Token token;
    std::string problem;  // "": storable
  };
  // The expected failure for "MAC" and "Bearers" is a JWT header that cannot be base64 decoded,
  // not a refusal of the type word itself.
  const Case cases[] = {
      {"the usual answer", {jwt, "r-2", "Bearer"}, ""},
      {"the lower-case type word", {jwt, "r-2", "bearer"}, ""},
      {"the upper-case type word", {jwt, "r-2", "BEARER"}, ""},
      {"a type word in mixed case", {jwt, "r-2", "bEaReR"}, ""},
      {"blanks around the type word", {jwt, "r-2", " Bearer "}, ""},
      {"a type word ending in a blank", {jwt, "r-2", "Bearer "}, ""},
      {"tabs around the type word", {jwt, "r-2", "\tbearer\t"}, ""},
      // A service may leave the refresh token out: the stored one is kept.
      {"no refresh token", {jwt, "", "Bearer"}, ""},
      {"no access token", {"", "r-2", "Bearer"}, "without an access token"},
      {"control character", {jwt, "r\n2", "Bearer"}, "with a token holding control characters"},
      {"a tab inside the type word",
       {jwt, "r-2", "Bea\trer"},
       "with a token holding control characters"},
      {"a line feed behind the type word",
       {jwt, "r-2", "Bearer\n"},
       "with a token holding control characters"},
      {"no token type", {jwt, "r-2", ""}, "without a token type"},
      {"blank token type", {jwt, "r-2", " \t "}, "without a token type"},
      {"another type word",
       {jwt, "r-2", "MAC"},
       "with an access token that does not read back as a JWT (token is malformed: could not "
       "base64 decode header)"},
      {"a type word that only begins like bearer",
       {jwt, "r-2", "Bearers"},
       "with an access token that does not read back as a JWT (token is malformed: could not "
       "base64 decode header)"},
      {"an opaque access token", {"opaque", "r-2", "Bearer"}, not_a_jwt},
      {"four segments", {jwt + ".x", "r-2", "Bearer"}, not_a_jwt},
      // {"alg":"none"} . [1] . sig
      {"claims that are no object",
       {"eyJhbGciOiJub25lIn0.WzFd.c2ln", "r-2", "Bearer"},
       "with an access token that does not read back as a JWT (token is malformed: could not "
       "JSON decode claim)"},
      {"a blank inside the access token",
       {jwt + " x", "r-2", "Bearer"},
       "with an access token that does not read back as sent"},
  };
  for (const auto& c : cases) {
    // All cases share one EXPECT line, so the trace names the failing case.
    SCOPED_TRACE(c.name);
    platform::Status checked = c.token.CheckStorable();
    // A success maps to "", so storable and refused cases compare through the same message text.
    EXPECT_EQ(checked.ok() ? "" : checked.error().message, c.problem);
  }
}

// "BEARER", " Bearer " and "Bearer " were stored as given, and the next
// command could not read the token back: every renewal failed.
TEST(TokenTest, IAMTextWritesABearerTypeAsBearerAndKeepsAnyOtherWord) {
  struct Case {
    const char* type;
    std::string text;
  };
  // A bearer type word is written as "Bearer". Any other word is trimmed but keeps its case, so "
  // mac\t" gives "mac". An empty type gives the bare token with no leading space.
  const Case cases[] = {
      {"Bearer", "Bearer a.b.c"},   {"bearer", "Bearer a.b.c"},
      {"BEARER", "Bearer a.b.c"},   {"bEaReR", "Bearer a.b.c"},
      {" Bearer ", "Bearer a.b.c"}, {"Bearer ", "Bearer a.b.c"},
      {"\tbearer", "Bearer a.b.c"}, {"MAC", "MAC a.b.c"},
      {" mac\t", "mac a.b.c"},      {"", "a.b.c"},
  };
  for (const auto& c : cases) {
    // The extra parentheses keep the commas of the braced Token from splitting the macro's
    // arguments.
    EXPECT_EQ((Token{"a.b.c", "r", c.type}.IAMText()), c.text) << c.type;
  }
}

}  // namespace
}  // namespace corvel::sdk::authentication
