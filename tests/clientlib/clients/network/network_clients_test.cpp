// The VPC and subnet clients over a scripted transport: the request each
// method sends and what it makes of the answer.
#include <gtest/gtest.h>

#include <deque>

#include "clientlib/clients/network/subnet_client.h"
#include "clientlib/clients/network/vpc_client.h"
#include "clientlib/errors/errors.h"

namespace corvel::clientlib::clients::network {
namespace {

// Answers each request with the next scripted answer and keeps the requests.
class ScriptedTransport : public platform::HttpTransport {
 public:
  // Each request is recorded before the queue is checked, so a request with nothing scripted still
  // counts and then fails with error kind 100. Answers are consumed in the order they were queued.
  platform::Result<platform::HttpResponse> Send(const platform::HttpRequest& request) override {
    sent.push_back(request);
    if (answers.empty()) return platform::Error("no answer scripted", 100);
    auto next = answers.front();
    answers.pop_front();
    return next;
  }
  // Queues a JSON response whose status text is the number itself, for example status 201 with
  // text "201".
  void Answer(int status, std::string body) {
    platform::HttpResponse r;
    r.status_code = status;
    r.status = std::to_string(status);
    r.proto = "HTTP/1.1";
    r.headers = {{"Content-Type", "application/json"}};
    r.body = std::move(body);
    answers.push_back(r);
  }

  // Holding results rather than responses lets a test queue a transport failure directly, as the
  // connection test does.
  std::deque<platform::Result<platform::HttpResponse>> answers;
  std::vector<platform::HttpRequest> sent;
};

class NetworkClients : public ::testing::Test {
 protected:
  // Member order matters: transport first, then the session built from it, then the two clients
  // sharing that session.
  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  std::shared_ptr<session::Session> session = [this] {
    session::SessionOptions options;
    options.transport = transport;
    return session::New("tok", "api.test", false, options);
  }();
  VPCClient vpcs{session};
  SubnetClient subnets{session};

