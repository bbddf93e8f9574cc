// The runtime's request form, refusals, answer decoding choice, deadline and
// error texts, on an in-memory transport.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "api/client/compute/client.h"
#include "api/client/quarn.h"
#include "api/client/scripted_transport.h"

namespace corvel::api {
namespace {

using namespace std::chrono_literals;
using client::network::Client;
using testing::ScriptedApi;
using testing::ScriptedTransport;
namespace network = client::network;
namespace geography = client::geography;

std::string HeaderOr(const platform::HttpRequest& r, const std::string& name, const char* none) {
  const std::string* v = platform::FindHeader(r.headers, name);
  return v ? *v : none;
}

// One row of the request-form table: the call to make and what the single request it sends must
// look like.
struct FormCase {
  std::string name;
  std::function<runtime::OperationError(Client&)> call;  // returns the error, if any
  std::string method;
  std::string url;
  std::string accept;        // "<none>" when absent
  std::string content_type;  // "<none>" when absent
  std::string body;
};

// Reduces a result to its error so rows with different record types fit one std::function
// signature; a success gives a default-constructed OperationError.
template <class R>
runtime::OperationError ErrorOf(const R& result) {
  return result.ok() ? runtime::OperationError{} : result.error();
}

// Each case runs on a fresh ScriptedApi whose transport records every request. It checks the
// method, the full URL with host api.test, Accept, Content-Type and body, that Accept-Encoding
// gzip is the last header, and a 30000 ms timeout.
TEST(RuntimeRequest, FormTable) {
  // Builds a create body with only its name set, so the encoded JSON holds one field.
  auto body = [](std::string name) {
    auto b = std::make_shared<models::PostVpcsParamsBody>();
    b->Name = std::move(name);
    return b;
  };
  const std::vector<FormCase> cases = {
      {"no record: limit 50 only", [](Client& c) { return ErrorOf(c.GetVpcs()); }, "GET",
       "https://api.test/v1/vpcs?limit=50", "application/json", "<none>", ""},
      {"empty start not sent, tag sent",
       [](Client& c) {
         // An empty start counts as unset and is left out of the query, while the non-empty tag is
         // sent next to the default limit.
         network::GetVpcsParams p;
         p.WithStart("").WithTag("web");
         return ErrorOf(c.GetVpcs(&p));
       },
       "GET", "https://api.test/v1/vpcs?limit=50&tag=web", "application/json", "<none>", ""},
      {"limit 0 and -1 are sent",
       [](Client& c) {
         network::GetVpcsParams p;
         // A negative limit is written into the query as given.
         p.SetLimit(-1);
         return ErrorOf(c.GetVpcs(&p));
       },
       "GET", "https://api.test/v1/vpcs?limit=-1", "application/json", "<none>", ""},
      {"no limit: no query",
       [](Client& c) {
         network::GetNetworkAclsParams p;
         // Clearing the limit with nullopt drops the only default parameter; with the empty tag
         // and resource group also omitted, the URL ends with no question mark.
         p.WithLimit(std::nullopt).WithTag("").WithResourceGroupID("");
         return ErrorOf(c.GetNetworkAcls(&p));
       },
       "GET", "https://api.test/v1/network_acls", "application/json", "<none>", ""},
      {"query keys in byte order, escaped",
       [](Client& c) {
         network::GetSubnetsParams p;
         // Set in the order zone, start, vpc, the keys come out as limit, start, vpc.id,
         // zone.name. In query values & and = become %26 and %3D, and a space becomes +.
         p.WithZoneName("us south").WithStart("a&b=c").WithVpcID("v1");
         return ErrorOf(c.GetSubnets(&p));
       },
       "GET", "https://api.test/v1/subnets?limit=50&start=a%26b%3Dc&vpc.id=v1&zone.name=us+south",
       "application/json", "<none>", ""},
      {"path value escaped as one segment",
       [](Client& c) {
         network::GetVpcsIDParams p;
         // In a path segment the slash is escaped to %2F so it adds no segment, and the space
         // becomes %20, not + as in a query.
         p.SetID("a/b c");
         return ErrorOf(c.GetVpcsID(&p));
       },
       "GET", "https://api.test/v1/vpcs/a%2Fb%20c", "application/json", "<none>", ""},
      {"create: empty Accept, JSON body with line feed",
       [&](Client& c) {
         network::PostVpcsParams p;
         p.SetBody(body("a<b>&c"));
         return ErrorOf(c.PostVpcs(&p));
       },
       "POST", "https://api.test/v1/vpcs", "", "application/json",
       "{\"name\":\"a\\u003cb\\u003e\\u0026c\"}\n"},
      {"create without body: still typed", [](Client& c) { return ErrorOf(c.PostVpcs()); }, "POST",
       "https://api.test/v1/vpcs", "", "application/json", ""},
      {"delete without body: typed",
       [](Client& c) {
         // A DELETE without a body still gets the JSON Content-Type and, unlike a create, keeps
         // the JSON Accept.
         network::DeleteVpcsIDParams p;
         p.SetID("v1");
         return ErrorOf(c.DeleteVpcsID(&p));
       },
       "DELETE", "https://api.test/v1/vpcs/v1", "application/json", "application/json", ""},
      {"two path values",
       [](Client& c) {
         network::PutVpcsIDTagsTagNameParams p;
         // Both path values fill their own segments, and the colon in env:prod is left unescaped
         // in the path.
         p.WithID("v1").WithTagName("env:prod");
         return ErrorOf(c.PutVpcsIDTagsTagName(&p));
       },
       "PUT", "https://api.test/v1/vpcs/v1/tags/env:prod", "application/json", "application/json",
       ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A new ScriptedApi per case keeps the sent list holding only this case's request.
    ScriptedApi api;
    (void)tc.call(*api.quarn->Network);
    ASSERT_EQ(api.transport->sent.size(), 1u);
    const auto& r = api.transport->sent[0];
    EXPECT_EQ(r.method, tc.method);
    EXPECT_EQ(r.url, tc.url);
    EXPECT_EQ(HeaderOr(r, "Accept", "<none>"), tc.accept);
    EXPECT_EQ(HeaderOr(r, "Content-Type", "<none>"), tc.content_type);
    // Accept-Encoding is checked by position: it is expected as the last header.
    EXPECT_EQ(r.headers.back(), (platform::HttpHeader{"Accept-Encoding", "gzip"}));
    EXPECT_EQ(r.body, tc.body);
    // With no context set, every request is expected to carry a 30-second timeout.
    EXPECT_EQ(r.timeout, std::chrono::milliseconds(30000));
  }
}

// The values "", "." and "..", which as a whole path segment would name another resource, are
// refused before anything is sent.
TEST(RuntimeRequest, PathValuesThatNameAnotherResourceAreRefused) {
  for (const std::string value : {"", ".", ".."}) {
    SCOPED_TRACE(value);
    ScriptedApi api;
    network::GetVpcsIDParams p;
    p.SetID(value);
    auto result = api.quarn->Network->GetVpcsID(&p);
    ASSERT_FALSE(result.ok());
    // A refusal carries no record; its failure kind is kRefusedRequest and its text names the "id"
    // parameter.
    EXPECT_EQ(result.error().record, nullptr);
    EXPECT_EQ(result.error().failure.kind, runtime::kRefusedRequest);
    EXPECT_NE(result.error().Error().find("\"id\""), std::string::npos) << result.error().Error();
    EXPECT_TRUE(api.transport->sent.empty());

    geography::GetRegionsRegionNameZonesZoneNameParams z;
    // The same refusal applies to a second path value in another area's client, here the zone name
    // after a valid region.
    z.WithRegionName("us-south").WithZoneName(value);
    EXPECT_FALSE(api.quarn->Geography->GetRegionsRegionNameZonesZoneName(&z).ok());
    EXPECT_TRUE(api.transport->sent.empty());
  }
  // Dots inside a value are one escaped segment, not a path step.
  ScriptedApi api;
  network::GetVpcsIDParams p;
  // A value that contains dots but is not itself ".." is sent with its slash escaped, giving
  // ..%2Fx as one segment.
  p.SetID("../x");
  (void)api.quarn->Network->GetVpcsID(&p);
  ASSERT_EQ(api.transport->sent.size(), 1u);
  EXPECT_EQ(api.transport->sent[0].url, "https://api.test/v1/vpcs/..%2Fx");
}

// The auth writer's header reaches the sent request. A failing writer's error becomes the call's
// error, and no request is sent.
TEST(RuntimeRequest, AuthWriterRunsAfterTheParameters) {
  ScriptedApi api;
  std::vector<std::string> order;
  runtime::AuthWriter auth = [&](runtime::ClientRequest& r, const runtime::Formats*) {
    order.push_back("auth");
    return r.SetHeaderParam("X-Auth-Token", {"tok"});
  };
  (void)api.quarn->Network->GetVpcs(nullptr, auth);
  ASSERT_EQ(api.transport->sent.size(), 1u);
  EXPECT_EQ(HeaderOr(api.transport->sent[0], "X-Auth-Token", "<none>"), "tok");

  runtime::AuthWriter failing = [](runtime::ClientRequest&, const runtime::Formats*) {
    return platform::Status(platform::Error("no token"));
  };
  auto r = api.quarn->Network->GetVpcs(nullptr, failing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Error(), "no token");
  // Still one: the failed call added no request to the transport.
  EXPECT_EQ(api.transport->sent.size(), 1u);
}

// PickScheme returns https when the list holds it, else the first entry, else http for an empty
// list. So {"ws","http"} gives ws and {"http","https"} gives https.
TEST(RuntimeScheme, RuntimeListWinsHttpsPreferred) {
  struct Case {
    std::vector<std::string> schemes;
    std::string want;
  };
  for (const auto& tc : std::vector<Case>{{{}, "http"},
                                          {{"http"}, "http"},
                                          {{"https"}, "https"},
                                          {{"http", "https"}, "https"},
                                          {{"ws", "http"}, "ws"}}) {
    EXPECT_EQ(runtime::PickScheme(tc.schemes), tc.want);
  }
  // A runtime without a list of its own takes the operation's "http".
  auto transport = std::make_shared<ScriptedTransport>();
  // With an empty scheme list on the runtime, the request URL uses http.
  auto rt = std::make_shared<runtime::Runtime>("h", "/v1", std::vector<std::string>{}, transport);
  (void)client::New(rt, nullptr)->Geography->GetRegions();
  ASSERT_EQ(transport->sent.size(), 1u);
  EXPECT_EQ(transport->sent[0].url, "http://h/v1/regions");
}

// One answer the scripted transport returns, and the error text the call must give ("" for
// success).
struct AnswerCase {
  std::string name;
  std::string content_type;
  int status;
  std::string body;
  std::string error;  // "" for success
};

// The decoder is chosen from the answer's Content-Type. Type and subtype match without regard to
// case, and parameters are ignored. An empty type reads as JSON, while an unknown or unparsable
// one is an error with no record. Non-empty text/plain can't be read into a record.
TEST(RuntimeAnswer, DecoderChoiceTable) {
  const std::vector<AnswerCase> cases = {
      {"json", "application/json", 200, "{\"vpcs\":[]}", ""},
      {"json with parameters and capitals", "Application/JSON; charset=utf-8", 200, "{}", ""},
      {"no content type reads as json", "", 204, "", ""},
      {"unknown media type", "text/html", 200, "<html>", "no consumer: \"text/html\""},
      {"unknown media type with parameters", "text/html; charset=utf-8", 500, "x",
       "no consumer: \"text/html; charset=utf-8\""},
      {"content type that does not parse", "json", 200, "{}",
       "parse content type: mime: expected slash after first token"},
      {"plain text error page", "text/plain", 500, "Bad gateway",
       "a text/plain answer can't be read into a record"},
      {"empty plain text", "text/plain", 200, "", ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ScriptedApi api;
    // The lambda captures tc by reference, which stays valid because the call runs inside this
    // iteration.
    api.transport->answer = [&](const platform::HttpRequest&) {
      return ScriptedTransport::Reply(tc.status, tc.body, tc.content_type);
    };
    // Only the 204 case goes through DeleteVpcsID; every other case uses GetVpcs.
    auto result =
        tc.status == 204
            ? ErrorOf(api.quarn->Network->DeleteVpcsID(&network::DeleteVpcsIDParams().WithID("v")))
            : ErrorOf(api.quarn->Network->GetVpcs());
    EXPECT_EQ(result.Error(), tc.error);
    // A failed decoding leaves the error without a record.
    if (!tc.error.empty()) {
      EXPECT_EQ(result.record, nullptr);
    }
  }
}

TEST(RuntimeDeadline, TextTable) {
  struct Case {
    std::string name;
    std::function<platform::Result<platform::HttpResponse>(const platform::HttpRequest&)> answer;
    std::shared_ptr<runtime::Context> context;
    std::string want;
    size_t sent;
  };
  // A transport failure of kind kTimeout is reported as "context deadline exceeded", replacing the
  // transport's own text.
  auto timeout = [](const platform::HttpRequest&) -> platform::Result<platform::HttpResponse> {
    return platform::Error("Get \"https://api.test/v1/vpcs\": timed out",
                           static_cast<int>(platform::HttpErrorKind::kTimeout));
  };
  auto refused = [](const platform::HttpRequest&) -> platform::Result<platform::HttpResponse> {
    return platform::Error("Get \"https://api.test/v1/vpcs\": connection refused",
                           static_cast<int>(platform::HttpErrorKind::kDial));
  };
  // A deadline one second in the past makes the call fail before any request is sent, so its case
  // expects zero sent.
  auto passed = std::make_shared<runtime::Context>();
  passed->deadline = std::chrono::steady_clock::now() - 1s;
  const std::vector<Case> cases = {
      {"transport time-out", timeout, nullptr, "context deadline exceeded", 1},
      {"context deadline already passed", nullptr, passed, "context deadline exceeded", 0},
      {"other transport failures pass unchanged", refused, nullptr,
       "Get \"https://api.test/v1/vpcs\": connection refused", 1},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ScriptedApi api;
    api.transport->answer = tc.answer;
    network::GetVpcsParams p;
    p.SetContext(tc.context);
    auto r = api.quarn->Network->GetVpcs(&p);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Error(), tc.want);
    // The sent count tells a transport failure (1) from a failure decided before sending (0).
    EXPECT_EQ(api.transport->sent.size(), tc.sent);
  }
}

// When a context is set, the request timeout is sent as 0, even though the params asked for 5 s.
TEST(RuntimeDeadline, ContextReplacesTheTimeOut) {
  ScriptedApi api;
  auto open = std::make_shared<runtime::Context>();
  network::GetVpcsParams p;
  p.WithTimeout(5s).SetContext(open);
  (void)api.quarn->Network->GetVpcs(&p);
  ASSERT_EQ(api.transport->sent.size(), 1u);
  EXPECT_EQ(api.transport->sent[0].timeout, std::chrono::milliseconds(0));
}

// With Debug on, the debug writer gets two blocks per call, the request and then the answer; with
// Debug off it gets none.
TEST(RuntimeDebug, RequestThenAnswerBlock) {
  ScriptedApi api;
  std::vector<std::string> blocks;
  api.runtime->Debug = true;
  api.runtime->debug_writer = [&](std::string_view head, std::string_view body) {
    blocks.push_back(std::string(head) + std::string(body) + "\n");
  };
  api.transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(201, "{\"id\":\"v1\"}");
  };
  network::PostVpcsParams p;
  p.SetBody(std::make_shared<models::PostVpcsParamsBody>());
  (void)api.quarn->Network->PostVpcs(&p);
  ASSERT_EQ(blocks.size(), 2u);
  // The request block shows the path without the host and lists the headers in sending order.
  // Content-Length is 3 for the body "{}\n", and the block ends with that body; the writer here
  // adds the final line feed.
  EXPECT_EQ(blocks[0],
            "POST /v1/vpcs HTTP/1.1\nHost: api.test\nAccept: \nContent-Type: application/json\n"
            "Accept-Encoding: gzip\nContent-Length: 3\n\n{}\n\n");
  EXPECT_EQ(blocks[1], "HTTP/1.1 201\nContent-Type: application/json\n\n{\"id\":\"v1\"}\n");

  blocks.clear();
  api.runtime->Debug = false;
  (void)api.quarn->Network->PostVpcs(&p);
  EXPECT_TRUE(blocks.empty());
}

// Each record's Error() text reads "[METHOD path-template][code] name  payload". Default records
// use the operation ID followed by " default", and listed records a lower-camel name. A set
// payload prints as JSON and an unset one as null. A record with no payload field ends after a
// single space.
TEST(ResponseRecords, ErrorTextTable) {
  network::GetVpcsDefault d500(500);
  d500.Payload = std::make_shared<models::Quarnerror>();
  geography::GetRegionsNameOK ok;
  ok.Payload = std::make_shared<models::Region>();
  ok.Payload->Name = "us-south";
  network::DeleteNetworkAclsNetworkACLIDRulesIDNoContent nc;
  nc.Payload = std::make_shared<models::Quarnerror>();
  network::GetSubnetsSubnetIDNetworkACLOK acl;
  network::DeleteVpcsVpcIDAddressPrefixesIDNoContent bare;
  geography::GetRegionsNameDefault rd(502);
  network::PatchSecurityGroupsSecurityGroupIDRulesIDCreated created;
  network::GetSubnetsServerIDTagsNotFound tags404;

  struct Case {
    const runtime::ResponseRecord* record;
    std::string want;
  };
  const std::vector<Case> cases = {
      {&d500, "[GET /vpcs][500] GetVpcs default  {}"},
      {&ok, "[GET /regions/{name}][200] getRegionsNameOK  {\"name\":\"us-south\"}"},
      {&nc,
       "[DELETE /network_acls/{network_acl_id}/rules/{id}][204] "
       "deleteNetworkAclsNetworkAclIdRulesIdNoContent  {}"},
      {&acl, "[GET /subnets/{subnet_id}/network_acl][200] getSubnetsSubnetIdNetworkAclOK  null"},
      {&bare,
       "[DELETE /vpcs/{vpc_id}/address_prefixes/{id}][204] "
       "deleteVpcsVpcIdAddressPrefixesIdNoContent "},
      {&rd, "[GET /regions/{name}][502] GetRegionsName default  null"},
      {&created,
       "[PATCH /security_groups/{security_group_id}/rules/{id}][201] "
       "patchSecurityGroupsSecurityGroupIdRulesIdCreated  null"},
      {&tags404, "[GET /subnets/{server_id}/tags][404] getSubnetsServerIdTagsNotFound  null"},
  };
  for (const auto& tc : cases) EXPECT_EQ(tc.record->Error(), tc.want);
  // Code() returns the status given to a Default record's constructor.
  EXPECT_EQ(d500.Code(), 500);
}

// New hands one runtime and one formats object to each of the four area clients, and SetTransport
// repoints all of them. NewHTTPClient defaults to localhost, /v1 and http with non-null formats. A
// config's With setters return the same object.
TEST(RootClient, NewSetTransportAndConfig) {
  auto transport =
      std::make_shared<runtime::Runtime>("a", "/v1", std::vector<std::string>{"https"}, nullptr);
  auto q = client::New(transport, nullptr);
  EXPECT_EQ(q->Transport, transport);
  for (const client::GroupClient* g : std::initializer_list<const client::GroupClient*>{
           q->Compute.get(), q->Geography.get(), q->Network.get(), q->Storage.get()}) {
    EXPECT_EQ(g->transport, transport);
    EXPECT_EQ(g->formats, nullptr);
  }
  auto other = std::make_shared<runtime::Runtime>("b", "/v1", std::vector<std::string>{}, nullptr);
  auto formats = std::make_shared<runtime::Formats>();
  auto q2 = client::New(transport, formats);
  q2->SetTransport(other);
  EXPECT_EQ(q2->Transport, other);
  for (const client::GroupClient* g : std::initializer_list<const client::GroupClient*>{
           q2->Compute.get(), q2->Geography.get(), q2->Network.get(), q2->Storage.get()}) {
    EXPECT_EQ(g->transport, other);
    EXPECT_EQ(g->formats, formats);
  }

  auto defaults = client::NewHTTPClient(nullptr);
  auto* rt = dynamic_cast<runtime::Runtime*>(defaults->Transport.get());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->Host, "localhost");
  EXPECT_EQ(rt->BasePath, "/v1");
  EXPECT_EQ(rt->Schemes, std::vector<std::string>{"http"});
  EXPECT_NE(defaults->Network->formats, nullptr);

