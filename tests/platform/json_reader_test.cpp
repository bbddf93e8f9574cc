// The pull reader and the tree parser built on it, against a second JSON
// reader (nlohmann's): the same texts accepted, the same values read, the
// same error texts; read as given, the same texts accepted and their offsets.
#include "platform/json_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/json_oracle.h"
#include "support/one_byte_away.h"

namespace corvel::platform::json {
namespace {

// Texts on every edge of the grammar, valid and not.
const std::vector<std::string>& Edges() {
  static const std::vector<std::string> texts = {
      "",
      " ",
      "null",
      "true",
      "false",
      "nul",
      "tru",
      "truex",
      "nullnull",
      "0",
      "-0",
      "01",
      "-",
      "-01",
      "1.",
      "1.5",
      ".5",
      "1e",
      "1e+",
      "1E-5",
      "1e05",
      "-1.25e+300",
      "1.5e",
      "18446744073709551616",
      "-9223372036854775809",
      "123456789012345678901234567890.5",
      "\"\"",
      "\"a\"",
      "\"a",
      "\"\\\"",
      "\"\\u00e9\\n\\t\\/\\b\\f\\r\\\\\"",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\u12g4\"",
      "\"\\ud83d\\ude00\"",
      "\"\\ud83d\"",
      "\"\\ude00\"",
      "\"\\ud83dx\"",
      R"("\ud800\ud83d\ude00")",
      R"("\ude00\ud83d")",
      R"("\ud800\uzz")",
      R"("\uDBFF\uDC0")",
      R"({"k\udc00":["x\ud800",1.50]})",
      "\"\\ud83d\\u0041\"",
      "\"\\u0000\"",
      "\"tab\there\"",
      "\"nl\nhere\"",
      "\"a\xff\"",
      "\"\xed\xa0\x80\"",
      "\xff",
      "[\xff]",
      "\"\xc3\xa9\"",
      "\xef\xbb\xbf{}",
      "\xef\xbb{}",
      " \xef\xbb\xbf{}",
      "[]",
      "[ ]",
      "[1,]",
      "[,1]",
      "[1 2]",
      "[1,,2]",
      "[",
      "]",
      "[[[]]]",
      "[1,[2,[3]],{\"a\":[]}]",
      "{}",
      "{ }",
      "{\"a\"}",
      "{\"a\":}",
      "{\"a\":1,}",
      "{,}",
      "{\"a\" :1 , \"b\":2}",
      "{\"a\":1 \"b\":2}",
      "{1:2}",
      "{\"a\":1}}",
      "{\"a\":1} x",
      "{\"a\":1}\n",
      "{\"a\":1}[2]",
      "[1]\n[2]",
      "{\"a\\u0062\":1,\"a\":{\"b\":null}}",
      "{\"a\":1,\"a\":2,\"A\":3}",
      "[true,false,null,\"s\",-0.0,1E+05]",
      "\t\r\n[\t1\r]\n",
      "[1true]",
      "[\"a\"\"b\"]",
      "{\"a\":[1,2}",
      "{\"a\":{\"b\":1]}",
      "[0x10]",
      "[+1]",
      "[NaN]",
      "[1e-999]",
      "[0." + std::string(400, '9') + "]",
      std::string("[\"a\0b\"]", 7),
      std::string("[1,\0]", 5),
      std::string("1\0", 2),
      std::string("[1] \0 x", 7),
  };
  return texts;
}

// `text` read as given (ParseOptions::keep_invalid_utf8): the same texts are
// JSON, the same values read but for the invalid bytes, which stay
// themselves, and where there are none the same errors.
void ExpectAsGivenLike(const std::string& text, ParseOptions options, const Result<Value>& oracle) {
  ParseOptions as_given = options;
  as_given.keep_invalid_utf8 = true;
  Reader in(text, as_given);
  const Value read = in.ReadValue();
  const Status done = in.Finish();
  Reader skipping(text, as_given);
  skipping.Skip();
  const Status skipped = skipping.Finish();
  ASSERT_EQ(done.ok(), oracle.ok()) << "read as given: " << text;
  ASSERT_EQ(skipped.ok(), oracle.ok()) << "passed over as given: " << text;
  const bool valid = utf8::Valid(text);
  if (!oracle.ok()) {
    if (valid) {
      EXPECT_EQ(done.error().message, oracle.error().message) << text;
      EXPECT_EQ(skipped.error().message, oracle.error().message) << text;
    }
    return;
  }
  if (valid) {
    EXPECT_EQ(Write(read), Write(*oracle)) << text;
    return;
  }
  // Write gives an invalid byte as the escape of U+FFFD, which reads as the
  // character the oracle holds. Read whole, the text holds its invalid bytes
  // in its strings.
  if (!options.allow_trailing) {
    EXPECT_NE(Write(read), Write(*oracle)) << "invalid bytes replaced: " << text;
  }
  EXPECT_EQ(Write(Parse(Write(read)).value()), Write(*oracle)) << text;
}

// Each text as the oracle reads it, as Parse reads it, as the reader reads
// it whole, as the reader passes over it, and read as given.
void ExpectSameAsOracle(const std::string& text, ParseOptions options) {
  auto oracle = test::OracleParse(text, options);
  ASSERT_TRUE(oracle.ok() || oracle.error().kind != test::kOracleNumberOverflow)
      << "a number beyond a double belongs in the table of such numbers: " << text;
  auto tree = Parse(text, options);
  Reader in(text, options);
  Value read = in.ReadValue();
  Status done = in.Finish();
  Reader skipping(text, options);
  skipping.Skip();
  Status skipped = skipping.Finish();
  ASSERT_EQ(tree.ok(), oracle.ok())
      << "text: " << text << (oracle.ok() ? "" : "; oracle: " + oracle.error().message);
  ASSERT_EQ(done.ok(), oracle.ok()) << "text: " << text;
  ASSERT_EQ(skipped.ok(), oracle.ok()) << "text: " << text;
  if (oracle.ok()) {
    // Trees are compared by their text: one 10,000 levels deep compared
    // member by member takes more stack than a sanitizer build allows.
    EXPECT_EQ(Write(*tree), Write(*oracle)) << text;
    EXPECT_EQ(Write(read), Write(*oracle)) << text;
  } else {
    for (const Status& error : {Status(tree.error()), done, skipped}) {
      EXPECT_EQ(error.error().message, oracle.error().message) << text;
      EXPECT_EQ(error.error().kind, kSyntaxError) << text;
    }
  }
  ExpectAsGivenLike(text, options, oracle);
}

TEST(JsonReader, AcceptsAndReadsWhatTheOracleDoes) {
  for (bool trailing : {false, true}) {
    for (const std::string& text : Edges()) {
      SCOPED_TRACE(trailing ? "trailing allowed" : "strict");
      ExpectSameAsOracle(text, {.allow_trailing = trailing});
    }
  }
}

// A number beyond the range of a double is JSON: read, kept as written and
// written back the same, where a reader that holds numbers as doubles (the
// oracle) gives up on the whole text.
TEST(JsonReader, ANumberBeyondADoubleIsJsonKeptAsWritten) {
  const std::string nines(400, '9');
  const std::string texts[] = {
      "1e400",
      "-1e999",
      "1E+309",
      "[1e999,2]",
      "[-1e999]",
      "[" + nines + "]",
      "[-" + nines + ".5]",
      "[0.5e99999999999999999999]",
      R"({"memory":1e400,"name":"x","list":[1,-1e999,{"n":1e400}]})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto oracle = test::OracleParse(text);
    ASSERT_FALSE(oracle.ok());
    EXPECT_EQ(oracle.error().kind, test::kOracleNumberOverflow);
    auto tree = Parse(text);
    ASSERT_TRUE(tree.ok()) << tree.error().message;
    EXPECT_EQ(Write(*tree), text);
    Reader in(text);
    EXPECT_EQ(in.ReadValue(), *tree);
    EXPECT_TRUE(in.Finish().ok());
    Reader skipping(text);
    skipping.Skip();
    EXPECT_TRUE(skipping.Finish().ok());
  }
  Reader one("[1e400]");
  ASSERT_TRUE(one.BeginArray());
  ASSERT_TRUE(one.NextItem());
  EXPECT_EQ(one.ReadNumber(), "1e400");
  EXPECT_FALSE(one.NextItem());
  EXPECT_TRUE(one.Finish().ok());
}

// Every text one byte away from a realistic page, read each way.
TEST(JsonReader, MutatedPagesAgreeWithTheOracle) {
  const std::string page =
      R"({"first":{"href":"https://h/v1/vpcs?limit=50"},"limit":50,"vpcs":[)"
      R"({"created_at":"2020-01-02T03:04:05.123Z","crn":"crn:v1:x","id":"r006-1",)"
      R"("is_default":true,"name":"n\u00e9\"x","tags":["a","b"],"n":-1.5e3},)"
      R"({"id":"r006-2","resource_group":{"id":"g"},"tags":[],"x":null}],)"
      R"("next":{"href":"https://h/v1/vpcs?start=2"},"total_count":2})";
  static const char kBytes[] = "{}[]:,\" \\/-+.eE0129aful\x01\x80\xff";
  const std::string alphabet(kBytes, sizeof kBytes - 1);
  std::mt19937 random(21);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = test::OneByteAway(page, alphabet, random);
    ExpectSameAsOracle(text, {.allow_trailing = (i % 2) == 1});
  }
}

