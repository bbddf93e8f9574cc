// The server client over a scripted transport: the request each method sends
// and what it makes of the answer.
#include "clientlib/clients/compute/server_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clientlib/clients/compute/compute_clients_fixture.h"
#include "clientlib/errors/errors.h"

namespace corvel::clientlib::clients::compute {
namespace {

// ServerClientTest takes session from ComputeClients. The base is constructed before this class's
// own members, so session already exists when servers is initialized from it.
class ServerClientTest : public ComputeClients {
 protected:
  ServerClient servers{session};
};

// One call of every method: the request it sends. Each is answered with the
// status the operation succeeds with and a small record.
TEST_F(ServerClientTest, EveryMethodSendsItsOperation) {
  // Every server path hangs off this root. Only the profile calls leave it, going to
  // /v1/server/profiles with a singular server.
  const std::string base = "https://api.test/v1/servers";
  models::PostServersParamsBody body;
  body.Name = "web";
  // emplace() makes Flavor present with an empty name. The expected create body still writes
  // "flavor":{"name":""}, while CreateEasy("web") sends only the name.
  body.Flavor.emplace().Name = "";
  // Each entry is a name, the answer's status and body, the call, then the method, URL and body
  // expected on the wire. Query keys come out in alphabetical order whatever the argument order:
  // ListWithFilter takes the tag first, yet tag lands after resource_group.id. Server, action and
  // profile lists add limit=50, while interface and volume attachment lists send no limit. Empty
  // strings are left out, so Update("s1", "", "p2") sends only the profile. Written bodies end in
  // a newline, and bodiless requests, the floating IP PUT included, send an empty body.
  const Sent calls[] = {
      {"servers", 200, R"({"servers":[]})",
       [&] { return Failure(servers.ListWithFilter("t", "z1", "v1", "s1", "g1")); }, "GET",
       base + "?limit=50&network_interfaces.subnet.id=s1&resource_group.id=g1&tag=t&vpc.id=v1&"
              "zone.name=z1",
       ""},
      {"servers unfiltered", 200, R"({"servers":[]})", [&] { return Failure(servers.List()); },
       "GET", base + "?limit=50", ""},
      {"server", 200, R"({"id":"s1"})", [&] { return Failure(servers.Get("s1")); }, "GET",
       base + "/s1", ""},
      {"create", 201, R"({"id":"s9"})", [&] { return Failure(servers.Create(body)); }, "POST", base,
       "{\"flavor\":{\"name\":\"\"},\"name\":\"web\"}\n"},
      {"create easy", 201, R"({"id":"s9"})", [&] { return Failure(servers.CreateEasy("web")); },
       "POST", base, "{\"name\":\"web\"}\n"},
      {"update", 200, R"({"id":"s1"})", [&] { return Failure(servers.Update("s1", "", "p2")); },
       "PATCH", base + "/s1", "{\"profile\":{\"name\":\"p2\"}}\n"},
      {"delete", 204, "", [&] { return Failure(servers.Delete("s1")); }, "DELETE", base + "/s1",
       ""},
      {"action", 201, R"({"id":"a1"})",
       [&] { return Failure(servers.CreateAction("s1", "reboot")); }, "POST", base + "/s1/actions",
       "{\"type\":\"reboot\"}\n"},
      {"actions", 200, R"({"actions":[]})", [&] { return Failure(servers.ListActions("s1")); },
       "GET", base + "/s1/actions?limit=50", ""},
      {"get action", 200, R"({"id":"a1"})", [&] { return Failure(servers.GetAction("s1", "a1")); },
       "GET", base + "/s1/actions/a1", ""},
      {"cancel action", 204, "", [&] { return Failure(servers.DeleteAction("s1", "a1")); },
       "DELETE", base + "/s1/actions/a1", ""},
      {"profiles", 200, R"({"profiles":[]})", [&] { return Failure(servers.ListProfiles()); },
       "GET", "https://api.test/v1/server/profiles?limit=50", ""},
      {"profile", 200, R"({"name":"b-2x8"})", [&] { return Failure(servers.GetProfile("b-2x8")); },
       "GET", "https://api.test/v1/server/profiles/b-2x8", ""},
      {"interfaces", 200, R"({"network_interfaces":[]})",
       [&] { return Failure(servers.ListInterfacesWithFilter("s1", "g1", "t")); }, "GET",
       base + "/s1/network_interfaces?resource_group.id=g1&tag=t", ""},
      {"interfaces unfiltered", 200, R"({"network_interfaces":[]})",
       [&] { return Failure(servers.ListInterfaces("s1")); }, "GET",
       base + "/s1/network_interfaces", ""},
      {"interface", 200, R"({"id":"n1"})",
       [&] { return Failure(servers.GetInterface("s1", "n1")); }, "GET",
       base + "/s1/network_interfaces/n1", ""},
      {"add interface", 201, R"({"id":"n1"})",
       [&] {
         // 5000000000 is past the 32-bit maximum of 2147483647, so it is spelled as int64_t and
         // must reach the body unchanged. The empty and default arguments drop out, yet the
         // expected body still carries an empty subnet object.
         return Failure(
             servers.AddInterface("s1", "eth1", "", int64_t{5000000000}, "", "", {}, {}, "", {}));
       },
       "POST", base + "/s1/network_interfaces",
       "{\"name\":\"eth1\",\"port_speed\":5000000000,\"subnet\":{}}\n"},
      {"delete interface", 204, "", [&] { return Failure(servers.DeleteInterface("s1", "n1")); },
       "DELETE", base + "/s1/network_interfaces/n1", ""},
      {"update interface", 201, R"({"id":"n1"})",
       [&] { return Failure(servers.UpdateInterface("s1", "n1", "", 0)); }, "PATCH",
       base + "/s1/network_interfaces/n1", "{}\n"},
      {"interface floating IPs", 200, R"({"floating_ips":[]})",
       [&] { return Failure(servers.ListInterfaceFloatingIPs("s1", "n1")); }, "GET",
       base + "/s1/network_interfaces/n1/floating_ips", ""},
      {"interface floating IP", 200, R"({"address":"1.2.3.4"})",
       [&] { return Failure(servers.GetInterfaceFloatingIP("s1", "n1", "1.2.3.4")); }, "GET",
       base + "/s1/network_interfaces/n1/floating_ips/1.2.3.4", ""},
      {"add floating IP", 201, R"({"address":"1.2.3.4"})",
       [&] { return Failure(servers.AddInterfaceFloatingIP("s1", "n1", "1.2.3.4")); }, "PUT",
       base + "/s1/network_interfaces/n1/floating_ips/1.2.3.4", ""},
      {"remove floating IP", 204, "",
       [&] { return Failure(servers.RemoveInterfaceFloatingIP("s1", "n1", "1.2.3.4")); }, "DELETE",
       base + "/s1/network_interfaces/n1/floating_ips/1.2.3.4", ""},
      {"attachments", 200, R"({"volume_attachments":[]})",
       [&] { return Failure(servers.ListVolAttachmentsWithFilter("s1", "g1", "")); }, "GET",
       base + "/s1/volume_attachments?resource_group.id=g1", ""},
      {"attachments unfiltered", 200, R"({"volume_attachments":[]})",
       [&] { return Failure(servers.ListVolAttachments("s1")); }, "GET",
       base + "/s1/volume_attachments", ""},
      {"attachment", 200, R"({"id":"va1"})",
       [&] { return Failure(servers.GetVolAttachment("s1", "va1")); }, "GET",
       base + "/s1/volume_attachments/va1", ""},
      {"attach", 201, R"({"id":"va1"})",
       [&] { return Failure(servers.AttachVolume("s1", "v1", "", "", {})); }, "POST",
       base + "/s1/volume_attachments", "{\"volume\":{\"id\":\"v1\"}}\n"},
      {"detach", 204, "", [&] { return Failure(servers.DeleteVolAttachment("s1", "va1")); },
       "DELETE", base + "/s1/volume_attachments/va1", ""},
      {"rename attachment", 201, R"({"id":"va1"})",
       [&] { return Failure(servers.UpdateVolAttachment("s1", "va1", "data")); }, "PATCH",
       base + "/s1/volume_attachments/va1", "{\"name\":\"data\"}\n"},
  };
  // Statuses differ per operation, so each entry carries its own. Creates and actions answer 201
  // and deletes answer 204 with no body. The interface and volume attachment updates also answer
  // 201, while the server update answers 200.
  ExpectSends(calls);
}

// The answer offers a next link and a total_count of 120, but List returns only the two items of
// this one answer, as a plain sequence rather than a page.
TEST_F(ServerClientTest, ListsGiveTheOneAnswerAndNeverFollowItsNextLink) {
  Answer(200, R"({"servers":[{"id":"s1"},{"id":"s2"}],"limit":2,)"
              R"("next":{"href":"https://api.test/v1/servers?start=abc"},"total_count":120})");
  auto list = servers.List();
  ASSERT_TRUE(list.ok()) << list.error().message;
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1]->ID, "s2");
  // A single recorded request shows the next link was not followed.
  EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(ServerClientTest, AnErrorDocumentComesBackAsAQuarnErrorAndNoRecord) {
  Answer(404, R"({"errors":[{"code":"not_found","message":"gone"}],"trace":"t4"})");
  auto server = servers.Get("s1");
  ASSERT_FALSE(server.ok());
  // A 404 carrying an error document fails the call, and AsQuarnError recovers that document,
  // trace included, from the plain error.
  auto document = errors::AsQuarnError(server.error());
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->Payload->Trace, "t4");
}

}  // namespace
}  // namespace corvel::clientlib::clients::compute
