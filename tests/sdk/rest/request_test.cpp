// The REST request builder: URL query, body choice, multipart parts, headers.
#include "sdk/common/rest/request.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/common/rest/header.h"
#include "sdk/common/rest/multipart.h"
#include "sdk/rest/recording_transport.h"

namespace corvel::sdk::rest {
namespace {
using test::HeaderOf;

// The URL's own a=1 stays first; the added values come after it, sorted by name, and the space in
// "x y" becomes +, giving a=1&a=2&b=x+y.
TEST(RequestTest, AddedQueryValuesFollowTheURLsOwnAndAreSortedByName) {
  Request r = GetRequest("https://api.example/v1/items?a=1");
  r.Query("b", "x y").Query("a", "2");
  auto built = r.Build();
  ASSERT_TRUE(built.ok()) << built.error().message;
  EXPECT_EQ(built->url, "https://api.example/v1/items?a=1&a=2&b=x+y");
  EXPECT_EQ(built->method, "GET");
}

// With no added query values the URL is not rebuilt, so the bad escape %zz and the z-before-a
// order come through unchanged.
TEST(RequestTest, URLWithoutAddedQueryIsSentUnchanged) {
  Request r = NewRequest("https://api.example/v1/items?z=1&a=%zz");
  auto built = r.Build();
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->url, "https://api.example/v1/items?z=1&a=%zz");
  EXPECT_TRUE(built->body.empty());
}

TEST(RequestTest, UnparsableURLWithQueryValuesFailsTheBuild) {
  // The \x01 byte makes the URL unparsable; the added query value forces a parse, so the build
  // fails.
  Request r = GetRequest("https://api.example/v1/\x01");
  r.Query("a", "1");
  EXPECT_FALSE(r.Build().ok());
}

// Form fields replace both the text body and the caller's Content-Type; they are sorted by name,
// and the & in x&y becomes %26.
TEST(RequestTest, FormFieldsWinOverACustomBody) {
  Request r = PostRequest("https://h/token");
  r.Set("Content-Type", "text/plain").BodyText("ignored").Field("b", "2").Field("a", "x&y");
  auto built = r.Build();
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->body, "a=x%26y&b=2");
  EXPECT_EQ(HeaderOf(*built, "Content-Type"), "application/x-www-form-urlencoded");
}

TEST(RequestTest, CustomBodiesAreSentAsTheyAreOrAsCompactJSON) {
  auto json_body = platform::json::Value::Object();
  json_body.Add("name", platform::json::Value::String("a<b"));
  json_body.Add("n", platform::json::Value::Int(2));
  struct Case {
    rest::Body body;
    std::string want;
  } cases[] = {
      {Bytes{"raw bytes"}, "raw bytes"},
      {std::make_shared<std::istringstream>("from a stream"), "from a stream"},
      {json_body, R"({"name":"a\u003cb","n":2})"},
      {std::monostate{}, ""},
  };
  for (auto& c : cases) {
    Request r = PutRequest("https://h/x");
    // The header is set in lower case and read back under its canonical name, and none of these
    // body kinds overwrites it.
    r.Set("content-type", "application/merge-patch+json").Body(c.body);
    auto built = r.Build();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->body, c.want);
    // A custom body keeps the caller's Content-Type.
    EXPECT_EQ(HeaderOf(*built, "Content-Type"), "application/merge-patch+json");
  }
}

// A file turns fields and files into one multipart body whose Content-Type replaces the caller's
// application/json; the parts appear by name, so file comes before note.
TEST(RequestTest, FilesAndFieldsGoIntoOneMultipartBody) {
  Request r = PostRequest("https://h/upload");
  r.Set("Content-Type", "application/json");
  r.Field("note", "hello");
  // The empty content type becomes application/octet-stream in the part, and the quote and
  // backslash in the filename are escaped.
  r.File("file", {"a\"b\\c.txt", std::make_shared<std::istringstream>("content"), ""});
  auto built = r.Build();
  ASSERT_TRUE(built.ok());
  std::string type = HeaderOf(*built, "Content-Type");
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  // The boundary is read back from the header because the expected body has to contain it.
  std::string boundary = type.substr(std::string("multipart/form-data; boundary=").size());
  EXPECT_EQ(built->body,
            "--" + boundary + "\r\n" +
                "Content-Disposition: form-data; name=\"file\"; filename=\"a\\\"b\\\\c.txt\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\ncontent\r\n--" +
                boundary + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n--" +
                boundary + "--\r\n");
}

// Bodies built from streams must survive a second Build: the second multipart body still holds the
// file's bytes.
TEST(RequestTest, RetryBuildOfStreamBodiesGivesTheSameRequest) {
  Request upload = PostRequest("https://h/upload");
  upload.File("file",
              {"f.bin", std::make_shared<std::istringstream>("bytes"), "application/x-raw"});
  auto first = upload.Build();
  auto second = upload.Build();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(second->body.find("bytes"), std::string::npos);
  EXPECT_EQ(HeaderOf(*second, "Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);

  Request streamed = PostRequest("https://h/x");
  // A plain stream body also gives its full content again on the second build.
  streamed.Body(std::make_shared<std::istringstream>("once"));
  ASSERT_TRUE(streamed.Build().ok());
  auto again = streamed.Build();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->body, "once");
}

// Canonical form capitalises each dash-separated word and lowercases the rest; a name with a space
// is returned unchanged.
TEST(RequestTest, HeaderNamesAreCanonical) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"x-auth-token", "X-Auth-Token"},
               {"CONTENT-TYPE", "Content-Type"},
               {"accept", "Accept"},
               {"bad header", "bad header"}};
  for (const auto& c : cases) EXPECT_EQ(CanonicalHeaderKey(c.in), c.want);

  Request r = GetRequest("https://h/");
  // Two spellings of the same name share one canonical key and hold two values; Set then replaces
  // both with a single value.
  r.Add("x-auth-token", "1").Add("X-AUTH-TOKEN", "2");
  EXPECT_EQ(r.header().Values("X-Auth-Token")->size(), 2u);
  r.Set("x-Auth-token", "3");
  ASSERT_EQ(r.header().Values("X-Auth-Token")->size(), 1u);
  EXPECT_EQ(r.header().Get("x-auth-token"), "3");
}

// Built headers come out sorted by name (X-A before X-B), while the values of one name keep the
// order they were added: 1, then 3.
TEST(RequestTest, HeadersAreCopiedWithEveryValueInOrder) {
  Request r = DeleteRequest("https://h/x");
  r.Add("X-B", "1").Add("X-A", "2").Add("X-B", "3");
  auto built = r.Build();
  ASSERT_TRUE(built.ok());
  platform::HttpHeaders want = {{"X-A", "2"}, {"X-B", "1"}, {"X-B", "3"}};
  EXPECT_EQ(built->headers, want);
  EXPECT_EQ(built->method, "DELETE");
}

TEST(MultipartTest, EscapeQuotesDoublesBackslashesAndQuotesQuotes) {
  EXPECT_EQ(EscapeQuotes(R"(a"b\c)"), R"(a\"b\\c)");
}

}  // namespace
}  // namespace corvel::sdk::rest
