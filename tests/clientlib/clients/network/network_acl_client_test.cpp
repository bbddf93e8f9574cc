// The network ACL client over a scripted transport: the request each method
// sends, the rule numbers each protocol keeps, and the refusal of an unknown protocol.
#include "clientlib/clients/network/network_acl_client.h"

#include <gtest/gtest.h>

#include "api/client/scripted_transport.h"
#include "clientlib/errors/errors.h"

namespace corvel::clientlib::clients::network {
namespace {

using api::testing::ScriptedTransport;

// The fixture builds its own session over a ScriptedTransport. The transport's answer callback
// replies to every request, and its sent vector records each one.
class NetworkAclClientTest : public ::testing::Test {
 protected:
  // Every request is answered with `status` and `body`.
  void Answer(int status, std::string body) {
    // Status and body are captured by value so the callback stays valid after Answer returns.
    // Setting it again replaces the reply for all later requests.
    transport->answer = [status, body](const platform::HttpRequest&) {
      return platform::Result<platform::HttpResponse>(ScriptedTransport::Reply(status, body));
    };
  }

  // Looping tests clear sent before each case, so a count of one covers only the current call. The
  // request returned is the last one recorded.
  const platform::HttpRequest& Only() {
    EXPECT_EQ(transport->sent.size(), 1u);
    return transport->sent.back();
  }

