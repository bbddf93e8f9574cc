// Conversion of failed operations into QuarnError, through a session whose
// answers come from a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/client/scripted_transport.h"
#include "clientlib/errors/errors.h"
#include "clientlib/session/session.h"

namespace corvel::clientlib::errors {
namespace {

using api::testing::ScriptedTransport;
namespace network = api::client::network;

// Each row drives one failed VPC read through a fresh session whose every answer is the row's
// status and body.
struct Case {
  std::string name;
  bool single;  // GetVpcsID (lists 404) instead of GetVpcs (lists nothing)
  int status;
  std::string body;
  std::string want;  // the converted error's text
  bool quarn = true;
};

TEST(ToError, ConversionTable) {
  // This is a full error document with two items, a target and a trace. When a failure's body
  // already is one, it comes back byte for byte, as in the listed 404 and status 600 rows.
  const std::string two_items =
      R"({"errors":[{"code":"not_found","message":"VPC not found","more_info":"https://docs.test/e","target":{"name":"id","type":"parameter"}},{"code":"other","message":"m"}],"trace":"t-1"})";
  const std::vector<Case> cases = {
      {"catch-all with an HTML page gets the status", false, 502, "<html>Bad gateway</html>",
       R"({"errors":[{"code":"unexpected_return_value","message":"\u003chtml\u003eBad gateway\u003c/html\u003e","target":{"name":"502","type":"http_code"}}]})"},
      {"listed 404 with the API's document keeps both items", true, 404, two_items, two_items},
      {"listed 404 with null keeps the empty target", true, 404, "null",
       R"({"errors":[{"code":"unexpected_return_value","message":"null","target":{}}]})"},
      {"catch-all with an empty body", true, 500, "",
       R"({"errors":[{"code":"unexpected_return_value","target":{"name":"500","type":"http_code"}}]})"},
      {"the API's own single unexpected item with a target gets the status", false, 503,
       R"({"errors":[{"code":"unexpected_return_value","message":"m","target":{"name":"x"}}],"trace":"t"})",
       R"({"errors":[{"code":"unexpected_return_value","message":"m","target":{"name":"503","type":"http_code"}}],"trace":"t"})"},
      {"the API's own single unexpected item without a target stays", false, 503,
       R"({"errors":[{"code":"unexpected_return_value","message":"m"}]})",
       R"({"errors":[{"code":"unexpected_return_value","message":"m"}]})"},
      {"another code stays", false, 500, R"({"errors":[{"code":"internal","target":{}}]})",
       R"({"errors":[{"code":"internal","target":{}}]})"},
      // An unexpected status with a body that is no error document once gave
      // a blank error table that named nothing.
      {"a success status the operation does not list", true, 201, "{}",
       R"({"errors":[{"code":"unexpected_return_value","message":"{}","target":{"name":"201","type":"http_code"}}]})"},
      {"an unknown status with a record", false, 299, R"({"id":"v1","name":"web"})",
       R"({"errors":[{"code":"unexpected_return_value","message":"{\"id\":\"v1\",\"name\":\"web\"}","target":{"name":"299","type":"http_code"}}]})"},
      {"an unknown status with an error document keeps it", false, 600, two_items, two_items},
      {"a listed status with an empty object stays as it is", true, 404, "{}", "{}"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto transport = std::make_shared<ScriptedTransport>();
    // The callback captures the row by reference, which holds because the session and its
    // transport are made and used inside this iteration.
    transport->answer = [&](const platform::HttpRequest&) {
      return ScriptedTransport::Reply(tc.status, tc.body);
    };
    auto s = session::New("tok", "api.test", false, {.debug_out = {}, .transport = transport});
    std::shared_ptr<api::runtime::ResponseRecord> answered;
    platform::Status converted;
    if (tc.single) {
      // Both branches take the answer's record from the failed result before converting it, so the
      // record can be compared with the conversion afterwards.
      auto r = s->Quarn->Network->GetVpcsID(&network::GetVpcsIDParams().WithID("v1"), s->Auth());
      ASSERT_FALSE(r.ok());
      answered = r.error().record;
      converted = ToError(r);
    } else {
      auto r = s->Quarn->Network->GetVpcs(nullptr, s->Auth());
      ASSERT_FALSE(r.ok());
      answered = r.error().record;
      converted = ToError(r);
    }
    ASSERT_FALSE(converted.ok());
    EXPECT_EQ(converted.error().message, tc.want);
    ASSERT_TRUE(IsQuarnError(converted.error()));
    auto back = AsQuarnError(converted.error());
    ASSERT_TRUE(back.has_value());
    // The recovered QuarnError renders the same text as the converted message.
    EXPECT_EQ(back->Error(), tc.want);
    // The answer's record shows the same document.
    ASSERT_NE(answered, nullptr);
    // The record's own error payload, written as JSON, also equals the expected text.
    EXPECT_EQ(api::models::WriteJson(*answered->ErrorPayload()), tc.want);
  }
}

TEST(ToError, OtherErrorsPassUnchanged) {
  // A successful result converts to an ok status.
  EXPECT_TRUE(ToError(api::runtime::OperationResult<int>(std::make_shared<int>(1))).ok());

  // An error with no record keeps its message and kind 801 and is not a QuarnError.
  api::runtime::OperationError deadline{nullptr, platform::Error("context deadline exceeded", 801)};
  platform::Error e = ToError(deadline);
  EXPECT_EQ(e.message, "context deadline exceeded");
  EXPECT_EQ(e.kind, 801);
  EXPECT_FALSE(IsQuarnError(e));
  EXPECT_FALSE(AsQuarnError(e).has_value());

  // A record whose Payload is not an error document gives its text.
  auto ok = std::make_shared<network::GetVpcsOK>();
  // A record whose payload is not an error document is rendered as text: method and path, status,
  // operation name, then two spaces and null for the empty payload.
  platform::Error text = ToError(api::runtime::OperationError{ok, {}});
  EXPECT_EQ(text.message, "[GET /vpcs][200] getVpcsOK  null");
  EXPECT_FALSE(IsQuarnError(text));

  // A default-constructed QuarnError renders as null.
  EXPECT_EQ(QuarnError{}.Error(), "null");
}

}  // namespace
}  // namespace corvel::clientlib::errors
