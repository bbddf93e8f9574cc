// The compute resource clients over a scripted transport: the request each
// method sends and what it makes of the answer.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "api/client/scripted_transport.h"
#include "clientlib/clients/compute/flavor_client.h"
#include "clientlib/clients/compute/image_client.h"
#include "clientlib/clients/compute/instance_client.h"
#include "clientlib/clients/compute/key_client.h"
#include "clientlib/errors/errors.h"

namespace corvel::clientlib::clients::compute {
namespace {

using api::testing::ScriptedTransport;

// Each test gets a fresh fixture, so the answer queue and the transport's `sent` list both start
// empty.
class ComputeClients : public ::testing::Test {
 protected:
  // Each request takes the next answer of the queue.
  std::deque<platform::Result<platform::HttpResponse>> answers;
  // Appends to the queue; answers are consumed in push order, one for each request.
  void Answer(int status, std::string body) {
    answers.push_back(ScriptedTransport::Reply(status, std::move(body)));
  }

  // Members are initialised in declaration order: `answers` before the transport, the transport
  // before the session, the session before the clients. The answer lambda captures `this` and
  // reads the queue at send time, so answers pushed after construction are seen.
  std::shared_ptr<ScriptedTransport> transport = [this] {
    auto t = std::make_shared<ScriptedTransport>();
    t->answer = [this](const platform::HttpRequest&) -> platform::Result<platform::HttpResponse> {
      // An unscripted extra request fails at once with code 100 rather than reaching anything
      // real.
      if (answers.empty()) return platform::Error("no answer scripted", 100);
      auto next = answers.front();
      answers.pop_front();
      return next;
    };
    return t;
  }();
  std::shared_ptr<session::Session> session = [this] {
    session::SessionOptions options;
    options.transport = transport;
    return session::New("tok", "api.test", false, options);
  }();
  // All four clients share one session, so their requests land in the same transport and the same
  // `sent` list.
  InstanceClient instances{session};
  ImageClient images{session};
  KeyClient keys{session};
  FlavorClient flavors{session};

