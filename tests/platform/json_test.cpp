// Tests of JSON reading and writing.
#include "platform/json.h"

#include <gtest/gtest.h>

namespace corvel::platform::json {
namespace {

// Tests the JSON value tree: how Write escapes strings, indents and prints numbers; how Parse
// keeps number text, member order and duplicate keys, and which error texts it gives; how Find and
// Set treat keys; and how the ToInt, ToUint and ToFloat conversions check their input. Most tests
// build a Value with MustParse or the Value factories and compare Write's text against an expected
// string, so a change to the writer's format shows up across many tests at once. MustParse records
// a failure without stopping the test and returns a default Value, which writes as null, so later
// checks still run.
Value MustParse(std::string_view text) {
  auto r = Parse(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().message);
  return r.ok() ? *r : Value();
}

TEST(JsonWrite, StringEscaping) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"a<b>c&d", R"("a\u003cb\u003ec\u0026d")"},
      {"quote\" back\\", R"("quote\" back\\")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\b\f\x01\x1f", 4), R"("\u0008\u000c\u0001\u001f")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"bad\xff\xfe", R"("bad\ufffd\ufffd")"},
      {"trunc\xe2\x82", R"("trunc\ufffd\ufffd")"},
      {"overlong\xc0\xaf", R"("overlong\ufffd\ufffd")"},
      {"surrogate\xed\xa0\x80", R"("surrogate\ufffd\ufffd\ufffd")"},
      {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80\""},
      {"/slash", R"("/slash")"},
      {"\x7f", "\"\x7f\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(Value::String(c.in)), c.want) << c.in;
}

// Plain bytes are found many at a time: each byte that needs an escape, at
// any place of a long text, is escaped where it stands, and the bytes around
// it go out as they are.
TEST(JsonWrite, EachEscapeAtEachPlaceOfALongText) {
  // Each pair holds a raw byte sequence and the text it should write as. Valid multibyte UTF-8,
  // DEL and space are written as they are.
  const std::pair<std::string, std::string> kinds[] = {
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {"<", R"(\u003c)"},
      {">", R"(\u003e)"},
      {"&", R"(\u0026)"},
      {"\x1f", R"(\u001f)"},
      {"\n", R"(\n)"},
      {std::string(1, '\0'), R"(\u0000)"},
      {"\x7f", "\x7f"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\x80", R"(\ufffd)"},
      {"\xe2\x80\xa8", R"(\u2028)"},
      {" ", " "},
  };
  // Lengths just under, at and over 16, plus 40, with every insertion place from 0 to length. This
  // puts each special byte first, last and at every middle position of the plain run.
  for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{40}}) {
    for (size_t at = 0; at <= length; ++at) {
      for (const auto& [raw, escaped] : kinds) {
        std::string text(length, 'a'), want(length, 'a');
        text.insert(at, raw);
        want.insert(at, escaped);
        // out starts non-empty, so the check also shows that AppendQuoted adds after existing text
        // rather than replacing it.
        std::string out = "x";
        AppendQuoted(out, text);
        EXPECT_EQ(out, "x\"" + want + "\"") << "at " << at << " of " << length;
      }
    }
  }
}

// Members are written in the order they were added, not sorted, and keys are escaped the same way
// as string values.
TEST(JsonWrite, KeysInMemberOrderAndEscaped) {
  Value v = Value::Object();
  v.Add("zeta", Value::Int(1));
  v.Add("alpha", Value::Bool(false));
  v.Add("a&b", Value());
  EXPECT_EQ(Write(v), R"({"zeta":1,"alpha":false,"a\u0026b":null})");
}

// Indent 0 gives the compact form. Empty {} and [] stay on one line even when indented, while [[]]
// puts the inner empty array on a line of its own.
TEST(JsonWrite, IndentForms) {
  Value v = MustParse(R"({"a":1,"b":[1,{"c":"x"}],"e":{},"f":[],"g":[[]]})");
  EXPECT_EQ(Write(v, 0), R"({"a":1,"b":[1,{"c":"x"}],"e":{},"f":[],"g":[[]]})");
  EXPECT_EQ(Write(v, 2),
            "{\n"
            "  \"a\": 1,\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"c\": \"x\"\n"
            "    }\n"
            "  ],\n"
            "  \"e\": {},\n"
            "  \"f\": [],\n"
            "  \"g\": [\n"
            "    []\n"
            "  ]\n"
            "}");
  EXPECT_EQ(Write(MustParse(R"([{"k":true}])"), 4),
            "[\n"
            "    {\n"
            "        \"k\": true\n"
            "    }\n"
            "]");
  // An indent has no effect on a scalar or on an empty container.
  EXPECT_EQ(Write(Value::Object(), 4), "{}");
  EXPECT_EQ(Write(Value::String("x"), 4), "\"x\"");
}