// Strings are scanned many bytes at a time: a quote, a backslash or a
// control byte at any place of a long string is found where it stands, and
// the bytes around it (0x20, DEL, bytes above 0x7F) are plain content.
TEST(JsonReader, EachByteOfALongStringAtEachPlace) {
  const std::string kinds[] = {
      "\"",   "\\n",      "\\u00e9", std::string(1, '\x1f'), std::string(1, '\0'), "\n",
      "\x7f", "\xc3\xa9", " "};
  for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{40}}) {
    for (size_t at = 0; at <= length; ++at) {
      for (const std::string& kind : kinds) {
        std::string content(length, 'a');
        content.insert(at, kind);
        ExpectSameAsOracle("[\"" + content + "\",\"" + content + "x\"]", {});
      }
    }
  }
}

TEST(JsonReader, NestingBeyondTheBoundIsAnError) {
  for (size_t depth : {size_t{10000}, size_t{10001}}) {
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    ExpectSameAsOracle(text, {});
  }
}

// Every member as "key=text", "key#number", "key[items]" or "key?".
template <class R>
std::vector<std::string> Steps(R& in) {
  std::vector<std::string> seen;
  EXPECT_EQ(in.Peek(), Token::kObject);
  EXPECT_TRUE(in.BeginObject());
  while (auto key = in.NextKey()) {
    const std::string name(key.text);
    switch (in.Peek()) {
      case Token::kString: {
        std::string_view value = in.ReadString();
        seen.push_back(name + "=" + std::string(value));
        break;
      }
      case Token::kNumber:
        seen.push_back(name + "#" + std::string(in.ReadNumber()));
        break;
      case Token::kArray: {
        EXPECT_TRUE(in.BeginArray());
        int items = 0;
        while (in.NextItem()) {
          ++items;
          in.Skip();
        }
        seen.push_back(name + "[" + std::to_string(items) + "]");
        break;
      }
      default:
        in.Skip();
        seen.push_back(name + "?");
    }
  }
  EXPECT_TRUE(in.Finish().ok());
  return seen;
}