  // Expects exactly one request since the last clear of `sent`.
  const platform::HttpRequest& Only() {
    EXPECT_EQ(transport->sent.size(), 1u);
    return transport->sent.back();
  }
};

// Gives "" on success and the error message otherwise. This lets calls with different result types
// share one std::function<std::string()>.
template <class R>
std::string Failure(const R& result) {
  return result.ok() ? std::string() : result.error().message;
}

// One call of every method: the request it sends. Each is answered with the
// status the operation succeeds with and a small record.
TEST_F(ComputeClients, EveryMethodSendsItsOperation) {
  struct Case {
    const char* what;
    int status;
    std::string answer;
    std::function<std::string()> call;  // the failure text, empty on success
    std::string method, url, body;
  };
  const std::string base = "https://api.test/v1";
  // List calls always add limit=50 and omit an empty start or filter, and query keys come out in
  // alphabetical order. Bodies are JSON with sorted keys and a trailing newline, and empty
  // optional fields are left out: a blank attachment name sends "{}". Success statuses vary by
  // operation: 201 for creates, actions, attaching, adding a floating IP and attachment rename;
  // 204 for deletes; 200 for key rename.
  const Case cases[] = {
      {"instances", 200, R"({"instances":[]})", [&] { return Failure(instances.List("")); }, "GET",
       base + "/instances?limit=50", ""},
      {"instance", 200, R"({"id":"i1"})", [&] { return Failure(instances.Get("i1")); }, "GET",
       base + "/instances/i1", ""},
      {"initialization", 200, R"({"keys":[]})",
       [&] { return Failure(instances.GetInitParms("i1")); }, "GET",
       base + "/instances/i1/initialization", ""},
      {"create easy", 201, R"({"id":"i9"})", [&] { return Failure(instances.CreateEasy("web")); },
       "POST", base + "/instances", "{\"name\":\"web\"}\n"},
      {"delete", 204, "", [&] { return Failure(instances.Delete("i1")); }, "DELETE",
       base + "/instances/i1", ""},
      {"action", 201, R"({"id":"a1"})",
       [&] { return Failure(instances.CreateAction("i1", "stop")); }, "POST",
       base + "/instances/i1/actions", "{\"type\":\"stop\"}\n"},
      {"actions", 200, R"({"actions":[]})",
       [&] { return Failure(instances.ListActions("i1", "c2")); }, "GET",
       base + "/instances/i1/actions?limit=50&start=c2", ""},
      {"get action", 200, R"({"id":"a1"})",
       [&] { return Failure(instances.GetAction("i1", "a1")); }, "GET",
       base + "/instances/i1/actions/a1", ""},
      {"cancel action", 204, "", [&] { return Failure(instances.DeleteAction("i1", "a1")); },
       "DELETE", base + "/instances/i1/actions/a1", ""},
      {"profiles", 200, R"({"profiles":[]})", [&] { return Failure(instances.ListProfiles("p")); },
       "GET", base + "/instance/profiles?limit=50&start=p", ""},
      {"profile", 200, R"({"name":"b-2x8"})",
       [&] { return Failure(instances.GetProfile("b-2x8")); }, "GET",
       base + "/instance/profiles/b-2x8", ""},
      {"interfaces", 200, R"({"network_interfaces":[]})",
       [&] { return Failure(instances.ListInterfacesWithFilter("i1", "g1", "t")); }, "GET",
       base + "/instances/i1/network_interfaces?resource_group.id=g1&tag=t", ""},
      {"interfaces unfiltered", 200, R"({"network_interfaces":[]})",
       [&] { return Failure(instances.ListInterfaces("i1")); }, "GET",
       base + "/instances/i1/network_interfaces", ""},
      {"interface", 200, R"({"id":"n1"})",
       [&] { return Failure(instances.GetInterface("i1", "n1")); }, "GET",
       base + "/instances/i1/network_interfaces/n1", ""},
      {"delete interface", 204, "", [&] { return Failure(instances.DeleteInterface("i1", "n1")); },
       "DELETE", base + "/instances/i1/network_interfaces/n1", ""},
      {"interface floating IPs", 200, R"({"floating_ips":[]})",
       [&] { return Failure(instances.ListInterfaceFloatingIPs("i1", "n1")); }, "GET",
       base + "/instances/i1/network_interfaces/n1/floating_ips", ""},
      {"interface floating IP", 200, R"({"address":"1.2.3.4"})",
       [&] { return Failure(instances.GetInterfaceFloatingIP("i1", "n1", "1.2.3.4")); }, "GET",
       base + "/instances/i1/network_interfaces/n1/floating_ips/1.2.3.4", ""},
      {"add floating IP", 201, R"({"address":"1.2.3.4"})",
       [&] { return Failure(instances.AddInterfaceFloatingIP("i1", "n1", "1.2.3.4")); }, "PUT",
       base + "/instances/i1/network_interfaces/n1/floating_ips/1.2.3.4", ""},
      {"remove floating IP", 204, "",
       [&] { return Failure(instances.RemoveInterfaceFloatingIP("i1", "n1", "1.2.3.4")); },
       "DELETE", base + "/instances/i1/network_interfaces/n1/floating_ips/1.2.3.4", ""},
      {"attachments", 200, R"({"volume_attachments":[]})",
       [&] { return Failure(instances.ListVolAttachmentsWithFilter("i1", "", "t")); }, "GET",
       base + "/instances/i1/volume_attachments?tag=t", ""},
      {"attachments unfiltered", 200, R"({"volume_attachments":[]})",
       [&] { return Failure(instances.ListVolAttachments("i1")); }, "GET",
       base + "/instances/i1/volume_attachments", ""},
      {"attachment", 200, R"({"id":"va1"})",
       [&] { return Failure(instances.GetVolAttachment("i1", "va1")); }, "GET",
       base + "/instances/i1/volume_attachments/va1", ""},
      {"detach", 204, "", [&] { return Failure(instances.DeleteVolAttachment("i1", "va1")); },
       "DELETE", base + "/instances/i1/volume_attachments/va1", ""},
      {"rename attachment", 201, R"({"id":"va1"})",
       [&] { return Failure(instances.UpdateVolAttachment("i1", "va1", "data")); }, "PATCH",
       base + "/instances/i1/volume_attachments/va1", "{\"name\":\"data\"}\n"},
      {"attachment without a name", 201, R"({"id":"va1"})",
       [&] { return Failure(instances.UpdateVolAttachment("i1", "va1", "")); }, "PATCH",
       base + "/instances/i1/volume_attachments/va1", "{}\n"},
      {"images", 200, R"({"images":[]})",
       [&] { return Failure(images.ListWithFilter("t", "public", "")); }, "GET",
       base + "/images?limit=50&tag=t&visibility=public", ""},
      {"images unfiltered", 200, R"({"images":[]})", [&] { return Failure(images.List("s")); },
       "GET", base + "/images?limit=50&start=s", ""},
      {"image", 200, R"({"id":"m1"})", [&] { return Failure(images.Get("m1")); }, "GET",
       base + "/images/m1", ""},
      {"keys", 200, R"({"keys":[]})", [&] { return Failure(keys.ListWithFilter("t", "g1", "s")); },
       "GET", base + "/keys?limit=50&resource_group.id=g1&start=s&tag=t", ""},
      {"keys unfiltered", 200, R"({"keys":[]})", [&] { return Failure(keys.List("")); }, "GET",
       base + "/keys?limit=50", ""},
      {"key", 200, R"({"id":"k1"})", [&] { return Failure(keys.Get("k1")); }, "GET",
       base + "/keys/k1", ""},
      {"create key", 201, R"({"id":"k1"})",
       [&] { return Failure(keys.Create("mine", "ssh-ed25519 AAAA")); }, "POST", base + "/keys",
       "{\"name\":\"mine\",\"public_key\":\"ssh-ed25519 AAAA\",\"type\":\"rsa\"}\n"},
      {"delete key", 204, "", [&] { return Failure(keys.Delete("k1")); }, "DELETE",
       base + "/keys/k1", ""},
      {"rename key", 200, R"({"id":"k1"})", [&] { return Failure(keys.Update("k1", "")); }, "PATCH",
       base + "/keys/k1", "{}\n"},
      {"flavors", 200, R"({"flavors":[]})", [&] { return Failure(flavors.List("")); }, "GET",
       base + "/flavors?limit=50", ""},
      {"flavor", 200, R"({"name":"b-2x8"})", [&] { return Failure(flavors.Get("b-2x8")); }, "GET",
       base + "/flavors/b-2x8", ""},
  };
  // `sent` is cleared and exactly one answer is queued per case, so Only sees just this call's
  // request.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    transport->sent.clear();
    Answer(c.status, c.answer);
    // An empty failure text shows the call accepted its scripted status as success.
    EXPECT_EQ(c.call(), "");
    EXPECT_EQ(Only().method, c.method);
    EXPECT_EQ(Only().url, c.url);
    EXPECT_EQ(Only().body, c.body);
    EXPECT_EQ(*platform::FindHeader(Only().headers, "X-Auth-Token"), "tok");
  }
}

TEST_F(ComputeClients, InstanceListSendsEachFilterUnderItsDottedKey) {
  Answer(200, R"({"instances":[]})");
  // Six filter arguments map to dotted query keys. In the URL they appear in alphabetical order,
  // not argument order, so "tag=t" from the first argument comes near the end.
  auto page = instances.ListWithFilter("t", "z", "v", "s", "g", "c");
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_EQ(Only().url,
            "https://api.test/v1/instances?limit=50&network_interfaces.subnet.id=s&"
            "resource_group.id=g&start=c&tag=t&vpc.id=v&zone.name=z");
}

TEST_F(ComputeClients, InstanceListFallsBackToServersOnlyWhenInstancesIsMissing) {
  struct Case {
    std::string answer;
    std::vector<std::string> ids;
  };
  // "servers" is used only when "instances" is missing or null. An empty "instances" array is kept
  // as it is and yields no ids, even though servers are present. "{}" gives an empty page.
  const Case cases[] = {
      {R"({"instances":[{"id":"i1"}],"servers":[{"id":"s1"}]})", {"i1"}},
      {R"({"servers":[{"id":"s1"},{"id":"s2"}]})", {"s1", "s2"}},
      {R"({"instances":null,"servers":[{"id":"s1"}]})", {"s1"}},
      {R"({"instances":[],"servers":[{"id":"s1"}]})", {}},
      {R"({})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Answer(200, c.answer);
    auto page = instances.List("");
    ASSERT_TRUE(page.ok()) << page.error().message;
    std::vector<std::string> ids;
    for (const auto& in : page->Items) ids.push_back(in->ID);
    EXPECT_EQ(ids, c.ids);
    // With no "next" link, Next is empty.
    EXPECT_EQ(page->Next, "");
  }
}

// The two answers are consumed in order, first by List and then by ListActions.
TEST_F(ComputeClients, PagesGiveTheStartOfTheirNextLink) {
  Answer(200, R"({"servers":[{"id":"s1"}],
      "next":{"href":"https://api.test/v1/instances?limit=50&start=p%2F2"}})");
  Answer(200, R"({"actions":[],
      "next":{"href":"https://api.test/v1/instances/i1/actions?start=a2&limit=50"}})");
  auto page = instances.List("");
  ASSERT_TRUE(page.ok()) << page.error().message;
  // Next is the "start" query value of next.href, percent-decoded ("p%2F2" to "p/2"), and it is
  // found whatever its position in the query ("start=a2&limit=50").
  EXPECT_EQ(page->Next, "p/2");
  auto actions = instances.ListActions("i1", "");
  ASSERT_TRUE(actions.ok()) << actions.error().message;
  EXPECT_EQ(actions->Next, "a2");
}

