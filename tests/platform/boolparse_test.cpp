// Tests of boolean and whole-number reading.
#include "platform/boolparse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvel::platform {
namespace {

// Only these twelve spellings are accepted. Mixed case such as "tRUE", surrounding blanks, other
// digits and other words all fail, and the message names the function and quotes the input.
TEST(ParseBool, ExactlyTheTwelveForms) {
  for (const char* t : {"1", "t", "T", "true", "TRUE", "True"}) {
    auto r = ParseBool(t);
    ASSERT_TRUE(r.ok()) << t;
    EXPECT_TRUE(*r) << t;
  }
  for (const char* f : {"0", "f", "F", "false", "FALSE", "False"}) {
    auto r = ParseBool(f);
    ASSERT_TRUE(r.ok()) << f;
    EXPECT_FALSE(*r) << f;
  }
  for (const char* bad : {"", "yes", "tRUE", "TrUe", " true", "true ", "2", "on", "y"}) {
    auto r = ParseBool(bad);
    ASSERT_FALSE(r.ok()) << bad;
  }
  EXPECT_EQ(ParseBool("yes").error().message,
            R"(strconv.ParseBool: parsing "yes": invalid syntax)");
}

// The bit size sets the allowed range: with 32 bits, "2147483648" is one past the largest value
// and fails, while "-2147483648" is the smallest and passes. A leading "+" is allowed, but blanks,
// a decimal point, a hex prefix or a sign alone are rejected.
TEST(ParseInt, Cases) {
  struct Case {
    std::string text;
    int bits;
    bool ok;
    int64_t want;
  } cases[] = {
      {"30", 64, true, 30},
      {"+7", 64, true, 7},
      {"-9223372036854775808", 64, true, INT64_MIN},
      {"9223372036854775807", 64, true, INT64_MAX},
      {"9223372036854775808", 64, false, 0},
      {"99999999999999999999999", 64, false, 0},
      {"2147483648", 32, false, 0},
      {"-2147483648", 32, true, -2147483648LL},
      {"", 64, false, 0},
      {"-", 64, false, 0},
      {"1.5", 64, false, 0},
      {" 1", 64, false, 0},
      {"0x10", 64, false, 0},
  };
  for (const auto& c : cases) {
    auto r = ParseInt(c.text, c.bits);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    // The value is compared only when the row and the result both report success, so a wrong ok
    // flag is reported once, by the line above.
    if (c.ok && r.ok()) {
      EXPECT_EQ(*r, c.want) << c.text;
    }
  }
  // Atoi tells malformed text ("invalid syntax") apart from well-formed digits that are too large
  // for the range ("value out of range").
  EXPECT_EQ(Atoi("abc").error().message, R"(strconv.Atoi: parsing "abc": invalid syntax)");
  EXPECT_EQ(Atoi("99999999999999999999").error().message,
            R"(strconv.Atoi: parsing "99999999999999999999": value out of range)");
}

// The prefix picks the base: "0x" or "0X" means hex, a leading "0" means octal, and anything else
// is decimal. The sign comes before the prefix, so "-010" is octal 8 negated. "08" fails because 8
// is not an octal digit. "-0x8000000000000000" is exactly INT64_MIN, while the same digits without
// the sign overflow.
TEST(ParseIntPrefixed, TheBaseComesFromThePrefix) {
  struct Case {
    std::string text;
    bool ok;
    int64_t want;
  } cases[] = {
      {"100", true, 100},
      {"0", true, 0},
      {"0x64", true, 100},
      {"0X3e8", true, 1000},
      {"0144", true, 100},
      {"-010", true, -8},
      {"+0x10", true, 16},
      {"0x7fffffffffffffff", true, INT64_MAX},
      {"-0x8000000000000000", true, INT64_MIN},
      {"0x8000000000000000", false, 0},
      {"1000000000000000000000", false, 0},
      {"", false, 0},
      {"0x", false, 0},
      {"fast", false, 0},
      {"08", false, 0},
      {"0xg", false, 0},
      {"1e3", false, 0},
      {" 100", false, 0},
      {"100 ", false, 0},
  };
  for (const auto& c : cases) {
    auto r = ParseIntPrefixed(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (c.ok && r.ok()) {
      EXPECT_EQ(*r, c.want) << c.text;
    }
  }
}

}  // namespace
}  // namespace corvel::platform

namespace corvel::platform {
namespace {

// ParseUint accepts neither sign. Its second argument limits the bit size: with 8 bits, 255 fits
// and 256 does not. 18446744073709551615 is UINT64_MAX, and one more is out of range.
TEST(ParseUint, Cases) {
  EXPECT_EQ(*ParseUint("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ParseUint("18446744073709551616").error().message,
            R"(strconv.ParseUint: parsing "18446744073709551616": value out of range)");
  EXPECT_FALSE(ParseUint("+1").ok());
  EXPECT_FALSE(ParseUint("-1").ok());
  EXPECT_FALSE(ParseUint("").ok());
  EXPECT_FALSE(ParseUint("256", 8).ok());
  EXPECT_EQ(*ParseUint("255", 8), 255u);
}

// Either side of the point may lack digits, and "e" or "E" exponents are read. Underflow such as
// "1e-400" succeeds as 0, while overflow such as "1e400" fails as out of range. Hex text and
// leading blanks fail.
TEST(ParseFloat, Cases) {
  struct Case {
    std::string text;
    bool ok;
    double want;
  } cases[] = {
      {"1", true, 1},      {"-2.5", true, -2.5}, {".5", true, 0.5},   {"5.", true, 5},
      {"1e3", true, 1000}, {"1E-2", true, 0.01}, {"+3", true, 3},     {"1e-400", true, 0},
      {"", false, 0},      {".", false, 0},      {"1e", false, 0},    {"1.2.3", false, 0},
      {" 1", false, 0},    {"0x10", false, 0},   {"1e400", false, 0}, {"abc", false, 0},
  };
  for (const auto& c : cases) {
    auto r = ParseFloat(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (c.ok && r.ok()) {
      EXPECT_DOUBLE_EQ(*r, c.want) << c.text;
    }
  }
  // Infinity and NaN are read from the spellings shown, in more than one letter case.
  EXPECT_TRUE(std::isinf(*ParseFloat("-Inf")));
  EXPECT_TRUE(std::isinf(*ParseFloat("infinity")));
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
  EXPECT_EQ(ParseFloat("x").error().message, R"(strconv.ParseFloat: parsing "x": invalid syntax)");
  EXPECT_EQ(ParseFloat("1e400").error().message,
            R"(strconv.ParseFloat: parsing "1e400": value out of range)");
}

}  // namespace
}  // namespace corvel::platform