// The writer once called itself for each level: a value as deep as the reader
// takes overran the stack of a sanitizer build.
TEST(JsonWrite, AValueAsDeepAsTheReaderTakesIsWritten) {
  // 9998 brackets plus the object and its inner array make the 10,000 levels.
  for (int depth : {3, 9998}) {  // 10,000 levels in all: the deepest the reader takes
    const std::string text = std::string(depth, '[') + R"({"k":[]})" + std::string(depth, ']');
    auto read = Parse(text);
    ASSERT_TRUE(read.ok());
    const Value& v = *read;  // a copy would take the stack back
    EXPECT_EQ(Write(v), text);
    if (depth > 3) continue;  // the indented form of the deep one is some 100 MB
    EXPECT_EQ(Write(v, 2),
              "[\n"
              "  [\n"
              "    [\n"
              "      {\n"
              "        \"k\": []\n"
              "      }\n"
              "    ]\n"
              "  ]\n"
              "]");
  }
}

// A double is written in the shortest text that reads back to it. It is plain decimal up to 1e20
// and takes an exponent from 1e21. Small values are plain down to 0.000001 and use an exponent
// from 1e-7, with no plus sign and no leading zero on a negative exponent.
TEST(JsonWrite, Numbers) {
  struct Case {
    Value v;
    std::string want;
  } cases[] = {
      {Value::Int(INT64_MIN), "-9223372036854775808"},
      {Value::Int(INT64_MAX), "9223372036854775807"},
      {Value::Uint(UINT64_MAX), "18446744073709551615"},
      {Value::Float(0.1), "0.1"},
      {Value::Float(1.0), "1"},
      {Value::Float(-2.5), "-2.5"},
      {Value::Float(0), "0"},
      {Value::Float(1e20), "100000000000000000000"},
      {Value::Float(1e21), "1e+21"},
      {Value::Float(1.5e300), "1.5e+300"},
      {Value::Float(0.000001), "0.000001"},
      {Value::Float(1e-7), "1e-7"},
      {Value::Float(1.25e-10), "1.25e-10"},
      {Value::Float(123456789.125), "123456789.125"},
      {Value::Float(0.30000000000000004), "0.30000000000000004"},
      {Value::Number("1.50"), "1.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(c.v), c.want);
  // Infinity has no JSON form, so Float gives null for it.
  EXPECT_TRUE(Value::Float(std::numeric_limits<double>::infinity()).is_null());
}

// The source text of a number is kept byte for byte: trailing zeros, "E+05", "-0.0" and integers
// beyond 64 bits all come back unchanged.
TEST(JsonParse, NumberTextKeptExactly) {
  for (const char* text :
       {"1.50", "0", "-0", "-12", "1e5", "1E+05", "-0.0", "12345678901234567890123", "0.10",
        "18446744073709551615", "-9223372036854775808"}) {
    Value v = MustParse(std::string("[") + text + "]");
    ASSERT_EQ(v.items().size(), 1u);
    EXPECT_EQ(v.items()[0].number_text(), text);
    EXPECT_EQ(Write(v), std::string("[") + text + "]");
  }
}

TEST(JsonParse, NegativeZeroKeepsItsSign) {
  EXPECT_EQ(Write(MustParse("-0")), "-0");
  EXPECT_EQ(Write(MustParse(" -0 ")), "-0");
  EXPECT_EQ(Write(MustParse(R"({"a":-0,"b":0,"c":[0,-0]})")), R"({"a":-0,"b":0,"c":[0,-0]})");
}

// Both "b" members survive, giving 3 members, and Write reproduces the text exactly.
TEST(JsonParse, RoundTripKeepsOrderAndDuplicates) {
  const std::string text = R"({"b":1,"a":{"y":[true,null,"s"],"x":2},"b":3})";
  Value v = MustParse(text);
  EXPECT_EQ(Write(v), text);
  EXPECT_EQ(v.members().size(), 3u);
}

// Offsets count from 0, so the 'x' in "{} x" is at offset 3. A prefix that is cut short, such as
// "nul", reports end of input rather than a bad character.
TEST(JsonParse, Errors) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {"   ", "unexpected end of JSON input"},
      {R"({"a":)", "unexpected end of JSON input"},
      {R"({"a" 1})", "invalid character '1' at offset 5"},
      {"[1,]", "invalid character ']' at offset 3"},
      {"nul", "unexpected end of JSON input"},
      {"01", "invalid character '1' at offset 1"},
      {"{} x", "invalid character 'x' at offset 3"},
  };
  for (const auto& c : cases) {
    auto r = Parse(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message, c.want) << c.text;
    EXPECT_EQ(r.error().kind, kSyntaxError);
  }
}

