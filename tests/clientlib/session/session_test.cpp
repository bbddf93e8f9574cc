// The API session: the tolerant JSON decoder, the token writer and the
// masked debug dump.
#include "clientlib/session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "api/client/scripted_transport.h"
#include "api/runtime/responses.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::clientlib::session {
namespace {

using api::testing::ScriptedTransport;
namespace models = api::models;
namespace network = api::client::network;

struct DocumentCase {
  std::string name;
  std::string body;
  std::string want;  // the document afterwards, as compact JSON
};

TEST(QuarnJSONConsumer, ErrorDocumentTable) {
  const std::vector<DocumentCase> cases = {
      {"exactly null", "null",
       R"({"errors":[{"code":"unexpected_return_value","message":"null","target":{}}]})"},
      {"empty body", "", R"({"errors":[{"code":"unexpected_return_value","target":{}}]})"},
      {"null and a line feed is the JSON null", "null\n", "{}"},
      {"empty object", "{}", "{}"},
      {"HTML page", "<html><body>Bad gateway</body></html>",
       R"({"errors":[{"code":"unexpected_return_value","message":"\u003chtml\u003e\u003cbody\u003eBad gateway\u003c/body\u003e\u003c/html\u003e","target":{}}]})"},
      {"document followed by text", R"({"errors":[{"code":"x"}]} trailing)",
       R"({"errors":[{"code":"x"}]})"},
      {"JSON of another shape", "[1,2]",
       R"({"errors":[{"code":"unexpected_return_value","message":"[1,2]","target":{}}]})"},
      {"a member of another kind keeps the trace", R"({"trace":"t-9","errors":5})",
       R"({"errors":[{"code":"unexpected_return_value","message":"{\"trace\":\"t-9\",\"errors\":5}","target":{}}],"trace":"t-9"})"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    models::Quarnerror document;
    api::runtime::TargetOf<models::Quarnerror> target(document);
    EXPECT_TRUE(QuarnJSONConsumer(tc.body, target).ok());
    EXPECT_EQ(models::WriteJson(document), tc.want);
  }
}

struct SuccessCase {
  std::string name;
  std::string body;
  bool ok;
  std::string want_name;
};

TEST(QuarnJSONConsumer, SuccessRecordTable) {
  const std::vector<SuccessCase> cases = {
      // A success without a record once passed for an empty record.
      {"null is a failure", "null", false, ""},
      {"empty body is a failure", "", false, ""},
      {"a list is a failure", "[]", false, ""},
      {"a number is a failure", "42", false, ""},
      {"a text is a failure", R"("vpc-1")", false, ""},
      {"an empty object is an empty record", "{}", true, ""},
      {"a member of another kind is passed over", R"({"name":"vpc-1","tags":7})", true, "vpc-1"},
      {"text after the value is not examined", R"({"name":"vpc-1"} <!-- -->)", true, "vpc-1"},
      {"not JSON at all is a failure", "<html>maintenance</html>", false, ""},
      {"cut short is a failure", R"({"name":"vpc-1","tags":["a")", false, ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    models::PostVpcsParamsBody record;
    api::runtime::TargetOf<models::PostVpcsParamsBody> target(record);
    platform::Status st = QuarnJSONConsumer(tc.body, target);
    EXPECT_EQ(st.ok(), tc.ok);
    if (tc.ok) {
      EXPECT_EQ(record.Name, tc.want_name);
    }
  }
}

// A record with a member that may hold any JSON value.
struct Loose {
  models::AnyValue Data;
  static constexpr auto kMembers = std::tuple{models::Member("data", &Loose::Data)};
};

TEST(QuarnJSONConsumer, NumbersKeepTheirText) {
  Loose record;
  api::runtime::TargetOf<Loose> target(record);
  ASSERT_TRUE(QuarnJSONConsumer(R"({"data":{"price":1.50,"n":[10e2]}})", target).ok());
  EXPECT_EQ(models::WriteJson(record), R"({"data":{"price":1.50,"n":[10e2]}})");
}

TEST(QuarnJSONConsumer, SuccessWithBrokenBodyFailsTheOperation) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(200, R"({"vpcs":[{"id":"v1"},)");
  };
  auto s = New("tok", "api.test", false, {.debug_out = {}, .transport = transport});
  auto r = s->Quarn->Network->GetVpcs(nullptr, s->Auth());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().record, nullptr);
  EXPECT_NE(r.error().Error().find("not valid JSON"), std::string::npos);

  // An empty 204 stays a success, its payload holding the synthesised item.
  transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(204, "", "");
  };
  auto d = s->Quarn->Network->DeleteVpcsID(&network::DeleteVpcsIDParams().WithID("v1"), s->Auth());
  ASSERT_TRUE(d.ok());
  ASSERT_EQ(d->Payload->Errors.size(), 1u);
  EXPECT_EQ(d->Payload->Errors[0]->Code, "unexpected_return_value");
}

