// Round trips of the body that creates an instance, with its volumes and
// network interfaces, byte for byte, and the bodies as the create command
// fills them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/instance_create.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::Fixture;
using test::RoundTrip;

const std::vector<Fixture>& Fixtures() {
  // Function-local static table, built once on the first call and shared by every later call.
  static const std::vector<Fixture> fixtures = {
      // ---- the instance create body ----
      {"create body as the create command fills it with an image",
       RoundTrip<PostInstancesParamsBody>,
       R"({"zone":{"name":"us-south-1"},"vpc":{"id":"v-1"},)"
       R"("volume_attachments":[{"volume":{"id":"vol-2"}},{"volume":{"id":"vol-3"}}],)"
       R"("user_data":"#cloud-config\npackages: [nginx]","resource_group":{"id":"rg-1"},"profile":{"name":"bc1-2x8"},)"
       R"("primary_network_interface":{"subnet":{"id":"s-1"},"security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"port_speed":1000,"name":"primary"},)"
       R"("name":"web-1","keys":[{"id":"k-1"}],"image":{"id":"img-1"},"generation":"gc","flavor":{"name":"bc1-2x8"}})",
       R"({"flavor":{"name":"bc1-2x8"},"generation":"gc","image":{"id":"img-1"},"keys":[{"id":"k-1"}],"name":"web-1",)"
       R"("primary_network_interface":{"name":"primary","port_speed":1000,"security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"subnet":{"id":"s-1"}},)"
       R"("profile":{"name":"bc1-2x8"},"resource_group":{"id":"rg-1"},"user_data":"#cloud-config\npackages: [nginx]",)"
       R"("volume_attachments":[{"volume":{"id":"vol-2"}},{"volume":{"id":"vol-3"}}],"vpc":{"id":"v-1"},"zone":{"name":"us-south-1"}})"},
      {"create body with a boot volume", RoundTrip<PostInstancesParamsBody>,
       R"({"boot_volume_attachment":{"volume":{"id":"vol-1"}},"name":"n","zone":{"name":"z"}})",
       nullptr},
      {"create body with every part", RoundTrip<PostInstancesParamsBody>,
       R"({"boot_volume_attachment":{"name":"boot","resource_group":{"id":"rg-1"},"tags":["b"],)"
       R"("volume":{"auto_delete":false,"billing_term":"monthly","capacity":100,"crn":"crn:v1:vol","encryption_key":{"crn":"crn:v1:kms:1"},)"
       R"("id":"vol-1","iops":10000,"name":"boot-vol","profile":{"crn":"crn:v1:prof","name":"general-purpose"},"resource_group":{"id":"rg-1"},)"
       R"("source_snapshot":{"crn":"crn:v1:snap","id":"snap-1","name":"snap"},"tags":["v"],"type":"boot"}},)"
       R"("flavor":{"crn":"crn:v1:flavor"},"generation":"gt","image":{"crn":"crn:v1:img","id":"img-1","name":"ubuntu"},)"
       R"("keys":[{"crn":"crn:v1:key","fingerprint":"SHA256:abc","id":"k-1","name":"my-key"},null],"name":"web-1",)"
       R"("network_interfaces":[{"name":"eth1","port_speed":100,"primary_ipv4_address":"10.0.1.4","primary_ipv6_address":"2001:db8::4",)"
       R"("resource_group":{"id":"rg-1"},"secondary_addresses":["10.0.1.5"],"security_groups":[{"crn":"crn:v1:sg","name":"web"}],)"
       R"("subnet":{"name":"sub-2"},"tags":["n"]}],)"
       R"("primary_network_interface":{"floating_ips":[{"address":"203.0.113.9","crn":"crn:v1:fip","name":"fip","resource_group":{"id":"rg-1"},"tags":["f"]}],)"
       R"("name":"primary","port_speed":1000,"primary_ipv4_address":"10.0.0.4","subnet":{"id":"s-1"},"tags":["p"]},)"
       R"("profile":{"crn":"crn:v1:profile","name":"bc1-2x8"},"resource_group":{"id":"rg-1"},"tags":["i"],"type":"virtual",)"
       R"("user_data":"echo \u003chi\u003e \u0026","volume_attachments":[{"name":"data","volume":{"capacity":10,"iops":1000,"type":"data"}}],)"
       R"("vpc":{"name":"my-vpc"},"zone":{"name":"us-south-1"}})",
       nullptr},
      {"create body with present empty parts and empty lists", RoundTrip<PostInstancesParamsBody>,
       R"({"resource_group":{"id":""},"keys":[],"tags":[],"type":"",)"
       R"("boot_volume_attachment":{"volume":{"encryption_key":{},"profile":{},"resource_group":{},"auto_delete":null,"billing_term":""}}})",
       R"({"boot_volume_attachment":{"volume":{"billing_term":"","encryption_key":{},"profile":{},"resource_group":{}}},)"
       R"("resource_group":{},"type":""})"},
      {"create body with a null resource group", RoundTrip<PostInstancesParamsBody>,
       R"({"resource_group":null,"name":"n"})", R"({"name":"n"})"},
  };
  // The reference stays valid for the rest of the program.
  return fixtures;
}