// With allow_trailing the parse stops after the first value and drops the rest, even when the rest
// is a second valid value.
TEST(JsonParse, TrailingTextAllowedOnlyWhenAsked) {
  EXPECT_FALSE(Parse(R"({"a":1} trailing)").ok());
  auto r = Parse(R"({"a":1} trailing)", {.allow_trailing = true});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Write(*r), R"({"a":1})");
  auto r2 = Parse("[1]\n[2]", {.allow_trailing = true});
  ASSERT_TRUE(r2.ok());
  EXPECT_EQ(Write(*r2), "[1]");
}

// Each invalid byte becomes U+FFFD, encoded as EF BF BD.
TEST(JsonParse, InvalidUtf8InStringsBecomesReplacement) {
  Value v = MustParse(
      "\"a\xff"
      "b\"");
  EXPECT_EQ(v.as_string(),
            "a\xef\xbf\xbd"
            "b");
}

TEST(JsonParse, EscapesDecoded) {
  Value v = MustParse(R"("\u003c\u00e9\n\ud83d\ude00\/")");
  EXPECT_EQ(v.as_string(), "<\xc3\xa9\n\xf0\x9f\x98\x80/");
}

TEST(JsonParse, LoneSurrogateEscapesReadAsReplacement) {
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    std::string text, want;
  } cases[] = {
      {R"("a\ud800b")", "a" + fffd + "b"},
      {R"("a\udc00b")", "a" + fffd + "b"},
      {R"("\ud800\u0041")", fffd + "A"},
      {R"("\uDBFF")", fffd},
      {R"("\ud800\ud83d\ude00")", fffd + "\xf0\x9f\x98\x80"},
      {R"("\ude00\ud83d")", fffd + fffd},
      {R"("\\ud800")", "\\ud800"},  // an escaped backslash, then plain text
  };
  for (const auto& c : cases) {
    Value v = MustParse(c.text);
    EXPECT_EQ(v.as_string(), c.want) << c.text;
  }
  // Keys and nested values alike; the text around them is read as before.
  Value o = MustParse(R"({"k\udc00":["x\ud800",1.50]})");
  EXPECT_EQ(Write(o), "{\"k" + fffd + "\":[\"x" + fffd + "\",1.50]}");
  // A broken escape still fails, at the same offset.
  auto r = Parse(R"(["\ud800", "\uzz"])");
  auto same = Parse(R"(["\u0041", "\uzz"])");
  ASSERT_FALSE(r.ok());
  ASSERT_FALSE(same.ok());
  EXPECT_EQ(r.error().kind, kSyntaxError);
  EXPECT_EQ(r.error().message, same.error().message);
}

// 20,000 unclosed brackets hit the depth limit before end of input, so the depth error is the one
// reported.
TEST(JsonParse, DeepNestingIsAnErrorNotACrash) {
  std::string deep(20000, '[');
  auto r = Parse(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "exceeded max depth");
}

TEST(JsonFind, ExactThenCaseInsensitiveLastWins) {
  Value v = MustParse(R"({"Name":1,"name":2,"NAME":3,"id":4,"ID":5,"Id":6,"x":7,"x":8})");
  struct Case {
    std::string key;
    std::string want;  // number text, "" for none
  } cases[] = {
      {"name", "2"},                               // exact beats a later case-insensitive match
      {"Name", "1"}, {"nAmE", "3"},                // no exact: last case-insensitive match
      {"iD", "6"},   {"id", "4"},     {"x", "8"},  // duplicate: last wins
      {"X", "8"},    {"missing", ""},
  };
  // Find prefers an exact match, taking the last of exact duplicates ("x" gives 8). Without an
  // exact match it takes the last case-insensitive one: "nAmE" gives NAME's 3 and "iD" gives Id's
  // 6.
  for (const auto& c : cases) {
    const Value* f = v.Find(c.key);
    if (c.want.empty()) {
      EXPECT_EQ(f, nullptr) << c.key;
    } else {
      ASSERT_NE(f, nullptr) << c.key;
      EXPECT_EQ(f->number_text(), c.want) << c.key;
    }
  }
}

