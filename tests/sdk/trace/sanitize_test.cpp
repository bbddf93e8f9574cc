// Masking of credentials in traced requests and responses.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::sdk::trace {
namespace {

constexpr const char* kHidden = "[PRIVATE DATA HIDDEN]";

std::string H(std::string before, std::string after = "") { return before + kHidden + after; }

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
      // A quote within a value opens no string: the one after holds the form.
      {R"(x token='a"b' y, "u?token=","z":1)",
       H(R"(x token=')", R"(' y, "u?token=)") + H("", R"(","z":1)")},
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
    for (const char* v :
         {"RT-SECRET-123", "Bearer eyJ0.eyJ1.c2lnAccess", "RT/SLASH+PLUS9", "AAAAsecretBBBB",
          "BBBBcloseCCCC", "50%OFF-CODE", "p%41ss-word%2F9", "short"}) {
      RegisterSecret(v);
    }
  }
  void TearDown() override { ForgetSecrets(); }
};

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
      {"an escape of another byte", "RT%2DSECRET%2D124", "RT%2DSECRET%2D124"},
      {"a stray \"%\" inside", "RT-SEC%RET-123", "RT-SEC%RET-123"},
      {"too short to be registered", "a short text", "a short text"},
      {"a part of a token alone", "RT-SECRET-12", "RT-SECRET-12"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.want) << c.name;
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

}  // namespace
}  // namespace corvel::sdk::trace
