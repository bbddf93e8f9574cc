// Masking of credentials in traced requests and responses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/utf8.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/visible.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"
#include "support/one_byte_away.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVEL_ASAN 1
#endif
#endif
#ifdef CORVEL_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace corvel::sdk::trace {
namespace {

constexpr const char* kHidden = "[PRIVATE DATA HIDDEN]";

std::string H(std::string before, std::string after = "") { return before + kHidden + after; }

// Where `got` first differs from `want`, and 16 bytes of each from there;
// empty where they are the same. For texts too long to show whole.
std::string Difference(std::string_view got, std::string_view want) {
  if (got == want) return "";
  const size_t at = static_cast<size_t>(
      std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
  return "at byte " + std::to_string(at) + ": " + testing::PrintToString(got.substr(at, 16)) +
         " where " + testing::PrintToString(want.substr(at, 16)) + " is due";
}

TEST(Sanitize, HeaderLinesOfARequestDump) {
  const std::string dump =
      "GET /v1/vpcs?limit=50&version=2019-01-01 HTTP/1.1\r\n"
      "Host: us-south.example.test\r\n"
      "Accept: application/json\r\n"
      "Authorization: Basic YWRtaW46c2VjcmV0\r\n"
      "X-Auth-Token: eyJhbGciOiJSUzI1NiJ9.eyJlbWFpbCI6ImFAYiJ9.c2ln\r\n"
      "X-Auth-Refresh-Token: RT-0123\r\n"
      "X-Request-Id: 42\r\n"
      "\r\n";
  EXPECT_EQ(Sanitize(dump),
            "GET /v1/vpcs?limit=50&version=2019-01-01 HTTP/1.1\r\n"
            "Host: us-south.example.test\r\n"
            "Accept: application/json\r\n" +
                H("Authorization: ", "\n") + H("X-Auth-Token: ", "\n") +
                H("X-Auth-Refresh-Token: ", "\n") +
                "X-Request-Id: 42\r\n"
                "\r\n");
}

TEST(Sanitize, HeaderNamesInAnyLetterCase) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {"authorization: Bearer abc", H("authorization: ")},
      {"AUTHORIZATION: Bearer abc\nnext", H("AUTHORIZATION: ", "\nnext")},
      {"x-auth-token: abc\n", H("x-auth-token: ", "\n")},
      {"X-AUTH-TOKEN:abc", H("X-AUTH-TOKEN: ")},
      {"X-Auth-Token:\tabc: def", H("X-Auth-Token: ")},
      {"Authorization-Info: none", "Authorization-Info: none"},
      {"Not-Authorization: x", "Not-Authorization: x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
    EXPECT_EQ(Sanitize(c.in).find("abc"), std::string::npos) << c.in;
  }
}

TEST(Sanitize, TokenRefreshFormBody) {
  EXPECT_EQ(
      Sanitize("grant_type=refresh_token&refresh_token=RT.secret.value&response_type=cloud_iam"),
      H("grant_type=refresh_token&refresh_token=", "&response_type=cloud_iam"));
}

TEST(Sanitize, FormAndQueryValues) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {"username=ann&password=p4ss&x=1", H("username=ann&password=", "&x=1")},
      {"PassCode=12,34&x=1", H("PassCode=", "&x=1")},
      {"apikey=ABC&APIKEY=DEF", H("apikey=", "&") + H("APIKEY=")},
      {"a=1&b=2", "a=1&b=2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

// The value ran to the end of the text: a request line lost its protocol and
// every line after it, a message its reason.
TEST(Sanitize, AFormValueEndsWhereTheValueEnds) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {"GET /v1/x?token=abc HTTP/1.1\r\nHost: h\r\n",
       H("GET /v1/x?token=", " HTTP/1.1\r\nHost: h\r\n")},
      {"the next page link \"https://h/v1/vpcs?limit=50&page_token=abc123\" of the list holds no "
       "start value",
       H("the next page link \"https://h/v1/vpcs?limit=50&page_token=",
         "\" of the list holds no start value")},
      {"refused: password=p4ss\nsecond line", H("refused: password=", "\nsecond line")},
      {"apikey=k1\r\nnext", H("apikey=", "\r\nnext")},
      {"{'next': 'h?token=t1', 'n': 2}", H("{'next': 'h?token=", "', 'n': 2}")},
      {"passcode=9\tx", H("passcode=", "\tx")},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

// A value in quotes was left in clear, the placeholder put before it:
// token="eyJ..." became token=[PRIVATE DATA HIDDEN]"eyJ...".
TEST(Sanitize, AQuotedFormValueWasLeftInClear) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {R"(Bearer realm="api", token="eyJ.abc.def" next)",
       H(R"(Bearer realm="api", token=")", R"(" next)")},
      {"refresh_token='RT 1&2' rest", H("refresh_token='", "' rest")},
      {R"({"message":"token=\"eyJ.abc\" expired"})",
       H(R"({"message":"token=\")", R"(\" expired"})")},
      {"password=\"p4ss word\r\nnext", H("password=\"", "\r\nnext")},
      {"apikey=''", H("apikey='", "'")},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

// An empty value at the end of a JSON string took that string's closing
// quote as its opening one: {"first":"https://x/?token=","second":"kept"}
// became ...?token="[PRIVATE DATA HIDDEN]"second":"kept"}, no longer JSON. A
// value runs at most to its own closing quote, stops at the end of the JSON
// string that holds it, and splits no backslash's escape.
TEST(Sanitize, AFormValueNeverTakesTheQuotesAndSeparatorsAroundIt) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {R"({"first":"https://x/?token=","second":"kept"})",
       H(R"({"first":"https://x/?token=)", R"(","second":"kept"})")},
      {R"(["apikey=", "passcode=" , {"k":"password="}])",
       H(R"(["apikey=)", R"(", "passcode=)") + H("", R"(" , {"k":"password=)") + H("", R"("}])")},
      // Unclosed: the rest of its JSON string, whose closing quote stays.
      {R"({"a":"token=\"abc def","b":"kept"})", H(R"({"a":"token=\")", R"(","b":"kept"})")},
      {R"({"a":"token='abc","b":"kept"})", H(R"({"a":"token=')", R"(","b":"kept"})")},
      {R"({"a":"token=\"abc\\","b":"kept"})", H(R"({"a":"token=\")", R"(","b":"kept"})")},
      {R"({"m":"x token=abc\" y"})", H(R"({"m":"x token=)", R"(\" y"})")},
      {R"({"m":"token='a\"b' c"})", H(R"({"m":"token=')", R"(' c"})")},
      // Outside JSON, a quoted text's \" is part of its value.
      {R"(token="abc\" def" next)", H(R"(token=")", R"(" next)")},
      // A text that is no JSON: a quoted value runs to its own closing
      // quote, whatever follows it.
      {R"(x token='a"b' y, "u?token=","z":1)",
       H(R"(x token=')", R"(' y, "u?token=")") + H("", R"("z":1)")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
    if (c.in[0] == '{' || c.in[0] == '[') {
      EXPECT_TRUE(platform::json::Parse(Sanitize(c.in)).ok()) << Sanitize(c.in);
    }
  }
}