// Step by step, over the text and over its tree alike: views of unescaped
// text, decoded escapes, keys kept apart from the string read after them,
// and a stop at the first error.
TEST(JsonReader, StepByStep) {
  const std::string text =
      R"( {"plain":"text","esc\u0061ped":"a\tb","n":-0,"list":[true,null,{}],"x":false} )";
  const std::vector<std::string> want = {"plain=text", "escaped=a\tb", "n#-0", "list[3]", "x?"};
  Reader in(text);
  EXPECT_EQ(Steps(in), want);
  const Value tree = Parse(text).value();
  TreeReader walk(tree);
  EXPECT_EQ(Steps(walk), want);

  Reader bad(R"({"a":[1,2,}, "b":2})");
  ASSERT_TRUE(bad.BeginObject());
  ASSERT_TRUE(bad.NextKey());
  bad.Skip();
  EXPECT_TRUE(bad.failed());
  EXPECT_FALSE(bad.NextKey());
  EXPECT_EQ(bad.Peek(), Reader::Token::kError);
  Status done = bad.Finish();
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().message, "invalid character '}' at offset 10");

  // A step that does not fit the value it meets, on valid text and on text
  // with a syntax error further on.
  for (const auto& [misread, want] :
       {std::pair<std::string, std::string>{R"({"a":1})",
                                            "the JSON text was not read as it is written"},
        {R"({"a":1,"b":[})", "invalid character '}' at offset 12"}}) {
    Reader wrong(misread);
    ASSERT_TRUE(wrong.BeginObject());
    ASSERT_TRUE(wrong.NextKey());
    EXPECT_EQ(wrong.ReadString(), "");
    EXPECT_TRUE(wrong.failed());
    Status finished = wrong.Finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.error().message, want) << misread;
  }
}

