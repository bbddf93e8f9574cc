// Tests of URL escaping, form encoding and parsing.
#include "platform/url.h"

#include <gtest/gtest.h>

namespace corvel::platform::url {
namespace {

TEST(PathEscape, OneValueIsOneSegment) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"abc-_.~XYZ09", "abc-_.~XYZ09"},
      {"a/b", "a%2Fb"},
      {"a b", "a%20b"},
      {"a+b", "a+b"},
      {"a;b,c?d", "a%3Bb%2Cc%3Fd"},
      {"$&:=@", "$&:=@"},
      {"100%", "100%25"},
      {"#frag", "%23frag"},
      {"caf\xc3\xa9", "caf%C3%A9"},
      {"..", ".."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathEscape(c.in), c.want) << c.in;
    auto back = PathUnescape(c.want);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, c.in);
  }
}

TEST(QueryEscape, BlankAsPlus) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"a b", "a+b"},
      {"a+b", "a%2Bb"},
      {"a&b=c;d", "a%26b%3Dc%3Bd"},
      {"x/y:z@w", "x%2Fy%3Az%40w"},
      {"~-._", "~-._"},
      {"refresh_token", "refresh_token"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QueryEscape(c.in), c.want) << c.in;
    EXPECT_EQ(*QueryUnescape(c.want), c.in);
  }
}

TEST(Unescape, BadEscapes) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"%zz", R"(invalid URL escape "%zz")"},
      {"ab%", R"(invalid URL escape "%")"},
      {"ab%4", R"(invalid URL escape "%4")"},
      {"%4g1", R"(invalid URL escape "%4g")"},
  };
  for (const auto& c : cases) {
    auto r = QueryUnescape(c.in);
    ASSERT_FALSE(r.ok()) << c.in;
    EXPECT_EQ(r.error().message, c.want);
  }
  EXPECT_EQ(*PathUnescape("a+b%20c"), "a+b c");
}

TEST(Values, EncodeSortsKeysKeepsValueOrder) {
  Values v;
  v.Add("start", "abc def");
  v.Add("limit", "50");
  v.Add("resource_group.id", "rg1");
  v.Add("tag", "b");
  v.Add("tag", "a");
  v.Add("Zed", "upper sorts first");
  EXPECT_EQ(v.Encode(),
            "Zed=upper+sorts+first&limit=50&resource_group.id=rg1&start=abc+def&tag=b&tag=a");
  v.Set("tag", "c");
  EXPECT_EQ(v.Get("tag"), "c");
  v.Del("Zed");
  EXPECT_FALSE(v.Has("Zed"));
  EXPECT_EQ(Values().Encode(), "");
  Values form;
  form.Add("grant_type", "refresh_token");
  form.Add("refresh_token", "r&t=1");
  form.Add("response_type", "cloud_iam");
  EXPECT_EQ(form.Encode(),
            "grant_type=refresh_token&refresh_token=r%26t%3D1&response_type=cloud_iam");
}

TEST(ParseQuery, AmpersandAndSemicolon) {
  auto r = ParseQuery("limit=50;start=a%2Fb&x=1+2&flag&&start=second&empty=");
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->Get("limit"), "50");
  EXPECT_EQ(r->Get("start"), "a/b");  // the first value of a key
  EXPECT_EQ(r->GetAll("start")->size(), 2u);
  EXPECT_EQ(r->Get("x"), "1 2");
  EXPECT_TRUE(r->Has("flag"));
  EXPECT_EQ(r->Get("flag"), "");
  EXPECT_TRUE(r->Has("empty"));
  EXPECT_FALSE(r->Has("missing"));
}

TEST(ParseQuery, BadPairReportedOthersKept) {
  ParsedQuery p = ParseQueryLenient("a=1&b=%zz&c=3");
  EXPECT_FALSE(p.status.ok());
  EXPECT_EQ(p.status.error().message, R"(invalid URL escape "%zz")");
  EXPECT_EQ(p.values.Get("a"), "1");
  EXPECT_EQ(p.values.Get("c"), "3");
  EXPECT_FALSE(ParseQuery("a=1&b=%zz").ok());
}