// A quoted value whose first byte was one that JSON goes on with (",", ":",
// "}" or "]", blanks before it too) was taken for an empty value ending a
// JSON string and shown: password=",hunter2" became
// password=[PRIVATE DATA HIDDEN]",hunter2". A quote ends an empty value only
// where it closes a JSON string that opened before the name; each way of
// quoting a value masks it to its own closing quote.
TEST(Sanitize, AQuotedFormValueIsMaskedWhateverItsFirstByte) {
  struct Quoting {
    const char* name;
    std::string before, after;  // around the value, the name's "=" ending `before`
  };
  const Quoting quotings[] = {
      {"in double quotes", R"(x WORD=")", R"(" y)"},
      {"in single quotes", "x WORD='", "' y"},
      {"in double quotes within quoted prose", R"(said "WORD=")", R"(" then")"},
      {"in \\\" within a JSON string", R"({"m":"x WORD=\")", R"(\" y"})"},
      {"in single quotes within a JSON string", R"({"m":"x WORD=')", R"(' y"})"},
  };
  const char* words[] = {"password", "Token", "APIKEY", "passCode"};
  const char* values[] = {",hunter2",  ":abc",   "}s3cr",  "]pc9",
                          " ,hunter2", "  :abc", " }s3cr", " ]pc9"};
  for (const Quoting& q : quotings) {
    for (const std::string word : words) {
      const auto named = [&](std::string part) { return part.replace(part.find("WORD"), 4, word); };
      for (const std::string value : values) {
        const std::string in = named(q.before) + value + q.after;
        EXPECT_EQ(Sanitize(in), H(named(q.before), q.after)) << q.name << ": " << in;
        if (in[0] == '{') {
          EXPECT_TRUE(platform::json::Parse(Sanitize(in)).ok()) << Sanitize(in);
        }
      }
    }
  }
}

// Whether JSON went on after a quote was guessed from the bytes after it: in
// prose, a quoted value whose first bytes looked like JSON going on ("}",
// "]", or "," or ":" before a value's first byte) was taken for an empty
// value at the end of a JSON string, and shown. Outside JSON a quoted value
// runs to its own closing quote, whatever follows it.
TEST(Sanitize, AQuotedFormValueInProseIsMaskedWhateverFollowsItsQuote) {
  const char* words[] = {"password", "token", "apikey", "passcode"};
  const char* leads[] = {"}",  "]",  " }", " ]", ",t", ",f", ",n",  ",7",
                         ",-", ",{", ",[", ":t", ":f", ":n", ", [", ", {"};
  for (const std::string word : words) {
    for (const std::string lead : leads) {
      const std::string in = R"(reason: ")" + word + R"(=")" + lead + R"(S3CRA" was refused)";
      EXPECT_EQ(Sanitize(in), H(R"(reason: ")" + word + R"(=")", R"(" was refused)")) << in;
    }
    // Where a JSON value begins after the ":", the quoted name and what
    // follows read as a member whose key holds the word: its value is masked.
    for (const std::string lead : {": 7", ":{", ":-1", ":[", ": \"x"}) {
      const std::string in = R"(reason: ")" + word + R"(=")" + lead + R"(S3CRA" was refused)";
      EXPECT_EQ(Sanitize(in).find("S3CRA"), std::string::npos) << in;
    }
  }
}

// A text that only looks like JSON is read as text: here the quote after
// "password=" was taken to close a JSON string, and "s3cr" was shown.
// Whether a body is JSON is decided by reading it whole (the rule that
// replaces "JSON goes on after , or : whatever follows").
TEST(Sanitize, ATextIsJsonOnlyWhereTheReaderReadsItWhole) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {R"({"m":"password="}s3cr"})", H(R"({"m":"password=")", R"("})")},
      {R"({"m":"token=",7 s3cr"})", H(R"({"m":"token=")", R"("})")},
      // Unclosed: to the end of the line.
      {R"({"m":"apikey=", s3cr})", H(R"({"m":"apikey=")")},
      // JSON: the value is empty, and what follows the string is JSON.
      {R"({"m":"apikey=", "s3cr":1})", H(R"({"m":"apikey=)", R"(", "s3cr":1})")},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

// A JSON text is masked on the decoded text of each string, which is written
// back escaped in place: a form value quoted with \" in a string's text (a
// quoted text within the string), JSON written in a string, escapes of any
// kind around a value, and a decoded part masked that ends within an escape
// (it takes the whole escape). Every other byte stays, and the text stays
// JSON.
TEST(Sanitize, AJsonTextIsMaskedOnTheDecodedTextOfEachString) {
  struct Case {
    const char* name;
    std::string in, want;
  } cases[] = {
      {"a value in \\\" within a string's text", R"({"m":"x token=\\\"s3cr\\\" y"})",
       H(R"({"m":"x token=\\\")", R"(\\\" y"})")},
      {"a value in \\\" ending the text", R"({"m":"x token=\\\"s3cr"})",
       H(R"({"m":"x token=\\\")", R"("})")},
      {"a value in \\\" whose first bytes look like JSON", R"({"m":"token=\\\"\",s3cr\\\""})",
       H(R"({"m":"token=\\\")", R"(\\\""})")},
      {"JSON in a string", R"({"detail":"{\"password\": \"s3cr\",\"n\":1}"})",
       H(R"({"detail":"{\"password\":\")", R"(\",\"n\":1}"})")},
      {"JSON in a string, an empty value at a string's end",
       R"({"d":"[{\"first\":\"?token=\",\"n\":\"x token=s3cr\"}, 7]"})",
       H(R"({"d":"[{\"first\":\"?token=)", R"(\",\"n\":\"x token=)") + H("", R"(\"}, 7]"})")},
      {"escapes in the value", R"({"m":"token=\u0041b\/c\u00e9\ud83d\ude00\\ x"})",
       H(R"({"m":"token=)", R"(\\ x"})")},
      {"half a surrogate pair in the value", R"({"m":"token=\ud800s3cr x","n":"\udc00"})",
       H(R"({"m":"token=)", R"( x","n":"\udc00"})")},
      {"lines of a string", R"({"m":"a\npassword=s3cr\r\nb\tpasscode='s3cr'"})",
       H(R"({"m":"a\npassword=)", R"(\r\nb\tpasscode=')") + H("", R"('"})")},
      {"a header line in a string", R"(["GET / HTTP/1.1\nAuthorization: Basic czNjcg==\nX: 1"])",
       H(R"(["GET / HTTP/1.1\nAuthorization: )", R"(\nX: 1"])")},
      {"a key holding a form value", R"({"a password=s3cr_x": "s3cr", "b": 1})",
       H(R"({"a password=)", R"(":")") + H("", R"(", "b": 1})")},
      {"a member whose value is deep", R"({"token" : {"a":[1,{"b":"s3cr"}]} , "c":[]})",
       H(R"({"token":")", R"(" , "c":[]})")},
      {"invalid UTF-8 in a value", "{\"m\":\"token=s3cr\xff\xfe x\",\"n\":\"\xc3\"}",
       H("{\"m\":\"token=", " x\",\"n\":\"\xc3\"}")},
      {"a byte-order mark and blanks", "\xEF\xBB\xBF [ \"token=s3cr\" ] \r\n",
       H("\xEF\xBB\xBF [ \"token=", "\" ] \r\n")},
      {"a text no more than a string", R"("passcode=s3cr&x=1")", H(R"("passcode=)", R"(&x=1")")},
  };
  for (const auto& c : cases) {
    const std::string masked = Sanitize(c.in);
    EXPECT_EQ(masked, c.want) << c.name;
    EXPECT_EQ(masked.find("s3cr"), std::string::npos) << c.name;
    const auto parsed = platform::json::Parse(masked);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << masked;
    // JSON written in a string stays JSON.
    if (parsed->is_object() && parsed->Find("d") != nullptr) {
      EXPECT_TRUE(platform::json::Parse(parsed->Find("d")->as_string()).ok()) << c.name;
    }
  }
}