  const platform::HttpRequest& Only() {
    EXPECT_EQ(transport->sent.size(), 1u);
    return transport->sent.back();
  }
};

TEST_F(NetworkClients, VpcListSendsLimitAndOnlyTheGivenQueryValues) {
  struct Case {
    std::string tag, start, url;
  };
  const Case cases[] = {
      {"", "", "https://api.test/v1/vpcs?limit=50"},
      {"", "c1", "https://api.test/v1/vpcs?limit=50&start=c1"},
      {"blue", "", "https://api.test/v1/vpcs?limit=50&tag=blue"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    // Send pops its answer, so each case queues a fresh one. With no next link, Next stays empty.
    transport->Answer(200, R"({"vpcs":[{"id":"v1"},{"id":"v2"}]})");
    auto page = vpcs.ListWithFilter(c.tag, c.start);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(Only().url, c.url);
    EXPECT_EQ(Only().method, "GET");
    EXPECT_EQ(*platform::FindHeader(Only().headers, "X-Auth-Token"), "tok");
    ASSERT_EQ(page->Items.size(), 2u);
    EXPECT_EQ(page->Items[1]->ID, "v2");
    EXPECT_EQ(page->Next, "");
  }
}

// The next link's start value comes back decoded: abc%2Fd gives abc/d.
TEST_F(NetworkClients, PageGivesTheStartOfItsNextLink) {
  transport->Answer(
      200, R"({"vpcs":[],"next":{"href":"https://api.test/v1/vpcs?limit=50&start=abc%2Fd"}})");
  auto page = vpcs.List("");
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_EQ(page->Next, "abc/d");
}

// A next link that holds no start is treated as a failure, not as the last page.
TEST_F(NetworkClients, NextLinkWithoutStartIsAFailureNotTheEndOfTheList) {
  transport->Answer(
      200, R"({"vpcs":[{"id":"v1"}],"next":{"href":"https://api.test/v1/vpcs?limit=50"}})");
  auto page = vpcs.List("");
  EXPECT_FALSE(page.ok());
}

// false and an empty ACL id leave their members out. true is written, and an ACL id becomes a
// reference object.
TEST_F(NetworkClients, VpcCreateWritesOnlyWhatIsGiven) {
  struct Case {
    bool is_default;
    std::string acl, body;
  };
  const Case cases[] = {
      {false, "", "{\"name\":\"web\"}\n"},
      {true, "", "{\"is_default\":true,\"name\":\"web\"}\n"},
      {false, "a1", "{\"default_network_acl\":{\"id\":\"a1\"},\"name\":\"web\"}\n"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    transport->Answer(201, R"({"id":"v9","name":"web"})");
    auto vpc = vpcs.Create("web", c.is_default, c.acl);
    ASSERT_TRUE(vpc.ok()) << vpc.error().message;
    EXPECT_EQ(vpc->ID, "v9");
    EXPECT_EQ(Only().method, "POST");
    EXPECT_EQ(Only().url, "https://api.test/v1/vpcs");
    EXPECT_EQ(Only().body, c.body);
  }
}

// The body is a bare reference holding just the id, sent with PUT. The ACL is read from the
// answer, so Name is edge.
TEST_F(NetworkClients, DefaultAclSetSendsAReferenceHoldingOnlyTheId) {
  transport->Answer(201, R"({"id":"a1","name":"edge"})");
  auto acl = vpcs.UpdateDefaultNWACL("v1", "a1");
  ASSERT_TRUE(acl.ok()) << acl.error().message;
  EXPECT_EQ(acl->Name, "edge");
  EXPECT_EQ(Only().method, "PUT");
  EXPECT_EQ(Only().url, "https://api.test/v1/vpcs/v1/default_network_acl");
  EXPECT_EQ(Only().body, "{\"id\":\"a1\"}\n");
}

// ListPrefixes sends neither limit nor start and gives the items as a plain sequence.
TEST_F(NetworkClients, PrefixesAreReadInOneRequestWithoutPaging) {
  transport->Answer(200, R"({"address_prefixes":[{"cidr":"10.0.0.0/16","id":"p1"}]})");
  auto prefixes = vpcs.ListPrefixes("v1");
  ASSERT_TRUE(prefixes.ok()) << prefixes.error().message;
  ASSERT_EQ(prefixes->size(), 1u);
  EXPECT_EQ((*prefixes)[0]->Cidr, "10.0.0.0/16");
  EXPECT_EQ(Only().url, "https://api.test/v1/vpcs/v1/address_prefixes");
}

// The failed delete still carries the API's error document, trace t1 included.
TEST_F(NetworkClients, DeleteOfAnUnknownVpcGivesTheErrorDocument) {
  transport->Answer(404, R"({"errors":[{"code":"not_found","message":"no"}],"trace":"t1"})");
  auto deleted = vpcs.Delete("v1");
  ASSERT_FALSE(deleted.ok());
  auto document = errors::AsQuarnError(deleted.error());
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->Payload->Trace, "t1");
  EXPECT_EQ(Only().method, "DELETE");
  EXPECT_EQ(Only().url, "https://api.test/v1/vpcs/v1");
}

// The queued failure stands for the transport's own error. Its text survives in the message, and
// it is not turned into a QuarnError.
TEST_F(NetworkClients, TransportFailurePassesUnchanged) {
  transport->answers.push_back(platform::Error("connection refused", 102));
  auto vpc = vpcs.Get("v1");
  ASSERT_FALSE(vpc.ok());
  EXPECT_FALSE(errors::IsQuarnError(vpc.error()));
  EXPECT_NE(vpc.error().message.find("connection refused"), std::string::npos);
}

// The URL fixes the argument order: tag, zone, vpc, network ACL, resource group, start. The keys
// still come out sorted.
TEST_F(NetworkClients, SubnetListSendsEachFilterUnderItsDottedKey) {
  transport->Answer(200, R"({"subnets":[]})");
  auto page = subnets.ListWithFilter("t", "z", "v", "a", "g", "s");
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_EQ(Only().url,
            "https://api.test/v1/subnets?limit=50&network_acl.id=a&resource_group.id=g&start=s&"
            "tag=t&vpc.id=v&zone.name=z");
}

// A CIDR block together with a count of 8 is refused locally with kCidrAndCountText, and the
// transport records no request.
TEST_F(NetworkClients, SubnetCreateRefusesABlockTogetherWithACountBeforeAnyRequest) {
  auto subnet = subnets.Create("s1", "z1", "v1", "", "", "", "", "10.0.0.0/24", 8);
  ASSERT_FALSE(subnet.ok());
  EXPECT_EQ(subnet.error().message, kCidrAndCountText);
  EXPECT_TRUE(transport->sent.empty());
}

// With no block and a count of 0, neither member is written, but ip_version is still written as
// ipv4.
TEST_F(NetworkClients, SubnetCreateWithNeitherBlockNorCountSendsNeither) {
  transport->Answer(201, R"({"id":"s9"})");
  auto subnet = subnets.Create("s1", "z1", "v1", "", "", "", "", "", 0);
  ASSERT_TRUE(subnet.ok()) << subnet.error().message;
  EXPECT_EQ(Only().body,
            "{\"ip_version\":\"ipv4\",\"name\":\"s1\",\"vpc\":{\"id\":\"v1\"},\"zone\":{\"name\":"
            "\"z1\"}}\n");
}

// Only a count of 0 is left out; -4 is written as given.
TEST_F(NetworkClients, SubnetCreateSendsANegativeCountToo) {
  transport->Answer(201, R"({"id":"s9"})");
  auto subnet = subnets.Create("s1", "z1", "v1", "", "", "", "", "", -4);
  ASSERT_TRUE(subnet.ok()) << subnet.error().message;
  EXPECT_NE(Only().body.find("\"total_ipv4_address_count\":-4"), std::string::npos) << Only().body;
}

// Empty parts drop out and each id becomes a reference object. With every part empty, the body is
// {}.
TEST_F(NetworkClients, SubnetUpdateWritesOnlyTheGivenParts) {
  struct Case {
    std::string name, acl, gateway, body;
  };
  const Case cases[] = {
      {"", "", "g1", "{\"public_gateway\":{\"id\":\"g1\"}}\n"},
      {"", "a1", "", "{\"network_acl\":{\"id\":\"a1\"}}\n"},
      {"n", "", "", "{\"name\":\"n\"}\n"},
      {"", "", "", "{}\n"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    transport->Answer(200, R"({"id":"s1"})");
    auto subnet = subnets.Update("s1", c.name, c.acl, c.gateway);
    ASSERT_TRUE(subnet.ok()) << subnet.error().message;
    EXPECT_EQ(Only().method, "PATCH");
    EXPECT_EQ(Only().url, "https://api.test/v1/subnets/s1");
    EXPECT_EQ(Only().body, c.body);
  }
}

}  // namespace
}  // namespace corvel::clientlib::clients::network