TEST(ParseUrl, Parts) {
  struct Case {
    std::string in;
    std::string scheme, host, path, raw_query, fragment, request_uri;
  } cases[] = {
      {"https://us-south.example.com/v1/vpcs?limit=50&start=abc", "https", "us-south.example.com",
       "/v1/vpcs", "limit=50&start=abc", "", "/v1/vpcs?limit=50&start=abc"},
      {"HTTPS://h:8443/a%2Fb/c%20d#frag%20x", "https", "h:8443", "/a/b/c d", "", "frag x",
       "/a%2Fb/c%20d"},
      {"/v1/vpcs?start=x;limit=2", "", "", "/v1/vpcs", "start=x;limit=2", "",
       "/v1/vpcs?start=x;limit=2"},
      {"vpcs?start=1", "", "", "vpcs", "start=1", "", "vpcs?start=1"},
      {"?start=1", "", "", "", "start=1", "", "/?start=1"},
      {"https://h", "https", "h", "", "", "", "/"},
      {"//h/p", "", "h", "/p", "", "", "/p"},
      {"https://user:pw@h/p", "https", "h", "/p", "", "", "/p"},
      {"http://[::1]:80/x", "http", "[::1]:80", "/x", "", "", "/x"},
  };
  for (const auto& c : cases) {
    auto r = Parse(c.in);
    ASSERT_TRUE(r.ok()) << c.in << ": " << r.error().message;
    EXPECT_EQ(r->scheme, c.scheme) << c.in;
    EXPECT_EQ(r->host, c.host) << c.in;
    EXPECT_EQ(r->path, c.path) << c.in;
    EXPECT_EQ(r->raw_query, c.raw_query) << c.in;
    EXPECT_EQ(r->fragment, c.fragment) << c.in;
    EXPECT_EQ(r->RequestUri(), c.request_uri) << c.in;
  }
  auto u = Parse("https://user:pw@h:8443/a%2Fb?q=1#f");
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u->String(), "https://user:pw@h:8443/a%2Fb?q=1#f");
  EXPECT_EQ(u->Hostname(), "h");
  EXPECT_EQ(u->Port(), "8443");
  EXPECT_EQ(u->user, "user:pw");
  EXPECT_EQ(u->Query().Get("q"), "1");
  EXPECT_EQ(Parse("mailto:ann@example.com")->opaque, "ann@example.com");
}