// An empty form value at the end of a JSON string, whatever its escapes and
// whatever the member after it: that member is shown, and the text parses.
TEST(Sanitize, AnEmptyFormValueAtAStringsEndKeepsTheNextMember) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {R"({"first":"https://x/?token=","second":"kept"})",
       H(R"({"first":"https://x/?token=)", R"(","second":"kept"})")},
      {R"({"a":"x\ttoken=", "b":true,"c":"}"})",
       H(R"({"a":"x\ttoken=)", R"(", "b":true,"c":"}"})")},
      {R"(["\u00e9apikey=",{"n":null}])", H(R"(["\u00e9apikey=)", R"(",{"n":null}])")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
    EXPECT_TRUE(platform::json::Parse(Sanitize(c.in)).ok()) << Sanitize(c.in);
  }
}

// The rules of a text that end a value at its line's end, one row each: a
// value in \" and one in quotes (the successor of the quote state reset at
// each line's end, which told JSON strings apart by where they opened). A
// quote left open on a line changes nothing on the next.
TEST(Sanitize, AQuotedValueNeverRunsPastItsLinesEnd) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"token=\\\"s3cr\nnext \\\"line\\\"", H("token=\\\"", "\nnext \\\"line\\\"")},
      {"password=\"s3cr\r\nnext \"line\" token=\"t\"",
       H("password=\"", "\r\nnext \"line\" token=\"") + H("", "\"")},
      {"apikey='s3cr\nit's 'x'", H("apikey='", "\nit's 'x'")},
      {"said \"so\nGET /?token=s3cr HTTP/1.1", H("said \"so\nGET /?token=", " HTTP/1.1")},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

// Values shown past one level of JSON or of escaping, none registered: a
// quoted value in a JSON string's text ended at an escaped line feed there;
// JSON in a string in a string was masked as it stood; members whose quotes
// were escaped, in prose or in a body cut short, were no members; a value
// quoted with \\\" ended at once; a key spelled with an escape named no
// secret, nor did a form's name in a text that is no JSON; after an even run
// of backslashes only the backslashes of a value were masked. In a JSON
// string's text a quoted value runs to its closing quote or the string's
// end; outside JSON a quote escaped by any odd run of backslashes is a
// quote, closed by the next quote escaped as many times, a quote after an
// even run is the text's own, and the \uXXXX of a key or a form's name is
// its character.
TEST(Sanitize, ValuesAreMaskedAtEveryDepthOfJsonAndOfEscaping) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {R"({"m":"password=\"ab\nS01Q\""})", H(R"({"m":"password=\")", R"(\""})")},
      {R"({"m":"{\"d\":\"{\\\"password\\\":\\\"S02Q\\\"}\"}"})",
       H(R"({"m":"{\"d\":\"{\\\"password\\\":\\\")", R"(\\\"}\"}"})")},
      {R"(failed: {\"password\": \"S03Q\"})", H(R"(failed: {\"password\":\")", R"(\"})")},
      {R"({"m":"{\"password\":\"S04Q\"}")", H(R"({"m":"{\"password\":\")", R"(\"}")")},
      {R"({"m":"password=\\\"S05Q\\\""}x)", H(R"({"m":"password=\\\")", R"(\\\""}x)")},
      {R"({"pass\u0077ord":"S06Q"}x)", H(R"({"pass\u0077ord":")", R"("}x)")},
      // In a string's text: single quotes, and blanks after the value.
      {R"({"m":"token='a\r\nS07Q' x"})", H(R"({"m":"token=')", R"(' x"})")},
      // Prose: a member escaped twice, its key's escape escaped too; a value
      // holding a quote escaped deeper, or a backslash before its closing
      // quote (\\ and \"), and the rest of a line after an unclosed value.
      {R"(x {\\\"api\\u006bey\\\": \\\"S08Q\\\"} y)",
       H(R"(x {\\\"api\\u006bey\\\":\\\")", R"(\\\"} y)")},
      {R"(token=\"a\\\"S09Q\" y)", H(R"(token=\")", R"(\" y)")},
      {R"(token=\"S10Q\\\\\" y)", H(R"(token=\")", R"(\" y)")},
      {"token=\\\\\\\"S11Q\nnext", H(R"(token=\\\")", "\nnext")},
      // After an even run of backslashes (escaped backslashes) a quote is
      // the text's own: the value runs through its closing quote, masked
      // whole with the backslashes before it.
      {R"(x password=\\"S14Q\\" y)", H("x password=", " y")},
      // A form's name spelled with escapes, in a text that is no JSON.
      {R"(pass\u0077ord=S15Q&x=1 {)", H(R"(pass\u0077ord=)", "&x=1 {")},
      {R"(x {\"m\": \"Pass\\u0043ode=S16Q\"} y)", H(R"(x {\"m\": \"Pass\\u0043ode=)", R"(\"} y)")},
      // Nothing else: a key whose escape is "_", an even run before a quote.
      {R"({"token\u005ftype":"Bearer"}x)", R"({"token\u005ftype":"Bearer"}x)"},
      {R"(see {\"name\": \"token\"} and "a\\": 1)", R"(see {\"name\": \"token\"} and "a\\": 1)"},
  };
  for (const auto& c : cases) {
    const std::string masked = Sanitize(c.in);
    EXPECT_EQ(masked, c.want) << c.in;
    EXPECT_EQ(masked.find("Q\\"), std::string::npos) << c.in;
    if (platform::json::Parse(c.in).ok()) {
      EXPECT_TRUE(platform::json::Parse(masked).ok()) << masked;
    }
  }
}

// `text` as a JSON string between `before` and `after`: its quotes and
// line feeds escaped, and each backslash written as `backslash`.
std::string Quoted(std::string_view before, std::string_view text, std::string_view after,
                   std::string_view backslash = R"(\\)") {
  std::string out(before);
  out += '"';
  for (const char c : text) {
    if (c == '\\') {
      out += backslash;
    } else if (c == '"') {
      out += R"(\")";
    } else if (c == '\n') {
      out += R"(\n)";
    } else {
      out += c;
    }
  }
  out += '"';
  out += after;
  return out;
}

// JSON in a string in a string... is masked as JSON at each depth it is
// read to (strings within strings 8 levels deep): the strings of the
// deepest are decoded (a header line, a quoted value across an escaped line
// feed, a key spelled with an escape), and every byte but the masked ones
// stays, each level escaped as it was.
TEST(Sanitize, JsonInStringsIsMaskedAsJsonAtEveryDepth) {
  const std::string inner =
      R"(["GET / HTTP/1.1\nAuthorization: Basic S01Q\nX: 1","x password=\"a\nS02Q\" y",)"
      R"({"pass\u0077ord":[1,"S03Q"],"n":"apikey=S04Q&k=1"}])";
  const std::string inner_masked = R"(["GET / HTTP/1.1\nAuthorization: )" + H("", R"(\nX: 1",)") +
                                   R"("x password=\")" + H("", R"(\" y",)") +
                                   R"({"pass\u0077ord":")" + H("", R"(","n":"apikey=)") +
                                   H("", R"(&k=1"}])");
  std::string in = inner, want = inner_masked;
  for (int depth = 1; depth < 8; ++depth) {
    in = Quoted(R"({"d":)", in, "}");
    want = Quoted(R"({"d":)", want, "}");
    const std::string masked = Sanitize(in);
    EXPECT_EQ(masked, want) << depth;
    EXPECT_TRUE(platform::json::Parse(masked).ok()) << depth;
    EXPECT_EQ(masked.find("Q\\"), std::string::npos) << depth;
  }
}

