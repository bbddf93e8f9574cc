// Tests of Base64 and JSON web token reading.
#include "platform/base64.h"

#include <gtest/gtest.h>

#include "platform/jwt.h"

namespace corvel::platform {
namespace {

TEST(Base64, EncodeBothAlphabets) {
  struct Case {
    std::string in, std, url;
  } cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foob", "Zm9vYg==", "Zm9vYg"},
      {"\xfb\xff\xfe", "+//+", "-__-"},
      {std::string("\0\0", 2), "AAA=", "AAA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.in), c.std);
    EXPECT_EQ(Base64UrlEncode(c.in), c.url);
    // ASSERT_TRUE ends the whole test at the first row that fails to decode, so *s is never read
    // from an error result.
    auto s = Base64Decode(c.std);
    ASSERT_TRUE(s.ok()) << c.std;
    EXPECT_EQ(*s, c.in);
    auto u = Base64UrlDecode(c.url);
    ASSERT_TRUE(u.ok()) << c.url;
    EXPECT_EQ(*u, c.in);
  }
}

// Standard decoding needs full padding to a multiple of four and the standard alphabet. The
// message gives the offset of the first bad byte: "Zg" fails at byte 2, where padding should
// start, and "Zg==Zg==" fails at byte 4, because data may not follow padding. Line breaks are
// skipped, so "Zm9v\nYg==" decodes.
TEST(Base64, StandardDecodingIsStrict) {
  struct Case {
    std::string in;
    std::string error;  // "" when it decodes
  } cases[] = {
      {"Zg", "illegal base64 data at input byte 2"},     // padding required
      {"Zg=", "illegal base64 data at input byte 3"},    // padding incomplete
      {"Zg===", "illegal base64 data at input byte 4"},  // too much padding
      {"Zm9v=", "illegal base64 data at input byte 4"},  // padding after a full quantum
      {"Z", "illegal base64 data at input byte 0"},
      {"-_8=", "illegal base64 data at input byte 0"},  // url alphabet
      {"Zm 9v", "illegal base64 data at input byte 2"},
      {"Zg==Zg==", "illegal base64 data at input byte 4"},
      {"Zm9v\nYg==", ""},  // line breaks skipped
  };
  for (const auto& c : cases) {
    auto r = Base64Decode(c.in);
    // An empty expected message marks a row that must decode.
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.in;
    } else {
      ASSERT_FALSE(r.ok()) << c.in;
      EXPECT_EQ(r.error().message, c.error) << c.in;
    }
  }
}

// The URL decoder accepts complete padding ("Zg==") but rejects partial padding, the standard
// alphabet's "+" and "/", and a single character, which cannot make a byte.
TEST(Base64Url, PaddingOptionalButExact) {
  EXPECT_EQ(*Base64UrlDecode("Zg=="), "f");
  EXPECT_FALSE(Base64UrlDecode("Zg=").ok());
  EXPECT_FALSE(Base64UrlDecode("+/8").ok());
  EXPECT_FALSE(Base64UrlDecode("Z").ok());
}

// One token segment is the unpadded URL-safe encoding of a JSON text.
std::string Segment(std::string_view json) { return Base64UrlEncode(json); }

// Only the middle segment becomes claims. The signature text is never checked, and a number keeps
// its source digits through number_text.
TEST(Jwt, DecodesClaimsWithoutSignature) {
  const std::string token =
      Segment(R"({"alg":"HS256","typ":"JWT"})") + "." +
      Segment(R"({"email":"ann@example.com","exp":1700000000,"iat":1690000000})") + ".sig";
  auto claims = jwt::DecodeClaims(token);
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims->Find("email")->as_string(), "ann@example.com");
  EXPECT_EQ(claims->Find("exp")->number_text(), "1700000000");
  // Empty signature segment is fine too.
  EXPECT_TRUE(jwt::DecodeClaims(Segment("{}") + "." + Segment("{}") + ".").ok());
}

// Decode fails with an error kind only for structure: a segment count other than three, or a
// header that is not a base64url JSON object. A bad claims segment still lets Decode succeed, with
// claims_ok false, and DecodeClaims must agree with that flag.
TEST(Jwt, MalformedTokens) {
  const std::string h = Segment(R"({"alg":"none"})");
  const std::string c = Segment(R"({"exp":1})");
  struct Case {
    std::string token;
    int kind;  // of Decode's error; 0 when Decode succeeds
    bool claims_ok;
  } cases[] = {
      {"", jwt::kSegments, false},
      {"abc", jwt::kSegments, false},
      {h + "." + c, jwt::kSegments, false},
      {h + "." + c + ".s.x", jwt::kSegments, false},
      {"!!." + c + ".s", jwt::kMalformed, false},  // header not base64url
      {Segment("not json") + "." + c + ".s", jwt::kMalformed, false},
      {Segment("[1]") + "." + c + ".s", jwt::kMalformed, false},  // header not an object
      {h + ".!!.s", 0, false},                                    // claims fail on their own
      {h + "." + Segment("{") + ".s", 0, false},
      {h + "." + c + ".s", 0, true},
  };
  for (const auto& k : cases) {
    auto t = jwt::Decode(k.token);
    // A row with a nonzero kind expects Decode to fail and skips the claims checks.
    if (k.kind != 0) {
      ASSERT_FALSE(t.ok()) << k.token;
      EXPECT_EQ(t.error().kind, k.kind) << k.token;
      continue;
    }
    ASSERT_TRUE(t.ok()) << k.token;
    EXPECT_EQ(t->claims_ok, k.claims_ok) << k.token;
    EXPECT_EQ(jwt::DecodeClaims(k.token).ok(), k.claims_ok);
  }
  EXPECT_EQ(jwt::Decode("abc").error().message, "token contains an invalid number of segments");
}

}  // namespace
}  // namespace corvel::platform