  // Members start in declaration order, and the session initializer below reads transport, so
  // transport must be declared first. The acls member in turn needs session.
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  std::shared_ptr<session::Session> session = [this] {
    session::SessionOptions options;
    options.transport = transport;
    return session::New("tok", "api.test", false, options);
  }();
  NetworkAclClient acls{session};
};

// limit=50 is always sent, empty values are left out, and keys sort alphabetically: the tag is the
// first argument yet follows resource_group.id.
TEST_F(NetworkAclClientTest, ListSendsLimitAndOnlyTheGivenFilters) {
  struct Case {
    std::string tag, group, start, url;
  };
  const Case cases[] = {
      {"", "", "", "https://api.test/v1/network_acls?limit=50"},
      {"", "", "c2", "https://api.test/v1/network_acls?limit=50&start=c2"},
      {"t", "g1", "", "https://api.test/v1/network_acls?limit=50&resource_group.id=g1&tag=t"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    // The next link's start is percent-encoded as n%2F2. Next is handed back decoded, as n/2.
    Answer(
        200,
        R"({"network_acls":[{"id":"a1"}],"next":{"href":"https://api.test/v1/network_acls?start=n%2F2"}})");
    auto page = acls.ListWithFilter(c.tag, c.group, c.start);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(Only().method, "GET");
    EXPECT_EQ(Only().url, c.url);
    EXPECT_EQ(*platform::FindHeader(Only().headers, "X-Auth-Token"), "tok");
    ASSERT_EQ(page->Items.size(), 1u);
    EXPECT_EQ(page->Items[0]->ID, "a1");
    EXPECT_EQ(page->Next, "n/2");
  }
}

// The ACL id a/1 is encoded as a%2F1 in the path, and a given direction sorts in before limit. An
// answer with no next link leaves Next empty.
TEST_F(NetworkAclClientTest, RuleListSendsTheDirectionOnlyWhenGiven) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "https://api.test/v1/network_acls/a%2F1/rules?limit=50&start=s"},
      {"egress", "https://api.test/v1/network_acls/a%2F1/rules?direction=egress&limit=50&start=s"},
  };
  for (const auto& [direction, url] : cases) {
    transport->sent.clear();
    Answer(200, R"({"rules":[{"id":"r1"},{"id":"r2"}]})");
    auto page = acls.ListRules("a/1", "s", direction);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(Only().url, url);
    EXPECT_EQ(page->Items.size(), 2u);
    EXPECT_EQ(page->Next, "");
  }
}

TEST_F(NetworkAclClientTest, EachMethodSendsItsRequest) {
  using Call = std::function<bool()>;
  struct Case {
    const char* what;
    Call call;
    std::string method, url, body;
  };
  // Setting the optionals makes them present. The body writes them as nested references in sorted
  // key order: name, resource_group, source_network_acl.
  api::models::PostNetworkAclsParamsBody create;
  create.Name = "edge";
  create.ResourceGroup = api::models::PostNetworkAclsParamsBodyResourceGroup{"g1"};
  create.SourceNetworkACL = api::models::PostNetworkAclsParamsBodySourceNetworkACL{};
  create.SourceNetworkACL->ID = "a0";
  const Case cases[] = {
      {"get", [&] { return acls.Get("a1").ok(); }, "GET", "https://api.test/v1/network_acls/a1",
       ""},
      {"create", [&] { return acls.Create(create).ok(); }, "POST",
       "https://api.test/v1/network_acls",
       "{\"name\":\"edge\",\"resource_group\":{\"id\":\"g1\"},\"source_network_acl\":{\"id\":"
       "\"a0\"}}\n"},
      {"update", [&] { return acls.Update("a1", "new").ok(); }, "PATCH",
       "https://api.test/v1/network_acls/a1", "{\"name\":\"new\"}\n"},
      {"delete", [&] { return acls.Delete("a1").ok(); }, "DELETE",
       "https://api.test/v1/network_acls/a1", ""},
      {"get rule", [&] { return acls.GetRule("a1", "r1").ok(); }, "GET",
       "https://api.test/v1/network_acls/a1/rules/r1", ""},
      {"delete rule", [&] { return acls.DeleteRule("a1", "r1").ok(); }, "DELETE",
       "https://api.test/v1/network_acls/a1/rules/r1", ""},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    // Status follows the method: a DELETE gets 204 with an empty body, a POST gets 201, and the
    // rest get 200. So the create case is answered 201 with {"id":"x"}.
    Answer(c.method == "DELETE" ? 204 : (c.method == "POST" ? 201 : 200),
           c.method == "DELETE" ? "" : R"({"id":"x"})");
    // Each call yields only ok(), so these cases check the request and not the record parsed from
    // the answer.
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_EQ(Only().method, c.method) << c.what;
    EXPECT_EQ(Only().url, c.url) << c.what;
    EXPECT_EQ(Only().body, c.body) << c.what;
  }
}

// tcp and udp keep only the ports, icmp keeps only type and code, and a value of -1 is never sent.
// An icmp code of 0 is still written. With all, no number is sent, not even the given 22 and 80.
TEST_F(NetworkAclClientTest, AddRuleKeepsOnlyTheNumbersOfItsProtocol) {
  struct Case {
    std::string protocol;
    int64_t type, code, min, max;
    std::string numbers;  // the number members of the body, in key order
  };
  const Case cases[] = {
      {"tcp", -1, -1, 22, 22, "\"port_max\":22,\"port_min\":22,"},
      // A minimum of 0 is not sent, a maximum of 0 is.
      {"tcp", 5, 6, 0, 0, "\"port_max\":0,"},
      {"udp", -1, -1, 7, -1, "\"port_min\":7,"},
      {"all", 1, 2, 22, 80, ""},
      {"icmp", 8, 0, 22, 80, "\"code\":0,"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    Answer(201, R"({"id":"r9"})");
    auto rule = acls.AddRule("a1", "r", "10.0.0.0/8", "0.0.0.0/0", "ingress", "allow", c.protocol,
                             c.type, c.code, c.min, c.max, "");
    ASSERT_TRUE(rule.ok()) << rule.error().message;
    EXPECT_EQ(Only().method, "POST");
    EXPECT_EQ(Only().url, "https://api.test/v1/network_acls/a1/rules");
    std::string body = "{\"action\":\"allow\",";
    std::string numbers = c.numbers;
    // "code" sorts before "destination", the others after "name".
    if (numbers.rfind("\"code\"", 0) == 0) {
      body += numbers;
      numbers.clear();
    }
    body += "\"destination\":\"0.0.0.0/0\",\"direction\":\"ingress\",\"name\":\"r\"," + numbers +
            "\"protocol\":\"" + c.protocol + "\",\"source\":\"10.0.0.0/8\"";
    // Only icmp carries a type, and its case passes 8, so the other bodies end at source.
    if (c.protocol == "icmp") body += ",\"type\":8";
    EXPECT_EQ(Only().body, body + "}\n") << c.protocol;
  }
}

// The protocol is compared exactly, so UDP in capitals is refused locally. The result is a plain
// error, not a QuarnError, and nothing reaches the transport.
TEST_F(NetworkAclClientTest, AddRuleWithAnUnknownProtocolFailsWithoutARequest) {
  auto rule = acls.AddRule("a1", "r", "", "", "ingress", "allow", "UDP", -1, -1, 1, 2, "");
  ASSERT_FALSE(rule.ok());
  EXPECT_EQ(rule.error().message, "Unknown protocol UDP");
  EXPECT_FALSE(errors::IsQuarnError(rule.error()));
  EXPECT_TRUE(transport->sent.empty());
}

// A before id becomes {"id":"r0"}, and the empty source and destination drop out of the body.
TEST_F(NetworkAclClientTest, AddRuleNamesTheRuleItPrecedesAndLeavesOutEmptyAddresses) {
  Answer(201, R"({"id":"r9"})");
  auto rule = acls.AddRule("a1", "r", "", "", "egress", "deny", "all", -1, -1, -1, -1, "r0");
  ASSERT_TRUE(rule.ok()) << rule.error().message;
  EXPECT_EQ(Only().body,
            "{\"action\":\"deny\",\"before\":{\"id\":\"r0\"},\"direction\":\"egress\",\"name\":"
            "\"r\",\"protocol\":\"all\"}\n");
}

// UpdateRule takes port min, port max, code and type in that order, unlike AddRule's type, code,
// min, max. Any number from zero up is written whatever the protocol, so icmp still sends port_max
// 80. A value of -1 and an empty protocol drop out, and with nothing given the body is {}.
TEST_F(NetworkAclClientTest, UpdateRuleSendsEveryNumberOfZeroOrMoreWhateverTheProtocol) {
  struct Case {
    std::string protocol;
    int64_t min, max, code, type;
    std::string before, body;
  };
  const Case cases[] = {
      {"", -1, -1, -1, -1, "", "{}\n"},
      {"tcp", 0, 0, -1, -1, "", "{\"port_max\":0,\"port_min\":0,\"protocol\":\"tcp\"}\n"},
      {"icmp", -1, 80, -1, -1, "", "{\"port_max\":80,\"protocol\":\"icmp\"}\n"},
      {"", -1, -1, 1, 3, "r0", "{\"before\":{\"id\":\"r0\"},\"code\":1,\"type\":3}\n"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    Answer(200, R"({"id":"r1"})");
    auto rule = acls.UpdateRule("a1", "r1", "", "", "", "", "", c.protocol, c.min, c.max, c.code,
                                c.type, c.before);
    ASSERT_TRUE(rule.ok()) << rule.error().message;
    EXPECT_EQ(Only().method, "PATCH");
    EXPECT_EQ(Only().url, "https://api.test/v1/network_acls/a1/rules/r1");
    EXPECT_EQ(Only().body, c.body);
  }
}

// With every text given, all six appear in sorted key order and no number is written.
TEST_F(NetworkAclClientTest, UpdateRuleSendsEachGivenText) {
  Answer(200, R"({"id":"r1"})");
  auto rule =
      acls.UpdateRule("a1", "r1", "n", "s", "d", "egress", "deny", "udp", -1, -1, -1, -1, "");
  ASSERT_TRUE(rule.ok()) << rule.error().message;
  EXPECT_EQ(Only().body,
            "{\"action\":\"deny\",\"destination\":\"d\",\"direction\":\"egress\",\"name\":\"n\","
            "\"protocol\":\"udp\",\"source\":\"s\"}\n");
}

// A 404 error document on a rule read is recovered, with its trace, through AsQuarnError.
TEST_F(NetworkAclClientTest, ErrorDocumentComesBackAsQuarnError) {
  Answer(404, R"({"errors":[{"code":"not_found","message":"no"}],"trace":"t7"})");
  auto rule = acls.GetRule("a1", "r1");
  ASSERT_FALSE(rule.ok());
  auto document = errors::AsQuarnError(rule.error());
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->Payload->Trace, "t7");
}

}  // namespace
}  // namespace corvel::clientlib::clients::network