// JSON in strings deeper than it is read as JSON: each string there (of
// the 9th level and below) is masked as a text as it stands, where the quotes of its members
// and quoted values are escaped by odd runs of backslashes, and masked
// alike, the placeholder's quotes escaped as the key's.
TEST(Sanitize, JsonInStringsDeeperThanItIsReadIsMaskedAsItStands) {
  std::string in = R"({"password":"S12Q","n":"x token=\"S13Q\" y"})";
  std::string want = H(R"({"password":")", R"(","n":"x token=\")") + H("", R"(\" y"})");
  for (int depth = 1; depth <= 12; ++depth) {
    in = Quoted("[", in, "]");
    want = Quoted("[", want, "]");
    if (depth < 8) continue;
    const std::string masked = Sanitize(in);
    EXPECT_EQ(masked, want) << depth;
    EXPECT_TRUE(platform::json::Parse(masked).ok()) << depth;
  }
}

// Strings are decoded down to the 8th level of JSON in strings (the body's
// own strings the first) and no deeper: a string of the 9th level is masked
// as it stands, where a header line is no line of its own (its line feed is
// an escape) and a member whose quotes are written \u0022 holds no quote.
// Both are masked down to the 8th level, and show at the 9th.
TEST(Sanitize, StringsAreDecodedEightLevelsDownAndNoDeeper) {
  const std::string header = "GET / HTTP/1.1\nAuthorization: Basic S17Q\nX: 1";
  struct Case {
    std::string in, want;  // the text in a string of the first level
  } cases[] = {
      {Quoted(R"({"d":)", header, "}"),
       Quoted(R"({"d":)", "GET / HTTP/1.1\nAuthorization: " + H("", "\nX: 1"), "}")},
      {R"({"d":"{\u0022token\u0022:\u0022S18Q\u0022}"})",
       H(R"({"d":"{\u0022token\u0022:\")", R"(\"}"})")},
  };
  for (const auto& c : cases) {
    std::string in = c.in, want = c.want;
    for (int level = 1; level <= 9; ++level) {
      const std::string masked = Sanitize(in);
      EXPECT_EQ(Difference(masked, level <= 8 ? want : in), "") << level;
      EXPECT_TRUE(platform::json::Parse(masked).ok()) << level;
      in = Quoted(R"({"d":)", in, "}");
      want = Quoted(R"({"d":)", want, "}");
    }
  }
}

// A list of `items` strings, each holding JSON whose string holds JSON whose
// string holds a header line with a number of the item's; where `masked`,
// the same with the rest of each Authorization line masked.
std::string HeaderLinesTwoLevelsDown(int items, bool masked) {
  std::string list = "[";
  for (int i = 0; i < items; ++i) {
    const std::string line = "GET /v1/x HTTP/1.1\nAuthorization: " +
                             (masked ? std::string(kHidden) : "Basic S19Q-" + std::to_string(i)) +
                             "\nAccept: */*";
    list += Quoted(i == 0 ? "" : ",", Quoted(R"({"d":)", Quoted(R"({"h":)", line, "}"), "}"), "");
  }
  return list + "]";
}

// Each string of JSON in a string is decoded whatever its siblings held. The
// level each such string was read at was never given back, so that from the
// 8th item of a list on, each was masked as it stood; and the room of the
// strings decoded was spent over the whole body, so that past its first
// megabyte or so, a body of 20,000 items (2 MB) was masked as it stood:
// thousands of header lines showed.
TEST(Sanitize, EveryStringOfJsonInAStringIsDecodedWhateverItsSiblingsHeld) {
  for (const int items : {10, 20000}) {
    const std::string in = HeaderLinesTwoLevelsDown(items, false);
    if (items == 20000) {
      EXPECT_GT(in.size(), 1900000u);
    }
    EXPECT_EQ(Difference(Sanitize(in), HeaderLinesTwoLevelsDown(items, true)), "") << items;
  }
}

// The bytes the allocator holds for the program now.
size_t HeapInUse() {
#ifdef CORVEL_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// The decoded copies of strings of JSON in strings are held at once only on
// the way down to a string, within a room given back as each ends (the
// body's size, or 1 MiB), so that the masking holds about twice the body:
// the body's own strings decoded, once, and the copies. Without the room, a
// string of 1 MiB 8 levels down in a body of 2.5 MiB had a copy at each
// level, 3.8 times the body; there the room holds the copies of the 2nd and
// 3rd levels, and a string larger than what is left of it is masked as it
// stands, and so is each string within it: the header line there, its line
// feed an escape, shows. With a room of half the body's size, one string
// holding JSON whose one string holds nearly the whole body was masked as it
// stood too, and its header line showed: it is masked. The heap is looked at
// as each piece of the masked text is written.
TEST(Sanitize, TheCopiesOfStringsWithinStringsHeldAtOnceStayWithinTheirRoom) {
  std::string deep = "GET / HTTP/1.1\nAuthorization: Basic S20Q\n" + std::string(1 << 20, 'a');
  for (int level = 1; level < 8; ++level) deep = Quoted(R"({"d":)", deep, "}");
  const std::string padded =
      Quoted(R"({"pad":")" + std::string(3 << 19, 'p') + R"(","d":)", deep, "}");
  // A header line, whose value is given, two levels down in a body of 2.5 MiB.
  const auto two_levels_down = [](std::string_view value) {
    const std::string bulk =
        "GET / HTTP/1.1\nAuthorization: " + std::string(value) + "\n" + std::string(5 << 19, 'a');
    return Quoted(R"({"d":)", Quoted(R"({"d":)", bulk, "}"), "}");
  };
  const struct Case {
    std::string in, want;
  } cases[] = {
      {padded, padded},
      {two_levels_down("Basic S21Q"), two_levels_down(kHidden)},
  };
  for (const Case& c : cases) {
    const size_t before = HeapInUse();
    size_t most = before, written = 0;
    size_t differs = std::string::npos;  // where the first piece that differs from `want` begins
    SanitizeTo(c.in, [&](std::string_view piece) {
      most = std::max(most, HeapInUse());
      if (differs == std::string::npos && c.want.compare(written, piece.size(), piece) != 0) {
        differs = written;
      }
      written += piece.size();
    });
    EXPECT_LT(most - before, c.in.size() * 21 / 10) << "held at most " << most - before << " bytes";
    EXPECT_EQ(differs, std::string::npos)
        << "the masked text differs from the piece at " << differs;
    EXPECT_EQ(written, c.want.size());
  }
}

// An answer of a little more than 1 MiB whose one string holds JSON whose one
// string holds a log of more than 1 MiB (a log in a document in a string):
// with a room of half the body's size (or 1 MiB), the log was masked as it
// stood, where its header lines are no lines of their own (their line feeds
// are escapes) and a member whose quotes are written \u0022 holds no quote,
// so that each credential showed. The log is decoded, and each is masked.
TEST(Sanitize, ALogOfMoreThanAMegabyteInJsonInAStringIsMaskedWhole) {
  const std::string filler(1 << 20, 'a');
  const std::string log = R"(GET / HTTP/1.1\nAuthorization: Basic S22Q\nX-Auth-Token: S23Q\n)" +
                          filler + R"(\n\u0022password\u0022: \u0022S24Q\u0022 refused)";
  const std::string masked_log = R"(GET / HTTP/1.1\nAuthorization: )" +
                                 H("", R"(\nX-Auth-Token: )") + H("", R"(\n)") + filler +
                                 R"(\n\u0022password\u0022:\")" + H("", R"(\" refused)");
  const auto answer = [](const std::string& text) {
    return Quoted(R"({"d":)", R"({"h":")" + text + R"("})", "}");
  };
  const std::string in = answer(log);
  EXPECT_GE(in.size(), 1048637u);
  EXPECT_LT(in.size(), 2u << 20);
  EXPECT_EQ(Difference(Sanitize(in), answer(masked_log)), "");
}

// Each level escaping the backslashes of the one within as \u005c (so that
// the text grows by a few bytes a level, not twice), with a member masked
// at each: a placeholder's quotes written back k levels deep took 2^k - 1
// backslashes each, and the masked text of 33 levels held 2^33 bytes. It
// is now within a few times the text, and JSON.
TEST(Sanitize, PlaceholdersWrittenBackDeepStayWithinAFewTimesTheText) {
  std::string in = "[]";
  for (int depth = 1; depth <= 40; ++depth) in = Quoted("[", in, R"(,{"token":1}])", R"(\u005c)");
  const std::string masked = Sanitize(in);
  EXPECT_LE(masked.size(), 3 * in.size());
  EXPECT_TRUE(platform::json::Parse(masked).ok());
  EXPECT_TRUE(masked.ends_with(H(R"(,{"token":")", R"("}])"))) << masked.substr(masked.size() - 40);
}

// A dump's header block is masked as text and its body, after the empty
// line, as JSON where it is JSON; the same whether the dump is given whole
// or in parts.
TEST(Sanitize, ADumpsBodyBeginsAfterItsHeaderBlock) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Auth-Token: s3cr\r\n"
      "Link: <https://h/?token=s3cr>\r\n\r\n";
  const std::string json = R"({"m":"password=","n":"token=\"s3cr\" x"})";
  const std::string form = "grant_type=password&password=s3cr&x=1";
  const std::string head_masked = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" +
                                  H("X-Auth-Token: ", "\n") +
                                  H("Link: <https://h/?token=", "\r\n\r\n");
  EXPECT_EQ(Sanitize(head + json),
            head_masked + H(R"({"m":"password=)", R"(","n":"token=\")") + H("", R"(\" x"})"));
  EXPECT_EQ(Sanitize(head + form), head_masked + H("grant_type=password&password=", "&x=1"));
  const std::string request = "POST /v1/x HTTP/1.1\nHost: h\n\n";
  EXPECT_EQ(Sanitize(request + json + "\n"),
            request + H(R"({"m":"password=)", R"(","n":"token=\")") + H("", R"(\" x"})") + "\n");
  for (const std::string& body : {json, form, std::string(R"({"cut":"token=)")}) {
    std::string parts;
    SanitizeDumpTo(head, body, "\n", [&](std::string_view piece) { parts.append(piece); });
    EXPECT_EQ(parts, Sanitize(head + body + "\n")) << body;
  }
}