TEST(ParseUrl, Errors) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {":foo", R"(parse ":foo": missing protocol scheme)"},
      {"a:b/c:d", ""},  // scheme "a", opaque
      {"1a:b", R"(parse "1a:b": first path segment in URL cannot contain colon)"},
      // A port that is no number may be a password, and what follows it the
      // rest of that password: neither is shown.
      {"http://h:8x/y", R"(parse "http://h:xxxxx": invalid port "xxxxx" after host)"},
      {"http://h/%zz", R"(parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://h/\n", "parse \"http://h/\n\": net/url: invalid control character in URL"},
      // A user part is never shown, nor a piece of it quoted.
      {"https://someone:S3C/RET@127.0.0.1:9/x",
       R"(parse "https://someone:xxxxx@127.0.0.1:9/x": invalid port "xxxxx" after host)"},
      {"http://u:pw@h/%zz", R"(parse "http://u:xxxxx@h/%zz": invalid URL escape "xxxxx")"},
  };
  for (const auto& c : cases) {
    auto r = Parse(c.in);
    if (c.want.empty()) {
      EXPECT_TRUE(r.ok()) << c.in;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.in;
    EXPECT_EQ(r.error().message, c.want);
  }
}

// A URL's user part was shown whole in every error text of a request.
TEST(RedactedUrl, TheUserPartIsMaskedAsAProxysIs) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://someone:S3CRETPW@127.0.0.1:9/identity/token",
       "https://someone:xxxxx@127.0.0.1:9/identity/token"},
      {"HTTPS://someone:S3CRETPW@h?q=1#f", "HTTPS://someone:xxxxx@h?q=1#f"},
      {"https://t0kenAsUser@h/x", "https://xxxxx@h/x"},
      {"https://u:p@ss@h:1/x@y", "https://u:xxxxx@h:1/x@y"},
      {"//u:pw@h/p", "//u:xxxxx@h/p"},
      // A password holding "/", "?" or "#" unescaped: the authority is no
      // host[:port], so the user part runs to the last "@".
      {"https://someone:S3C/RET@127.0.0.1:9/identity/token",
       "https://someone:xxxxx@127.0.0.1:9/identity/token"},
      {"https://u:p?w#d@h", "https://u:xxxxx@h"},
      {"https://u:/pw@h/x", "https://u:xxxxx@h/x"},
      {"https://u:1:2/3@h/x", "https://u:xxxxx@h/x"},
      // No user part: an "@" in the path or query stays.
      {"https://api.example.com/v1/users/a@b.com", "https://api.example.com/v1/users/a@b.com"},
      {"https://h:8443/v1/a@b?x=c@d", "https://h:8443/v1/a@b?x=c@d"},
      {"https://[::1]:8443/a@b", "https://[::1]:8443/a@b"},
      {"https://h", "https://h"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(Redacted(url), shown) << url;
}

// Texts that are no valid URL, or whose user part reads as a host and port,
// were shown whole: a password with no host after it, and one holding "/"
// after digits. The rest of such a text may be the rest of the password
// ("S3C/RET" showed "/RET"): it is masked too.
TEST(RedactedUrl, AUserPartIsMaskedWhereTheTextIsNoValidUrl) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://someone:S3CRETPW", "https://someone:xxxxx"},
      {"https://someone:S3CRETPW/identity/token", "https://someone:xxxxx"},
      {"https://someone:S3C/RET", "https://someone:xxxxx"},
      {"https://someone:S3C?RE#T", "https://someone:xxxxx"},
      {"https://someone:S3C:RET", "https://someone:xxxxx"},
      {"https://[::1]:S3CRETPW/x", "https://[::1]:xxxxx"},
      // What holds no password stays: an empty port.
      {"https://h:/x", "https://h:/x"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(Redacted(url), shown) << url;
}

// A value with a blank or a tab before it ("export HTTPS_PROXY=\" http://...")
// was read as having no authority, and shown whole.
TEST(RedactedUrl, WhiteSpaceAroundAValueChangesNothingInItsMasking) {
  struct Case {
    Role role;
    std::string text, shown, user;  // the user part, "" for none
  } cases[] = {
      {Role::kProxy, " http://puser:PASSWORD", " http://puser:xxxxx", ""},
      {Role::kProxy, "\thttp://puser:PASS/WORD\n", "\thttp://puser:xxxxx\n", ""},
      {Role::kProxy, "  http://u:pw@proxy:3128 ", "  http://u:xxxxx@proxy:3128 ", "u:pw"},
      {Role::kProxy, " puser:PASSWORD", " puser:xxxxx", ""},
      {Role::kResource, " https://someone:S3C/RET", " https://someone:xxxxx", ""},
      {Role::kResource, "\thttps://u:pw@h/x ", "\thttps://u:xxxxx@h/x ", "u:pw"},
      {Role::kResource, " https://h:8443/v1/a@b", " https://h:8443/v1/a@b", ""},
      {Role::kProxy, " \t", " \t", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Redacted(c.text, c.role), c.shown) << '"' << c.text << '"';
    const auto user = UserPart(c.text, c.role);
    EXPECT_EQ(user ? c.text.substr(user->first, user->second - user->first) : "", c.user)
        << '"' << c.text << '"';
  }
}

// A valid URL whose first piece of path held "@" was shown with the text
// before that "@" as its user part: "https://evil.example/@api.example/v1"
// as "https://xxxxx@api.example/v1", naming a host that was not contacted.
// The host stays; what stands before the "@" in that piece may be the rest
// of a password holding "/", "?" or "#", and is masked.
TEST(RedactedUrl, AnAtInThePathNamedAHostThatWasNotContacted) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://evil.example/@api.good.example/v1/vpcs",
       "https://evil.example/@api.good.example/v1/vpcs"},
      {"https://evil.example:8443/@api.good.example/v1/vpcs",
       "https://evil.example:8443/@api.good.example/v1/vpcs"},
      {"https://evil.example?@api.good.example", "https://evil.example?@api.good.example"},
      {"https://user:1234/5678@h/x", "https://user:1234/xxxxx@h/x"},
      {"https://user:1234/5678@h", "https://user:1234/xxxxx@h"},
      {"https://user:1234?56@78@h#f", "https://user:1234?xxxxx@h#f"},
      {"https://user:1234#5678@h:1/x@y", "https://user:1234#xxxxx@h:1/x@y"},
      {"https://t0/ken@h/x", "https://t0/xxxxx@h/x"},
      // A host in brackets is no user name; an "@" in a later piece is the path's.
      {"https://[::1]:8443/a@b", "https://[::1]:8443/a@b"},
      {"https://h:8443/v1/a@b", "https://h:8443/v1/a@b"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(Redacted(url), shown) << url;
}

TEST(ResolveReference, Rfc3986Examples) {
  const Url base = *Parse("http://a/b/c/d;p?q");
  struct Case {
    std::string ref, want;
  } cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"", "http://a/b/c/d;p?q"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},
      {"g;x=1/../y", "http://a/b/c/y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveReference(base, *Parse(c.ref)).String(), c.want) << c.ref;
  }
}

}  // namespace
}  // namespace corvel::platform::url
