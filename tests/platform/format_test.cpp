// Tests of printf-style formatting and the Print/Println spacing rules.
#include "platform/format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvel::platform {
namespace {

// %v prints values, %T type names and %q quoted, escaped text. Precision on %s counts UTF-8
// characters, not bytes. %.0f rounds on the exact binary value, so 12.5 gives 12 and 13.5 gives
// 14. A "-" flag overrides "0" padding, and %x on a string hex-encodes its bytes. A Custom
// argument supplies separate texts for %v, %T and %+v.
TEST(Sprintf, VerbsTheMessagesUse) {
  const FormatArg payload =
      FormatArg::Custom("&{0xc000 [] map[]}", "*models.Quarnerror", "&{Errors:[] Trace:x}");
  struct Case {
    std::string got, want;
  } cases[] = {
      {Sprintf("%s=%d", "a", 5), "a=5"},
      {Sprintf("%v %v %v %v", "s", -3, true, 2.5), "s -3 true 2.5"},
      {Sprintf("%T %T %T %T %T", "s", 1, 1.5, false, uint8_t{1}), "string int float64 bool uint"},
      {Sprintf("%T", FormatArg(int64_t{1}).WithType("int64")), "int64"},
      {Sprintf("%T", FormatArg::Nil()), "<nil>"},
      {Sprintf("%q", "a\"b\\c\n"), R"("a\"b\\c\n")"},
      {Sprintf("Read %q: %v", "de_DE.all.json", FormatArg::ErrorValue("unexpected EOF")),
       "Read \"de_DE.all.json\": unexpected EOF"},
      {Sprintf("%s(%.8s-.)", "vpc1", "0123456789abcdef"), "vpc1(01234567-.)"},
      {Sprintf("%s(%.8s-.)", "vpc1", "0123"), "vpc1(0123-.)"},
      {Sprintf("%.8s",
               "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82"
               "\xb9\xe3\x83\x88\xe3\x81\xa7\xe3\x81\x99"),
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3"
       "\x83\x88"},  // runes, not bytes
      {Sprintf("%.16s..", "ab:cd"), "ab:cd.."},
      {Sprintf("%.0fms", 12.5), "12ms"},  // ties to even, as the exact value rounds
      {Sprintf("%.0fms", 13.5), "14ms"},
      {Sprintf("%.0fms", 0.49999), "0ms"},
      {Sprintf("%.0f", 1234.7), "1235"},
      {Sprintf("100%%"), "100%"},
      {Sprintf("[GET /vpcs][%d] getVpcsOK  %+v", 200, payload),
       "[GET /vpcs][200] getVpcsOK  &{Errors:[] Trace:x}"},
      {Sprintf("%v", payload), "&{0xc000 [] map[]}"},
      {Sprintf("%T", payload), "*models.Quarnerror"},
      {Sprintf("%+v", 5), "5"},
      {Sprintf("%+d", 5), "+5"},
      {Sprintf("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
      {Sprintf("%0-5d|%-05d|", 42, 42), "42   |42   |"},
      {Sprintf("%08.3f", -3.14159), "-003.142"},
      {Sprintf("%6.2f", 3.14159), "  3.14"},
      {Sprintf("%x %X %o %b", 255, 255, 8, 5), "ff FF 10 101"},
      {Sprintf("%x", "hi"), "6869"},
      {Sprintf("%-4s|%4s", "ab", "ab"), "ab  |  ab"},
      {Sprintf("%c", 65), "A"},
      {Sprintf("%d", INT64_MIN), "-9223372036854775808"},
      {Sprintf("%d", UINT64_MAX), "18446744073709551615"},
      {Sprintf("%t", true), "true"},
      {Sprintf("%e", 1234.5678), "1.234568e+03"},
      {Sprintf("%f", 2.5), "2.500000"},
      {Sprintf("%s", FormatArg::ErrorValue("boom")), "boom"},
      {Sprintf("%v %T", FormatArg::Strings({"a", "b"}), FormatArg::Strings({})), "[a b] []string"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Mistakes never stop formatting. A verb that does not fit the operand prints
// "%!verb(type=value)", a missing operand prints "(MISSING)", leftover operands are listed after
// "%!(EXTRA", and a trailing "%" prints "(NOVERB)".
TEST(Sprintf, MistakesRenderInline) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Sprintf("%d", "x"), "%!d(string=x)"},
      {Sprintf("%s", 5), "%!s(int=5)"},
      {Sprintf("%d %s", 1), "1 %!s(MISSING)"},
      {Sprintf("%v"), "%!v(MISSING)"},
      {Sprintf("x", 1, "a"), "x%!(EXTRA int=1, string=a)"},
      {Sprintf("%z", 1), "%!z(int=1)"},
      {Sprintf("end%"), "end%!(NOVERB)"},
      {Sprintf("%s", FormatArg::Nil()), "%!s(<nil>)"},
      {Sprintf("%d", 1.5), "%!d(float64=1.5)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Sprintf, TextIsNeverReinterpreted) {
  // An operand holding verbs comes out as it is.
  EXPECT_EQ(Sprintf("%s", "50%d %s"), "50%d %s");
  // Sprint never reads its operands as format strings.
  EXPECT_EQ(Sprint("50%d"), "50%d");
}

// Floats use the shortest digits that read back exactly. Exponent form begins at 1e6 upward and at
// 1e-5 downward, so 123456 and 0.0001 stay plain. Infinities carry an explicit sign.
TEST(FormatFloat, DefaultForm) {
  struct Case {
    double d;
    std::string want;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {123456, "123456"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-1.5e-7, "-1.5e-07"},
      {1e21, "1e+21"},
      {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloatDefault(c.d), c.want) << c.d;
    EXPECT_EQ(Sprint(c.d), c.want) << c.d;
  }
  EXPECT_EQ(Sprint(std::nan("")), "NaN");
  EXPECT_EQ(Sprint(-INFINITY), "-Inf");
  EXPECT_EQ(Sprint(INFINITY), "+Inf");
  EXPECT_EQ(Sprint(0.1f), "0.1");  // float32 keeps its own shortest digits
}

// Sprint puts a blank between two adjacent operands only when neither one is a string; error
// values count as non-strings.
TEST(Sprint, BlankOnlyBetweenNonTextOperands) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Sprint("a", "b"), "ab"},
      {Sprint(1, 2), "1 2"},
      {Sprint("a", 1, 2, "b"), "a1 2b"},
      {Sprint(true, "x", false), "truexfalse"},
      {Sprint(FormatArg::ErrorValue("e1"), FormatArg::ErrorValue("e2")), "e1 e2"},
      {Sprint(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Sprintln always puts a blank between operands, so text already ending in a blank gets two, and
// it ends with one line feed.
TEST(Sprintln, AlwaysBlanksAndOneLineFeed) {
  EXPECT_EQ(Sprintln("Failing with error: ", "boom"), "Failing with error:  boom\n");
  EXPECT_EQ(Sprintln("a", 1, "b"), "a 1 b\n");
  EXPECT_EQ(Sprintln(), "\n");
  EXPECT_EQ(Sprintln("Hit Quarn Error"), "Hit Quarn Error\n");
}

TEST(Quote, EscapesLikeTheQVerb) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"plain", "\"plain\""},
      {"tab\there", R"("tab\there")"},
      {std::string("\x00\x07\x1b\x7f", 4), R"("\x00\a\x1b\x7f")"},
      {"bad\xff", R"("bad\xff")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xe2\x80\x8b", R"("\u200b")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
      {"'", "\"'\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Quote(c.in), c.want) << c.in;
}

// Only ASCII A to Z change; the bytes of multibyte UTF-8 sequences pass through unchanged.
TEST(ToLower, OnlyAsciiLettersChange) {
  EXPECT_EQ(ToLower("PuBLIC-1_Z"), "public-1_z");
  EXPECT_EQ(ToLower(""), "");
  EXPECT_EQ(ToLower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // "ÉTÉ": É stays as it is
}

}  // namespace
}  // namespace corvel::platform