// A JSON text as deep as the reader reads is masked as JSON; a deeper one
// is no JSON, and masked as text. Neither is followed by a call a level.
TEST(Sanitize, DeepTextsAreMaskedWithoutACallALevel) {
  for (const size_t depth : {size_t{9999}, size_t{200000}}) {
    const std::string in =
        std::string(depth, '[') + R"({"token":"s3cr","n":"apikey=s3cr"})" + std::string(depth, ']');
    const std::string masked = Sanitize(in);
    EXPECT_EQ(masked, std::string(depth, '[') + H(R"({"token":")", R"(","n":"apikey=)") +
                          H("", R"("})") + std::string(depth, ']'))
        << depth;
    EXPECT_EQ(platform::json::Parse(masked).ok(), depth < 10000) << depth;
  }
}

constexpr size_t kPiece = 64 * 1024;

// The pieces SanitizeTo writes of `in`, each checked: at most 64 KiB and,
// but the last, at least 6 bytes less (a cut is found within 7 bytes of the
// limit, one more than the bytes after the escape byte of the longest
// sequence kept, "\x1b[1;39m"); never cut within a UTF-8 sequence (each is valid UTF-8 where `in`
// is); and escaped on its own as it is within the whole.
std::vector<std::string> CheckedPieces(const std::string& in) {
  std::vector<std::string> pieces;
  SanitizeTo(in, [&](std::string_view piece) { pieces.emplace_back(piece); });
  std::string whole, escaped;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string_view piece = pieces[i];
    EXPECT_LE(piece.size(), kPiece) << "piece " << i;
    if (i + 1 < pieces.size()) {
      EXPECT_GE(piece.size(), kPiece - 6) << "piece " << i;
    }
    EXPECT_TRUE(!platform::utf8::Valid(in) || platform::utf8::Valid(piece))
        << "piece " << i << ", from " << testing::PrintToString(piece.substr(0, 8)) << " to "
        << testing::PrintToString(piece.substr(piece.size() - std::min<size_t>(piece.size(), 8)));
    whole += piece;
    escaped += terminal::VisibleDump(piece);
  }
  EXPECT_EQ(Difference(escaped, terminal::VisibleDump(whole)), "") << "escaped piece by piece";
  return pieces;
}

// CheckedPieces of `in`, joined. `count`: how many there were.
std::string JoinedPieces(const std::string& in, size_t& count) {
  const std::vector<std::string> pieces = CheckedPieces(in);
  count = pieces.size();
  std::string whole;
  for (const std::string& piece : pieces) whole += piece;
  return whole;
}

// A masked text goes out in pieces of about 64 KiB, never cut within a
// UTF-8 sequence, between a carriage return and its line feed or within an
// escape sequence: escaped piece by piece, it reads as the whole escaped.
TEST(Sanitize, AMaskedTextGoesOutInPiecesThatEscapeAsTheWhole) {
  terminal::ScopedColors colors(true);
  std::string text, text_masked;
  for (int i = 0; text.size() < 300000; ++i) {
    const std::string rest = std::string("\xc3\xa9\xe2\x80\xae\r\n\x1b[0m\x1b[1;31m ") +
                             (i % 7 == 0 ? std::string(i % 64, 'x') : "");
    text += "token=&" + rest;
    text_masked += H("token=", "&") + rest;
  }
  const std::string json = "{\"m\":\"" + std::string(200000, 'a') + "token=";
  const std::pair<std::string, std::string> cases[] = {
      {text, text_masked},
      {json + "\"}", H(json, "\"}")},
  };
  for (const auto& [in, want] : cases) {
    size_t count = 0;
    EXPECT_EQ(Difference(JoinedPieces(in, count), want), "");
    EXPECT_GT(count, 3u);
  }
  std::vector<std::string> pieces;
  SanitizeTo("apikey=1", [&](std::string_view piece) { pieces.emplace_back(piece); });
  EXPECT_EQ(pieces, std::vector<std::string>{H("apikey=")});
}