// Every key and value of `text` as it stands there, by the offsets the
// reader gives, in the order each ends: "key <source> <decoded>", "string
// <source> <decoded>", and "value <source>" for the others.
std::vector<std::string> Parts(std::string_view text, ParseOptions options) {
  Reader in(text, options);
  std::vector<std::string> parts;
  std::vector<std::pair<bool, size_t>> open;  // an object or not, and where it began
  const auto source = [&](size_t from) {
    return std::string(text.substr(from, in.Offset() - from));
  };
  do {
    const Token token = in.Peek();
    const size_t from = in.Offset();
    switch (token) {
      case Token::kString: {
        const std::string decoded(in.ReadString());
        parts.push_back("string " + source(from) + " " + decoded);
        break;
      }
      case Token::kNumber:
      case Token::kBool:
      case Token::kNull:
        in.Skip();
        parts.push_back("value " + source(from));
        break;
      case Token::kArray:
        in.BeginArray();
        open.emplace_back(false, from);
        break;
      case Token::kObject:
        in.BeginObject();
        open.emplace_back(true, from);
        break;
      case Token::kError:
        ADD_FAILURE() << "no value at " << from << " of " << text;
        return parts;
    }
    while (!open.empty()) {
      if (!open.back().first) {
        if (in.NextItem()) break;
      } else if (const Key key = in.NextKey()) {
        parts.push_back("key " + std::string(text.substr(key.begin, key.end - key.begin)) + " " +
                        std::string(key.text));
        break;
      }
      parts.push_back("value " + source(open.back().second));
      open.pop_back();
    }
  } while (!open.empty());
  EXPECT_TRUE(in.Finish().ok()) << text;
  return parts;
}

// Read as given, each key and value stands in the text where the reader
// says, a byte-order mark counted, and a string holds its invalid bytes as
// they are; read the usual way, they are U+FFFD.
TEST(JsonReader, ReadAsGivenOffsetsAreOfTheTextAndInvalidBytesStay) {
  const std::string object =
      "{\"k\\u0061\xff\" :\t[1, \"v\xfe\\n\"] ,\"n\":-1.5e3,\"s\":\"\xc3\",\"t\":true, "
      "\"e\":\"\\ud83d\\ude00\" , \"z\" : null}";
  const std::string text = "\xEF\xBB\xBF " + object + "\n";
  const std::vector<std::string> want = {
      "key \"k\\u0061\xff\" ka\xff",
      "value 1",
      "string \"v\xfe\\n\" v\xfe\n",
      "value [1, \"v\xfe\\n\"]",
      "key \"n\" n",
      "value -1.5e3",
      "key \"s\" s",
      "string \"\xc3\" \xc3",
      "key \"t\" t",
      "value true",
      "key \"e\" e",
      "string \"\\ud83d\\ude00\" \xf0\x9f\x98\x80",
      "key \"z\" z",
      "value null",
      "value " + object,
  };
  EXPECT_EQ(Parts(text, {.keep_invalid_utf8 = true}), want);

  Reader usual(text);
  ASSERT_TRUE(usual.BeginObject());
  EXPECT_EQ(usual.NextKey().text, "ka\xEF\xBF\xBD");
  ASSERT_TRUE(usual.BeginArray());
  ASSERT_TRUE(usual.NextItem());
  usual.Skip();
  ASSERT_TRUE(usual.NextItem());
  EXPECT_EQ(usual.ReadString(), "v\xEF\xBF\xBD\n");

  // An error's offset is of the text as it is read.
  for (const bool as_given : {false, true}) {
    Reader wrong("[\"\xff\" x]", {.keep_invalid_utf8 = as_given});
    wrong.Skip();
    const Status done = wrong.Finish();
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().message,
              std::string("invalid character 'x' at offset ") + (as_given ? "5" : "7"));
  }
}