// Set matches keys case-sensitively. "A" is appended, and "a" is replaced in its original place.
TEST(JsonValue, SetReplacesExactKeyElseAppends) {
  Value v = Value::Object();
  v.Add("a", Value::Int(1));
  v.Set("A", Value::Int(2));
  v.Set("a", Value::Int(3));
  EXPECT_EQ(Write(v), R"({"a":3,"A":2})");
}

// Only integer text converts: "1.0" and "1e2" fail even though their values are whole. bits sets
// the signed range, so 8 bits allows -128 to 127.
TEST(JsonToInt, StrictAndRangeChecked) {
  struct Case {
    std::string text;
    int bits;
    bool ok;
    int64_t want;
  } cases[] = {
      {"0", 64, true, 0},
      {"-9223372036854775808", 64, true, INT64_MIN},
      {"9223372036854775807", 64, true, INT64_MAX},
      {"9223372036854775808", 64, false, 0},
      {"1.0", 64, false, 0},
      {"1.5", 64, false, 0},
      {"1e2", 64, false, 0},
      {"1E2", 64, false, 0},
      {"127", 8, true, 127},
      {"128", 8, false, 0},
      {"-128", 8, true, -128},
      {"-129", 8, false, 0},
      {"2147483647", 32, true, 2147483647},
      {"2147483648", 32, false, 0},
      {"-2147483648", 32, true, -2147483648LL},
  };
  for (const auto& c : cases) {
    auto r = ToInt(Value::Number(c.text), c.bits);
    EXPECT_EQ(r.ok(), c.ok) << c.text << " in " << c.bits;
    // The value is compared only when both sides agree on success, so a wrong ok is reported once,
    // by the check above.
    if (c.ok && r.ok()) {
      EXPECT_EQ(*r, c.want);
    }
    if (!c.ok && !r.ok()) {
      EXPECT_EQ(r.error().kind, kTypeError);
    }
  }
  auto s = ToInt(Value::String("1"));
  ASSERT_FALSE(s.ok());
  // The message names the target type from bits, int64 by default and int32 when bits is 32, and
  // quotes the number text.
  EXPECT_EQ(s.error().message, "json: cannot unmarshal string into Go value of type int64");
  auto f = ToInt(Value::Number("1.5"), 32);
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error().message, "json: cannot unmarshal number 1.5 into Go value of type int32");
}

// "-0" fails even though its value is zero, so the sign alone rules it out. Exponent and decimal
// forms fail as they do for ToInt.
TEST(JsonToUint, StrictAndRangeChecked) {
  struct Case {
    std::string text;
    int bits;
    bool ok;
    uint64_t want;
  } cases[] = {
      {"18446744073709551615", 64, true, UINT64_MAX},
      {"18446744073709551616", 64, false, 0},
      {"-1", 64, false, 0},
      {"-0", 64, false, 0},
      {"255", 8, true, 255},
      {"256", 8, false, 0},
      {"4294967295", 32, true, 4294967295u},
      {"4294967296", 32, false, 0},
      {"2.0", 64, false, 0},
      {"2e0", 64, false, 0},
  };
  for (const auto& c : cases) {
    auto r = ToUint(Value::Number(c.text), c.bits);
    EXPECT_EQ(r.ok(), c.ok) << c.text << " in " << c.bits;
    if (c.ok && r.ok()) {
      EXPECT_EQ(*r, c.want);
    }
  }
  EXPECT_FALSE(ToUint(Value::Bool(true)).ok());
}

// ToFloat accepts decimal and exponent forms, but fails on a number beyond the range of a double
// and on any non-number.
TEST(JsonToFloat, ReadsAnyNumberRejectsOthers) {
  EXPECT_DOUBLE_EQ(*ToFloat(Value::Number("1.5e2")), 150.0);
  EXPECT_DOUBLE_EQ(*ToFloat(Value::Number("-3")), -3.0);
  EXPECT_FALSE(ToFloat(Value::Number("1e400")).ok());
  EXPECT_FALSE(ToFloat(Value::String("1")).ok());
}

}  // namespace
}  // namespace corvel::platform::json