// A sequence that escapes otherwise in two parts than whole is never cut,
// wherever the 64 KiB limit falls in it: a text of one such sequence over
// and over, after as many bytes as put the limit before each of its bytes in
// turn, is cut only between two of them. So too after a masked value, where
// the piece is cut from what was gathered, not straight from the text.
TEST(Sanitize, APieceEndsBetweenTwoSequencesWhereverTheLimitFallsInOne) {
  terminal::ScopedColors colors(true);
  const std::string sequences[] = {
      "\xf0\x9f\x98\x80",  // U+1F600: its last three bytes alone are C1 bytes
      "\xe2\x80\xae",      // U+202E, shown escaped
      "\xc2\x9b",          // U+009B, shown escaped
      "\r\n",              // a line end of HTTP text, kept
      "\x1b[0m",           // kept while colours are on: the reset,
      "\x1b[1;39m",        // and bold in a colour, the longest sequence kept
  };
  for (const std::string& sequence : sequences) {
    for (const bool after_masked : {false, true}) {
      for (size_t into = 0; into < sequence.size(); ++into) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(sequence) << (after_masked ? " after a mask" : "")
                     << ", the limit " << into << " bytes into one");
        const std::string head_in = after_masked ? "token=&" : "";
        const std::string head = after_masked ? H("token=", "&") : "";
        // The bytes before the first sequence, in the masked text.
        const size_t before = head.size() + (kPiece - into - head.size()) % sequence.size();
        std::string in = head_in + std::string(before - head.size(), 'a');
        std::string want = head + std::string(before - head.size(), 'a');
        while (want.size() < kPiece + 64) {
          in += sequence;
          want += sequence;
        }
        const std::vector<std::string> pieces = CheckedPieces(in);
        std::string whole;
        for (size_t i = 0; i < pieces.size(); ++i) {
          whole += pieces[i];
          const size_t into_one = (whole.size() - before) % sequence.size();
          EXPECT_TRUE(i + 1 == pieces.size() || whole.size() <= before || into_one == 0)
              << "piece " << i << " ends " << into_one << " bytes into a sequence";
        }
        EXPECT_EQ(Difference(whole, want), "");
        EXPECT_EQ(pieces.size(), 2u);
      }
    }
  }
}