// Non-fatal checks, so every fixture is tried even after one fails.
TEST(InstanceCreateFixtures, RoundTripByteForByte) {
  for (const auto& f : Fixtures()) {
    // A null want means the input must come back byte for byte; otherwise want is the expected
    // text.
    EXPECT_EQ(f.round_trip(f.input), f.want ? f.want : f.input) << f.name;
  }
}

// Fills models field by field, as client code does, instead of reading JSON. The written text then
// holds only the fields that were set, in sorted key order.
TEST(InstanceCreateFixtures, BodiesFilledAsTheClientsFillThemWriteOnlyWhatIsSet) {
  PostInstancesParamsBody body;
  body.Name = "web-1";
  // Only Name is set in the zone reference, so the zone is written as {"name":"us-south-1"}.
  body.Zone = NameReference{.Name = "us-south-1"};
  EXPECT_EQ(WriteJson(body), R"({"name":"web-1","zone":{"name":"us-south-1"}})");

  PostInstancesParamsBodyPrimaryNetworkInterface primary;
  primary.Name = "primary";
  // A nonzero port speed is written; a speed of 0 would be left out, as the update fixtures show.
  primary.PortSpeed = 100;
  // The empty Crn and Name are left out of the output, so the subnet is written as {"id":"s-1"}.
  primary.Subnet = CrnIDNameReference{.Crn = "", .ID = "s-1", .Name = ""};
  // Security groups are written in push order, giving [{"id":"sg-1"},{"id":"sg-2"}].
  for (const char* id : {"sg-1", "sg-2"}) {
    primary.SecurityGroups.push_back(CrnIDNameReference{.Crn = "", .ID = id, .Name = ""});
  }
  EXPECT_EQ(WriteJson(primary),
            R"({"name":"primary","port_speed":100,"security_groups":[{"id":"sg-1"},{"id":"sg-2"}],)"
            R"("subnet":{"id":"s-1"}})");
  // The item twin with the same content is written alike.
  PostInstancesParamsBodyNetworkInterfacesItems item = primary;
  // Copying the primary interface into the list-item type keeps every field, so both write the
  // same text.
  EXPECT_EQ(WriteJson(item), WriteJson(primary));

  PostInstancesParamsBodyVolumeAttachmentsItems attachment;
  // emplace engages the optional volume with default members before ID is set. An engaged optional
  // is written, while its empty members are left out.
  attachment.Volume.emplace().ID = "vol-2";
  EXPECT_EQ(WriteJson(attachment), R"({"volume":{"id":"vol-2"}})");

  PatchInstancesIDParamsBody update;
  // The same pattern on the update body: the profile is engaged, and only its name appears in the
  // output.
  update.Profile.emplace().Name = "bc1-4x16";
  EXPECT_EQ(WriteJson(update), R"({"profile":{"name":"bc1-4x16"}})");
}

}  // namespace
}  // namespace corvel::api::models