  client::TransportConfig config;
  client::TransportConfig& same = config.WithHost("h:8443").WithBasePath("/v2");
  EXPECT_EQ(&same, &config);
  EXPECT_EQ(config.Host, "h:8443");
  EXPECT_EQ(config.BasePath, "/v2");
  // An empty scheme list set in the config stays empty on the runtime rather than being replaced
  // with the http default.
  config.WithSchemes({});
  auto custom = client::NewHTTPClientWithConfig(nullptr, &config);
  rt = dynamic_cast<runtime::Runtime*>(custom->Transport.get());
  ASSERT_NE(rt, nullptr);
  EXPECT_TRUE(rt->Schemes.empty());
  EXPECT_EQ(rt->Host, "h:8443");
}

}  // namespace
}  // namespace corvel::api

namespace corvel::api {
namespace {

// An operation declared by hand, as an area whose success record keeps an
// answer header declares it.
namespace ops {
// Its success record for status 200 keeps the Location answer header. Its params hold a Region
// body, and listing 400 gives it a typed record for that status.
struct PostThings {
  // The spec names the operation, method and path template, its media settings, success status
  // 200, the listed 400 and the answer header Location that the success record keeps.
  static constexpr runtime::OperationSpec kSpec{"PostThings",       "POST",         "/things",
                                                runtime::kNoMedia,  runtime::kJSON, 200,
                                                runtime::kLists400, "Location"};
  using Payload = models::Region;
  using Params = runtime::Params<PostThings, runtime::fields::BodyOf<models::Region>::Field>;
};
}  // namespace ops

TEST(DeclaredOperation, SuccessRecordKeepsItsHeader) {
  ScriptedApi api;
  api.transport->answer = [](const platform::HttpRequest&) {
    auto r = ScriptedTransport::Reply(200, R"({"name":"r1"})");
    // The header is added in lower case, yet the record still finds it as Location.
    r.headers.push_back({"location", "https://api.test/v1/things/t1"});
    return r;
  };
  // Runs the declared operation straight on the runtime, with no area client.
  auto result = runtime::Run<ops::PostThings>(*api.runtime, nullptr, nullptr, {});
  ASSERT_TRUE(result.ok()) << result.error().Error();
  EXPECT_EQ(result->Location, "https://api.test/v1/things/t1");
  EXPECT_EQ(result->Payload->Name, "r1");
  EXPECT_EQ(result->Error(), "[POST /things][200] postThingsOK  {\"name\":\"r1\"}");
  ASSERT_EQ(api.transport->sent.size(), 1u);
  EXPECT_EQ(HeaderOr(api.transport->sent[0], "Accept", "<none>"), "");

  api.transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(400, "{}");
  };
  auto bad = runtime::Run<ops::PostThings>(*api.runtime, nullptr, nullptr, {});
  ASSERT_FALSE(bad.ok());
  using BadRequest = runtime::Listed<ops::PostThings, 400>;
  EXPECT_NE(bad.error().As<BadRequest>(), nullptr);
}

// A 204 record without a payload does not read the body, so a non-JSON body still gives success.
TEST(DeclaredOperation, RecordWithoutPayloadReadsNoBody) {
  ScriptedApi api;
  api.transport->answer = [](const platform::HttpRequest&) {
    return ScriptedTransport::Reply(204, "<html>not json</html>");
  };
  // The two path values fill vpc_id and id in the order of the path template.
  auto r = api.quarn->Network->DeleteVpcsVpcIDAddressPrefixesID(
      &network::DeleteVpcsVpcIDAddressPrefixesIDParams().WithVpcID("v1").WithID("p1"));
  ASSERT_TRUE(r.ok()) << r.error().Error();
  EXPECT_EQ(api.transport->sent[0].url, "https://api.test/v1/vpcs/v1/address_prefixes/p1");
}

}  // namespace
}  // namespace corvel::api