TEST_F(ComputeClients, FailedListGivesTheErrorDocumentAndNoPage) {
  Answer(500, R"({"errors":[{"code":"internal","message":"down"}],"trace":"t9"})");
  auto page = instances.List("");
  ASSERT_FALSE(page.ok());
  // A 500 with an error document yields an error that AsQuarnError can unpack, with the trace "t9"
  // in its Payload.
  auto document = errors::AsQuarnError(page.error());
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->Payload->Trace, "t9");
}

TEST_F(ComputeClients, InstanceUpdateWritesOnlyTheGivenParts) {
  struct Case {
    std::string name, profile, body;
  };
  // Only non-empty parts are written, with the profile nested as {"name": ...}. When both are
  // empty the body is "{}".
  const Case cases[] = {
      {"web", "", "{\"name\":\"web\"}\n"},
      {"", "b-4x16", "{\"profile\":{\"name\":\"b-4x16\"}}\n"},
      {"web", "b-4x16", "{\"name\":\"web\",\"profile\":{\"name\":\"b-4x16\"}}\n"},
      {"", "", "{}\n"},
  };
  for (const auto& c : cases) {
    transport->sent.clear();
    Answer(200, R"({"id":"i1"})");
    auto instance = instances.Update("i1", c.name, c.profile);
    ASSERT_TRUE(instance.ok()) << instance.error().message;
    EXPECT_EQ(Only().method, "PATCH");
    EXPECT_EQ(Only().url, "https://api.test/v1/instances/i1");
    EXPECT_EQ(Only().body, c.body);
  }
}