TEST(Session, SendsTheTokenOverHttpsUnderV1) {
  auto transport = std::make_shared<ScriptedTransport>();
  std::string dumped;
  auto s = New("tok-1", "api.test:8443", false,
               {.debug_out = [&](std::string_view t) { dumped += t; }, .transport = transport});
  EXPECT_EQ(s->IAMToken, "tok-1");
  EXPECT_TRUE(s->IMSToken.empty());
  auto auth = s->Auth();
  (void)s->Quarn->Geography->GetRegions(nullptr, auth);
  s->IAMToken = "tok-2";
  (void)s->Quarn->Geography->GetRegions(nullptr, auth);
  ASSERT_EQ(transport->sent.size(), 2u);
  EXPECT_EQ(transport->sent[0].url, "https://api.test:8443/v1/regions");
  EXPECT_EQ(*platform::FindHeader(transport->sent[0].headers, "X-Auth-Token"), "tok-1");
  EXPECT_EQ(*platform::FindHeader(transport->sent[1].headers, "X-Auth-Token"), "tok-2");
  EXPECT_EQ(dumped, "");
}

TEST(Session, DebugDumpIsMaskedFully) {
  const std::string token = "eyJ.secret-token.sig";
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(201, R"({"id":"s1","password":"hunter2","name":"n"})");
  };
  std::vector<std::string> blocks;
  auto s = New(
      token, "api.test", true,
      {.debug_out = [&](std::string_view t) { blocks.emplace_back(t); }, .transport = transport});
  network::PostVpcsParams p;
  auto body = std::make_shared<models::PostVpcsParamsBody>();
  body->Name = "n";
  p.SetBody(body);
  (void)s->Quarn->Network->PostVpcs(&p, s->Auth());
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].rfind("POST /v1/vpcs HTTP/1.1\n", 0), 0u) << blocks[0];
  EXPECT_NE(blocks[0].find("X-Auth-Token: [PRIVATE DATA HIDDEN]\n"), std::string::npos)
      << blocks[0];
  EXPECT_EQ(blocks[1].rfind("HTTP/1.1 201", 0), 0u) << blocks[1];
  for (const auto& b : blocks) {
    EXPECT_EQ(b.find(token), std::string::npos) << b;
    EXPECT_EQ(b.find("hunter2"), std::string::npos) << b;
  }
}

// Under CV_DEBUG an answer's escape sequences reached the terminal raw.
TEST(Session, DebugDumpShowsTheServersControlCharacters) {
  sdk::terminal::ScopedColors colors(false);
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(
        200, "{\"regions\":[{\"name\":\"a\x1b[2J\x1b]0;t\a\xe2\x80\xae\xef\xb8\x8f\"}]}\r\n");
  };
  std::string dumped;
  auto s = New("tok", "api.test", true,
               {.debug_out = [&](std::string_view t) { dumped += t; }, .transport = transport});
  (void)s->Quarn->Geography->GetRegions(nullptr, s->Auth());
  EXPECT_TRUE(dumped.ends_with(
      "\n{\"regions\":[{\"name\":\"a\\x1b[2J\\x1b]0;t\\a\\u202e\\ufe0f\"}]}\r\n\n"))
      << dumped;
}

}  // namespace
}  // namespace corvel::clientlib::session