// Each form value was searched for to the end of its line: a line of 32,768
// empty values (229 KB) took seconds. So was each member's value that began
// with a letter to the next separator, and each key holding a word to its
// last "_". What each pass gives over such texts, smaller: every value empty
// and each "&" kept, the last value ending with its line; no member but the
// last; a key with "_" after its every word no secret.
TEST(Sanitize, TextsThatMadeAPassSearchFarAtEachStep) {
  std::string forms, forms_masked, members, key;
  for (int i = 0; i < 4096; ++i) {
    forms += "token=&";
    forms_masked += H("token=", "&");
    members += R"("token":t)";
    key += "Token";
  }
  struct Case {
    std::string in, want;
  } cases[] = {
      {forms + "token=abc\r\nnext=1", forms_masked + H("token=", "\r\nnext=1")},
      {members + R"("token":true})", members + H(R"("token":")", R"("})")},
      {R"({")" + key + R"(_":1,"apikey":2})",
       R"({")" + key + R"(_":1,)" + H(R"("apikey":")", R"("})")},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in.substr(0, 40);
}

TEST(Sanitize, IamTokenResponse) {
  const std::string body =
      "{\"access_token\": \"eyJ.access.sig\", \"refresh_token\":\"RT-xyz\", \"token_type\": "
      "\"Bearer\", "
      "\"expires_in\": 3600}";
  EXPECT_EQ(Sanitize(body), H("{\"access_token\":\"", "\"") + ", " +
                                H("\"refresh_token\":\"", "\"") +
                                ", \"token_type\": \"Bearer\", \"expires_in\": 3600}");
}

TEST(Sanitize, IndentedJsonBody) {
  const std::string body =
      "{\n"
      "    \"apikey\": \"k-1\",\n"
      "    \"name\": \"my key\",\n"
      "    \"ims_token\": \"t\"\n"
      "}";
  EXPECT_EQ(Sanitize(body), H("{\n    \"apikey\":\"", "\"") + ",\n    \"name\": \"my key\",\n    " +
                                H("\"ims_token\":\"", "\"") + "\n}");
}

TEST(Sanitize, JsonSecretHoldingACommaIsMasked) {
  EXPECT_EQ(Sanitize("{\"password\": \"a,b,c\", \"name\": \"x\"}"),
            H("{\"password\":\"", "\"") + ", \"name\": \"x\"}");
  EXPECT_EQ(Sanitize("{\"password\":\"q\\\"uo,te\"}"), H("{\"password\":\"", "\"") + "}");
}

TEST(Sanitize, JsonSecretThatIsNotAStringIsMasked) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {"{\"apikey\": 123456}", H("{\"apikey\":\"", "\"") + "}"},
      {"{\"passcode\":true,\"a\":1}", H("{\"passcode\":\"", "\"") + ",\"a\":1}"},
      {"{\"token\": null }", H("{\"token\":\"", "\"") + " }"},
      {"{\"tokens\": [\"a\", \"b,]\"], \"n\": 1}", H("{\"tokens\":\"", "\"") + ", \"n\": 1}"},
      {"{\"password\": {\"old\": \"o\", \"new\": [\"n\"]}}", H("{\"password\":\"", "\"") + "}"},
      {"{\"Password\" : \"spaced\"}", H("{\"Password\":\"", "\"") + "}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

TEST(Sanitize, KeysFollowedByAnUnderscoreStay) {
  const char* keep[] = {"{\"token_type\": \"Bearer\"}", "{\"password_policy\": \"strict\"}",
                        "{\"name\": \"token\"}"};
  for (const char* in : keep) EXPECT_EQ(Sanitize(in), in);
  EXPECT_EQ(Sanitize("{\"iam_apikey\": \"k\"}"), H("{\"iam_apikey\":\"", "\"") + "}");
}

// A key is any text without a double quote: names holding "/", ":" or "'"
// were left in clear.
TEST(Sanitize, MemberNamesHoldingASlashAColonOrAQuoteAreMasked) {
  struct Case {
    const char* in;
    std::string want;
  } cases[] = {
      {R"({"oauth/token": "T1", "x:apikey": 42, "it's a password": true})",
       H(R"({"oauth/token":")", R"(", )") + H(R"("x:apikey":")", R"(", )") +
           H(R"("it's a password":")", R"("})")},
      {R"({"https://h/v1/token": "T2", "token@h": null})",
       H(R"({"https://h/v1/token":")", R"(", )") + H(R"("token@h":")", R"("})")},
      {R"({"X-Auth.refresh token-2": "RT"})", H(R"({"X-Auth.refresh token-2":")", "\"}")},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.in;
}

// An error text quoting the token service's URL read as a JSON member whose
// key names a token: the transport's words after it were masked. A member's
// value begins as a JSON value does.
TEST(Sanitize, AQuotedUrlFollowedByOtherTextIsNoMember) {
  const char* keep[] = {
      R"(Post "https://someone:xxxxx@127.0.0.1:9/identity/token": Failed to connect)",
      R"(Post "https://h/identity/token": net/http: timeout)",
      R"(Post "https://h/identity/token": trueish, nullable, falsely)",
  };
  for (const char* in : keep) EXPECT_EQ(Sanitize(in), in);
}

TEST(Sanitize, UnclosedSecretRunsToTheEnd) {
  EXPECT_EQ(Sanitize("{\"refresh_token\": \"RT-cut-off"), H("{\"refresh_token\":\"", "\""));
}

TEST(Sanitize, NoPlantedSecretSurvivesAWholeExchange) {
  const std::string secrets[] = {"ACCESS-9f8e", "REFRESH-7d6c", "PASS-5b4a", "KEY-3a2b",
                                 "CODE-1c0d"};
  const std::string exchange =
      "REQUEST: [2026-12-14T09:00:00Z]\r\n"
      "POST /identity/token?passcode=CODE-1c0d HTTP/1.1\r\n"
      "Authorization: Basic aHg6aHg=\r\n"
      "X-Auth-Token: ACCESS-9f8e\r\n"
      "\r\n"
      "grant_type=refresh_token&refresh_token=REFRESH-7d6c&response_type=cloud_iam\n"
      "RESPONSE: [2026-12-14T09:00:01Z] 12.00ms\r\n"
      "HTTP/1.1 200 OK\r\n"
      "\r\n"
      "{\"access_token\":\"ACCESS-9f8e\",\"password\":\"PASS-5b4a,x\",\"apikey\":\"KEY-3a2b\"}";
  std::string masked = Sanitize(exchange);
  for (const auto& s : secrets)
    EXPECT_EQ(masked.find(s), std::string::npos) << s << " in\n" << masked;
}

// A token this run sent or holds is masked wherever it stands, in any form a
// service may quote it: not only as a key's value.
class SanitizeRegistered : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetSecrets();
    for (const char* v : {"RT-SECRET-123", "Bearer eyJ0.eyJ1.c2lnAccess", "RT/SLASH+PLUS9",
                          "AAAAsecretBBBB", "BBBBcloseCCCC", "50%OFF-CODE", "p%41ss-word%2F9",
                          "%41%42%43%44%45%46%47%48%49", "short"}) {
      RegisterSecret(v);
    }
  }
  void TearDown() override { ForgetSecrets(); }
};

// A dump is masked whole, then cut into pieces: a value across a 64 KiB
// boundary of the text, a registered one or a form value, as text and in a
// JSON string, is masked whole, and no byte is lost or doubled at a cut. The
// pieces are cut within text that holds no ASCII (the masked long value at
// the start moves them away from the values), never within a character.
TEST_F(SanitizeRegistered, AValueAcrossEachPieceBoundaryIsMaskedWhole) {
  // Characters whose bytes, apart, escape otherwise than together: the
  // euro sign and an emoji end in C1 bytes, U+FEFF is shown escaped.
  const std::string unit = "\xe2\x82\xac\xef\xbb\xbf\xf0\x9f\x98\x80";
  for (const bool json : {false, true}) {
    for (const bool registered : {false, true}) {
      SCOPED_TRACE(testing::Message() << (registered ? "a registered value" : "a form value")
                                      << (json ? " in a JSON string" : " in text"));
      std::string in, want;
      const auto shown = [&](const std::string& part) {
        in += part;
        want += part;
      };
      const auto masked = [&](const std::string& value) {
        in += value;
        want += kHidden;
      };
      shown(json ? R"({"m":")" : "");
      shown("password=");
      masked(std::string(1000, 'v'));
      shown("&");
      for (size_t boundary = 64 * 1024; boundary < 5 * 64 * 1024; boundary += 64 * 1024) {
        const std::string key = registered ? " " : " password=";
        while (in.size() + unit.size() + key.size() < boundary - 5) shown(unit);
        shown(std::string(boundary - 5 - key.size() - in.size(), ' ') + key);
        masked(registered ? "RT-SECRET-123" : "across-" + std::to_string(boundary));
        shown("&");
      }
      while (in.size() < 5 * 64 * 1024) shown(unit);
      shown(json ? R"("})" : "");
      size_t count = 0;
      EXPECT_EQ(Difference(JoinedPieces(in, count), want), "");
      EXPECT_GT(count, 4u);
    }
  }
}

TEST_F(SanitizeRegistered, ATokenIsMaskedWhereverItStands) {
  struct Case {
    const char* name;
    std::string in, want;
  } cases[] = {
      {"in prose", "invalid token RT-SECRET-123 given", H("invalid token ", " given")},
      {"twice, at both ends", "RT-SECRET-123 or RT-SECRET-123", H("", " or ") + kHidden},
      {"in an echoed form body",
       "Error response from server. Status code: 500; message: "
       "grant_type=refresh_token&refresh_token=RT-SECRET-123&response_type=cloud_iam",
       H("Error response from server. Status code: 500; message: "
         "grant_type=refresh_token&refresh_token=",
         "&response_type=cloud_iam")},
      {"in an IAM error document, under a key that names no secret",
       R"({"errorCode":"BXNIM0407E","errorMessage":"Refresh token RT-SECRET-123 is not valid"})",
       H(R"({"errorCode":"BXNIM0407E","errorMessage":"Refresh token )", R"( is not valid"})")},
      {"escaped as a form value", "refresh=RT%2FSLASH%2BPLUS9.", H("refresh=", ".")},
      {"escaped with lower-case digits", "refresh=RT%2fSLASH%2bPLUS9.", H("refresh=", ".")},
      {"escaped in mixed case", "(RT%2fSLASH%2BPLUS9)", H("(", ")")},
      {"type word and token joined by \"+\"", "Bearer+eyJ0.eyJ1.c2lnAccess.", H("", ".")},
      {"the signature of a JWT alone", "signature c2lnAccess rejected",
       H("signature ", " rejected")},
      {"as stored, type word and all", "stored: Bearer eyJ0.eyJ1.c2lnAccess", H("stored: ")},
      {"without its type word", "token eyJ0.eyJ1.c2lnAccess expired", H("token ", " expired")},
      {"two that overlap: one placeholder", "x AAAAsecretBBBBcloseCCCC y", H("x ", " y")},
      // Only the escapes of a form value were found, "/" as "%2F" and "+" as
      // "%2B", and none right after a stray "%" whose next two bytes read as
      // hexadecimal digits.
      {"path-escaped, \"+\" kept", "RT%2FSLASH+PLUS9 refused", H("", " refused")},
      {"a blank escaped", "stored: Bearer%20eyJ0.eyJ1.c2lnAccess", H("stored: ")},
      {"any bytes escaped, in either case", "x%52T%2dSECRET-%31%323 y", H("x", " y")},
      {"every byte escaped", "=%52%54%2D%53%45%43%52%45%54%2D%31%32%33&", H("=", "&")},
      {"after a stray \"%\" and hexadecimal digits", "sig %c2lnAccess", H("sig %")},
      {"after a \"%\" before an escape", "100%%52T-SECRET-123", H("100%")},
      {"a \"%\" of the value as itself", "code 50%OFF-CODE.", H("code ", ".")},
      {"a \"%\" of the value escaped", "code=50%25OFF-CODE&", H("code=", "&")},
      // A form reads a "+" as a blank, so a "+" sent unescaped comes back as
      // one: the two stand for each other, escaped or not.
      {"a \"+\" as a blank", "(RT/SLASH PLUS9)", H("(", ")")},
      {"a \"+\" as an escaped blank", "RT%2FSLASH%20PLUS9.", H("", ".")},
      {"a blank as an escaped \"+\"", "Bearer%2beyJ0.eyJ1.c2lnAccess", H("")},
      // A value holding escapes of its own: as written, its "%" escaped, every
      // byte escaped, and as what its escapes stand for.
      {"holding escapes, as written", "pw p%41ss-word%2F9 x", H("pw ", " x")},
      {"holding escapes, query-escaped", "pw=p%2541ss-word%252F9&", H("pw=", "&")},
      {"holding escapes, every byte escaped", "%70%25%34%31%73s-word%25%32%46%39", H("")},
      {"holding escapes, as they read", "pw pAss-word/9 x", H("pw ", " x")},
      // A unit of a form stands for three bytes of the value at most: a value
      // of 27 bytes of escapes reads in 9, and a text of 9 is searched for it.
      {"made of escapes, as they read, the whole text", "ABCDEFGHI", H("")},
      {"an escape of another byte", "RT%2DSECRET%2D124", "RT%2DSECRET%2D124"},
      {"a stray \"%\" inside", "RT-SEC%RET-123", "RT-SEC%RET-123"},
      {"too short to be registered", "a short text", "a short text"},
      {"a part of a token alone", "RT-SECRET-12", "RT-SECRET-12"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.name;
}

// In a JSON text a registered value is found in the decoded text of each
// string and of each number, whatever its escapes there; a masked part that
// ends or begins within an escape takes the whole escape, so that the text
// stays JSON.
TEST_F(SanitizeRegistered, InJsonATokenIsFoundInTheDecodedText) {
  RegisterSecret("99887766554433");
  RegisterSecret("zz-secret-\xc3");
  RegisterSecret("\xa9-secret-yy");
  struct Case {
    const char* name;
    std::string in, want;
  } cases[] = {
      {"\\/ for /", R"({"m":"bad RT\/SLASH+PLUS9."})", H(R"({"m":"bad )", R"(."})")},
      {"\\u escapes", R"({"m":"x \u0052T-SECRET\u002d123 y"})", H(R"({"m":"x )", R"( y"})")},
      {"percent escapes in a string", R"(["refresh=RT%2FSLASH%2BPLUS9&x"])",
       H(R"(["refresh=)", R"(&x"])")},
      {"a key", R"({"RT-SECRET-123":1,"k":"v"})", H(R"({")", R"(":1,"k":"v"})")},
      {"a number", R"({"n":99887766554433,"m":-0.5e3})", H(R"({"n":")", R"(","m":-0.5e3})")},
      {"ending within an escape", R"({"m":"zz-secret-\u00e9 y"})", H(R"({"m":")", R"( y"})")},
      {"beginning within an escape", R"({"m":"x\u00e9-secret-yy"})", H(R"({"m":"x)", R"("})")},
      {"escaped in JSON in a string", R"({"m":"{\"d\":\"x RT\\u002dSECRET-123 y\"}"})",
       H(R"({"m":"{\"d\":\"x )", R"( y\"}"})")},
      // A string decoded in a string is searched on its own, however short.
      {"made of escapes, as they read, in a short string of JSON in a string",
       R"({"m":"{\"d\":\"ABCDEFGHI\\n\"}"})", H(R"({"m":"{\"d\":\")", R"(\\n\"}"})")},
      {"two strings apart", R"(["RT-SECRET","-123"])", R"(["RT-SECRET","-123"])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sanitize(c.in), c.want) << c.name;
    EXPECT_TRUE(platform::json::Parse(Sanitize(c.in)).ok()) << c.name;
  }
}

// What the program shows of a failure is the message as it stands, but for
// the registered values: none of the patterns of HTTP text apply.
TEST_F(SanitizeRegistered, MaskSecretsMasksTheRegisteredValuesAndNothingElse) {
  const std::string message =
      "the next page link \"https://h/v1/vpcs?page_token=abc123\" of the list holds no start "
      "value\nAuthorization: Basic Zm9vOmJhcg==\n{\"apikey\": \"k\", \"password\": 1}";
  EXPECT_EQ(MaskSecrets(message), message);
  EXPECT_EQ(MaskSecrets("echo: RT%2fSLASH%2bPLUS9 / RT-SECRET-123\nsecond line"),
            H("echo: ", " / ") + H("", "\nsecond line"));
  ForgetSecrets();
  EXPECT_EQ(MaskSecrets("RT-SECRET-123"), "RT-SECRET-123");
}

// Any JSON text masked is JSON, and where nothing in it is masked it is the
// text as it came: over texts a byte away from one that holds every kind of
// part masked (members masked whole, values in strings, in a header line,
// in JSON in a string, registered values in strings and numbers) and from
// one that holds the same kinds of text with nothing to mask, escapes and
// invalid UTF-8 in both; with values registered and without.
TEST_F(SanitizeRegistered, AMaskedJsonTextIsJsonAndWhereNothingIsMaskedTheText) {
  const std::string masked_page =
      R"({"vpcs":[{"id":"r006-1","name":"n\u00e9\"x","detail":"{\"password\": \"s3cr\",)"
      R"(\"n\":[1,\"token=x\"]}","access_token":"eyJ.a.b","tags":["a\ud83d\ude00\/",)"
      R"("RT-SECRET-123"],"n":-1.5e3,"ok":true,"x":null},{"m":"x token=\\\"s3cr\\\" y",)"
      R"("k":99887766554433,"e":"zz-secret-\u00e9 y","h":"GET / HTTP/1.1\nAuthorization: )"
      R"(Basic czNjcg==\nX: 1"}],"bytes":"\u00e9)"
      "\xc3\xa9\xff\xfe\"}";
  const std::string clear_page =
      R"({"vpcs":[{"id":"r006-1","name":"n\u00e9\"x","detail":"{\"pass\": \"s3cr\",)"
      R"(\"n\":[1,\"tok=x\"]}","access":"eyJ.a.b","tags":["a\ud83d\ude00\/",)"
      R"("RT-SECRET-12"],"n":-1.5e3,"ok":true,"x":null},{"m":"x tok=\\\"s3cr\\\" y",)"
      R"("k":9988776655443,"e":"zz-secret\u00e9 y","h":"GET / HTTP/1.1\nX: 1"}],"bytes":"\u00e9)"
      "\xc3\xa9\xff\xfe\"}";
  static const char kBytes[] = "{}[]:,\" \\/-+.eE0129afulnt=k\x01\x80\xff";
  const std::string alphabet(kBytes, sizeof kBytes - 1);
  for (const bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "values registered" : "none registered");
    if (registered) {
      RegisterSecret("99887766554433");
      RegisterSecret("zz-secret-\xc3");
    } else {
      ForgetSecrets();
    }
    for (const std::string* page : {&masked_page, &clear_page}) {
      std::mt19937 random(53);
      int json = 0, unmasked = 0;
      for (int i = 0; i < 2000; ++i) {
        const std::string text = i == 0 ? *page : test::OneByteAway(*page, alphabet, random);
        if (!platform::json::Parse(text).ok()) continue;
        ++json;
        const std::string masked = Sanitize(text);
        EXPECT_TRUE(platform::json::Parse(masked).ok()) << text << "\nmasked: " << masked;
        if (masked.find(kHidden) == std::string::npos) {
          ++unmasked;
          EXPECT_EQ(masked, text);
        }
      }
      EXPECT_GT(json, 500);
      if (page == &masked_page) {
        EXPECT_EQ(unmasked, 0);
      } else {
        EXPECT_GT(unmasked, json * 9 / 10);
      }
    }
  }
}

}  // namespace
}  // namespace corvel::sdk::trace