// AppendString adds each string's decoded text, escapes or none, after what
// the text already holds; where the reader fails, nothing.
TEST(JsonReader, AppendStringAddsTheDecodedTextAndNothingOnAFailure) {
  Reader in(R"(["a\u00e9\n", "plain", "", 1])");
  std::string out = "<";
  ASSERT_TRUE(in.BeginArray());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(in.NextItem());
    in.AppendString(out);
  }
  EXPECT_EQ(out, "<a\xc3\xa9\nplain");
  ASSERT_TRUE(in.NextItem());
  in.AppendString(out);
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(out, "<a\xc3\xa9\nplain");

  for (const std::string text : {R"(["ab\u00e9\x"])", R"(["ab\u00e9)", "[\"ab\\u00e9\x01\"]"}) {
    Reader bad(text);
    std::string kept = "<";
    ASSERT_TRUE(bad.BeginArray());
    ASSERT_TRUE(bad.NextItem());
    bad.AppendString(kept);
    EXPECT_TRUE(bad.failed()) << text;
    EXPECT_EQ(kept, "<") << text;
  }
}

// One unit of a string's source, and what it decodes to: a byte as itself,
// whatever it is, or one escape, a surrogate pair's two as one; the bytes
// before the one that ends an escape early where it is none.
TEST(JsonReader, DecodeUnitTakesOneByteOrOneEscape) {
  struct Case {
    std::string text;
    size_t at;
    StringUnit want;
    std::string decoded;
  } cases[] = {
      {"ab", 1, {1, 1, true}, "b"},
      {"\xff", 0, {1, 1, true}, "\xff"},
      {"\"", 0, {1, 1, true}, "\""},
      {"x\\nx", 1, {2, 1, true}, "\n"},
      {"\\\"", 0, {2, 1, true}, "\""},
      {"\\\\", 0, {2, 1, true}, "\\"},
      {"\\/", 0, {2, 1, true}, "/"},
      {"\\b\\f", 0, {2, 1, true}, "\b"},
      {"\\u0000", 0, {6, 1, true}, std::string(1, '\0')},
      {"\\u00E9\"", 0, {6, 2, true}, "\xc3\xa9"},
      {"\\u20ac", 0, {6, 3, true}, "\xe2\x82\xac"},
      {"\\ud83d\\ude00", 0, {12, 4, true}, "\xf0\x9f\x98\x80"},
      {"\\uDBFF\\uDFFFx", 0, {12, 4, true}, "\xf4\x8f\xbf\xbf"},
      // Half a pair alone: the escape after it is a unit of its own.
      {"\\ud83d", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      {"\\ud83d\"", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      {"\\ud83d\\u0041", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      {"\\ud83d\\ud83d\\ude00", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      {"\\ud83d\\uDC0", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      {"\\ud83d\\n", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      {"\\ude00\\ud83d", 0, {6, 3, true}, "\xEF\xBF\xBD"},
      // No escape: the bytes before the one that ends it.
      {"\\", 0, {1, 0, false}, ""},
      {"\\x", 0, {1, 0, false}, ""},
      {"\\U0041", 0, {1, 0, false}, ""},
      {"\\u12g4", 0, {4, 0, false}, ""},
      {"\\u12", 0, {4, 0, false}, ""},
      {"\\u", 0, {2, 0, false}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "<";
    const StringUnit unit = DecodeUnit(c.text, c.at, &out);
    EXPECT_EQ(unit.source, c.want.source);
    EXPECT_EQ(unit.decoded, c.want.decoded);
    EXPECT_EQ(unit.valid, c.want.valid);
    EXPECT_EQ(out, "<" + c.decoded);
    EXPECT_EQ(out.size() - 1, unit.decoded);
    const StringUnit counted = DecodeUnit(c.text, c.at);
    EXPECT_EQ(counted.source, unit.source);
    EXPECT_EQ(counted.decoded, unit.decoded);
  }
}

}  // namespace
}  // namespace corvel::platform::json