TEST_F(ComputeClients, CreateSendsTheGivenBodyUnchanged) {
  // Create sends the prepared body as given, serialised with sorted keys (name, user_data, zone).
  // The returned ID is read from the answer.
  api::models::PostInstancesParamsBody body;
  body.Name = "web";
  body.Zone.emplace().Name = "z1";
  body.UserData = "#!/bin/sh";
  Answer(201, R"({"id":"i9","name":"web"})");
  auto instance = instances.Create(body);
  ASSERT_TRUE(instance.ok()) << instance.error().message;
  EXPECT_EQ(instance->ID, "i9");
  EXPECT_EQ(Only().body,
            "{\"name\":\"web\",\"user_data\":\"#!/bin/sh\",\"zone\":{\"name\":\"z1\"}}\n");
}

TEST_F(ComputeClients, AddInterfaceBody) {
  struct Case {
    const char* what;
    std::vector<std::string> groups;
    int32_t speed;
    std::string subnet, ipv4, ipv6, group_id;
    std::string body;
  };
  // The bare case shows "subnet" sent as {} even with no id. In the second case, speed 100 is
  // written, the empty IPv6 address is omitted, and the empty security group id still yields {} in
  // the array.
  const Case cases[] = {
      {"bare: the subnet object is always sent", {}, 0, "", "", "", "", "{\"subnet\":{}}\n"},
      {"two groups, the second empty",
       {"sg1", ""},
       100,
       "s1",
       "10.0.0.5",
       "",
       "g1",
       "{\"name\":\"eth1\",\"port_speed\":100,\"primary_ipv4_address\":\"10.0.0.5\","
       "\"resource_group\":{\"id\":\"g1\"},\"security_groups\":[{\"id\":\"sg1\"},{}],"
       "\"subnet\":{\"id\":\"s1\"}}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    transport->sent.clear();
    Answer(201, R"({"id":"n1"})");
    // The name is tied to the case: "eth1" only where groups are given, so the bare body has no
    // name.
    const std::string name = c.groups.empty() ? "" : "eth1";
    // The arguments are instance, name, subnet, speed, IPv4, IPv6, secondary addresses, security
    // groups, resource group id and tags.
    auto nic = instances.AddInterface("i1", name, c.subnet, c.speed, c.ipv4, c.ipv6, {}, c.groups,
                                      c.group_id, {});
    ASSERT_TRUE(nic.ok()) << nic.error().message;
    EXPECT_EQ(Only().url, "https://api.test/v1/instances/i1/network_interfaces");
    EXPECT_EQ(Only().body, c.body);
  }
}

TEST_F(ComputeClients, AddInterfaceSendsAddressesAndTagsWhenGiven) {
  Answer(201, R"({"id":"n1"})");
  // Secondary addresses and tags keep the order they were given in.
  auto nic = instances.AddInterface("i1", "", "s1", 0, "", "fe80::1", {"10.0.0.6", "10.0.0.7"}, {},
                                    "", {"a", "b"});
  ASSERT_TRUE(nic.ok()) << nic.error().message;
  EXPECT_EQ(Only().body,
            "{\"primary_ipv6_address\":\"fe80::1\",\"secondary_addresses\":[\"10.0.0.6\","
            "\"10.0.0.7\"],\"subnet\":{\"id\":\"s1\"},\"tags\":[\"a\",\"b\"]}\n");
}

TEST_F(ComputeClients, UpdateInterfaceWritesOnlyWhatIsGivenAndSucceedsOn201) {
  // The update succeeds on 201. An empty name and a speed of 0 write nothing, so the body is "{}",
  // while PortSpeed is still read from the answer as 1000.
  Answer(201, R"({"id":"n1","port_speed":1000})");
  auto nic = instances.UpdateInterface("i1", "n1", "", 0);
  ASSERT_TRUE(nic.ok()) << nic.error().message;
  EXPECT_EQ(nic->PortSpeed, 1000);
  EXPECT_EQ(Only().method, "PATCH");
  EXPECT_EQ(Only().body, "{}\n");
  transport->sent.clear();
  Answer(201, R"({"id":"n1"})");
  ASSERT_TRUE(instances.UpdateInterface("i1", "n1", "eth9", 100).ok());
  EXPECT_EQ(Only().body, "{\"name\":\"eth9\",\"port_speed\":100}\n");
}

TEST_F(ComputeClients, AttachVolumeBody) {
  // The volume is always sent nested as {"id": ...}. An empty name, group and tag list are
  // omitted.
  Answer(201, R"({"id":"va1"})");
  ASSERT_TRUE(instances.AttachVolume("i1", "v1", "", "", {}).ok());
  EXPECT_EQ(Only().body, "{\"volume\":{\"id\":\"v1\"}}\n");
  transport->sent.clear();
  Answer(201, R"({"id":"va1"})");
  ASSERT_TRUE(instances.AttachVolume("i1", "v1", "data", "g1", {"t"}).ok());
  EXPECT_EQ(Only().body,
            "{\"name\":\"data\",\"resource_group\":{\"id\":\"g1\"},\"tags\":[\"t\"],"
            "\"volume\":{\"id\":\"v1\"}}\n");
}

TEST_F(ComputeClients, TransportFailurePassesUnchanged) {
  // A transport failure isn't an API error document. The test requires only that its text still
  // contains the original message.
  answers.push_back(platform::Error("connection refused", 102));
  auto key = keys.Get("k1");
  ASSERT_FALSE(key.ok());
  EXPECT_FALSE(errors::IsQuarnError(key.error()));
  EXPECT_NE(key.error().message.find("connection refused"), std::string::npos);
}

}  // namespace
}  // namespace corvel::clientlib::clients::compute
