// Server records: round trips of every family byte for byte (servers and
// their parts, actions, interfaces, profiles, attachments, pages and lists,
// tags, update bodies, the create body and the bodies created under a
// server), the flavor's default name, the validation that sets servers apart
// from instances, and the byte order of their keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/record_checks.h"
#include "api/models/server.h"
#include "api/models/server_create.h"

namespace corvel::api::models {
namespace {

using test::Check;
using test::Enum;
using test::Fixture;
using test::kBadName;
using test::Max;
using test::Min;
using test::Multiple;
using test::Read;
using test::RoundTrip;

// The flavor pattern differs from test::kName only by also allowing '.', so "u1.2x8" passes as a
// flavor name but fails as any other name. An empty name fails both patterns, because each needs
// one leading letter.
const std::string kFlavorName = "605 name:name in body should match '^[A-Za-z][-A-Za-z0-9_.]*$'";

// Built once, on the first call, as a function-local static. Each row pairs a RoundTrip<R>
// instantiation with its input and its expected output. RoundTrip returns the decode error text
// instead of failing, so a bad row shows its message in the mismatch.
const std::vector<Fixture>& Fixtures() {
  // The rows show what writing does. Keys come out in byte order, whatever order they were read
  // in. Zero numbers, empty texts, empty lists and null parts are dropped, but null entries inside
  // a list stay, and an empty part such as "cpu":{} stays. Times keep their offset and get a
  // three-digit fraction: ".5+02:00" becomes ".500+02:00". On Server, ServerAction, interface and
  // attachment records an absent time is written as "0001-01-01T00:00:00.000Z".
  static const std::vector<Fixture> fixtures = {
      // ---- servers ----
      {"server", RoundTrip<Server>,
       R"({"zone":{"name":"us-south-2","href":"https://h/v1/regions/us-south/zones/us-south-2"},)"
       R"("vpc":{"name":"vpc-a","id":"v-1","href":"https://h/v1/vpcs/v-1","crn":"crn:v1:vpc:v-1"},)"
       R"("volume_attachments":[{"volume":{"name":"data-1","id":"vol-2"},"name":"data","id":"va-2"},null],)"
       R"("type":"virtual","tags":["db","prod"],"status":"stopped","resource_group":{"name":"Default","id":"rg-1"},)"
       R"("profile":{"name":"bc1-4x16","href":"https://h/v1/server/profiles/bc1-4x16"},)"
       R"("primary_network_interface":{"primary_ipv4_address":"10.0.0.7","name":"eth0","id":"n-7","crn":"crn:v1:nic:n-7"},)"
       R"("network_interfaces":[{"primary_ipv4_address":"10.0.0.7","name":"eth0","id":"n-7"}],)"
       R"("name":"db-1","memory":16384,"image":{"name":"centos-7","id":"img-2"},"id":"s-1","href":"https://h/v1/servers/s-1",)"
       R"("gpu":{"model":"k80","memory":24576,"manufacturer":"nvidia","count":2,"cores":4992},"generation":"gt",)"
       R"("flavor":{"name":"u1.4x16","href":"https://h/v1/flavors/u1.4x16","crn":"crn:v1:flavor:u1"},)"
       R"("crn":"crn:v1:server:s-1","created_at":"2020-06-01T09:15:30.5+02:00",)"
       R"("cpu":{"frequency":3000,"cores":4,"architecture":"powerpc"},)"
       R"("boot_volume_attachment":{"volume":{"name":"boot-1","id":"vol-1"},"name":"boot","id":"va-1","href":"https://h/v1/servers/s-1/volume_attachments/va-1"}})",
       R"({"boot_volume_attachment":{"href":"https://h/v1/servers/s-1/volume_attachments/va-1","id":"va-1","name":"boot","volume":{"id":"vol-1","name":"boot-1"}},)"
       R"("cpu":{"architecture":"powerpc","cores":4,"frequency":3000},"created_at":"2020-06-01T09:15:30.500+02:00",)"
       R"("crn":"crn:v1:server:s-1","flavor":{"crn":"crn:v1:flavor:u1","href":"https://h/v1/flavors/u1.4x16","name":"u1.4x16"},)"
       R"("generation":"gt","gpu":{"cores":4992,"count":2,"manufacturer":"nvidia","memory":24576,"model":"k80"},)"
       R"("href":"https://h/v1/servers/s-1","id":"s-1","image":{"id":"img-2","name":"centos-7"},"memory":16384,"name":"db-1",)"
       R"("network_interfaces":[{"id":"n-7","name":"eth0","primary_ipv4_address":"10.0.0.7"}],)"
       R"("primary_network_interface":{"crn":"crn:v1:nic:n-7","id":"n-7","name":"eth0","primary_ipv4_address":"10.0.0.7"},)"
       R"("profile":{"href":"https://h/v1/server/profiles/bc1-4x16","name":"bc1-4x16"},"resource_group":{"id":"rg-1","name":"Default"},)"
       R"("status":"stopped","tags":["db","prod"],"type":"virtual",)"
       R"("volume_attachments":[{"id":"va-2","name":"data","volume":{"id":"vol-2","name":"data-1"}},null],)"
       R"("vpc":{"crn":"crn:v1:vpc:v-1","href":"https://h/v1/vpcs/v-1","id":"v-1","name":"vpc-a"},)"
       R"("zone":{"href":"https://h/v1/regions/us-south/zones/us-south-2","name":"us-south-2"}})"},
      {"server with zeros, empty lists and a null interface", RoundTrip<Server>,
       R"({"memory":0,"tags":[],"network_interfaces":[null],"volume_attachments":[],"cpu":{},"gpu":null})",
       R"({"cpu":{},"created_at":"0001-01-01T00:00:00.000Z","network_interfaces":[null]})"},
      {"server flavor with a present empty name", RoundTrip<Server>,
       R"({"flavor":{"name":""},"created_at":"2020-06-01T09:15:30Z"})",
       R"({"created_at":"2020-06-01T09:15:30.000Z","flavor":{"name":""}})"},
      {"server flavor with a null name", RoundTrip<Server>, R"({"flavor":{"name":null}})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","flavor":{}})"},
      {"server tags", RoundTrip<GetServersIDTagsOKBody>, R"({"tags":["db","prod"]})", nullptr},

      // ---- actions ----
      {"server action", RoundTrip<ServerAction>,
       R"({"type":"reboot","status":"completed","started_at":"2020-06-01T10:00:01Z","id":"a-1",)"
       R"("href":"https://h/v1/servers/s-1/actions/a-1","created_at":"2020-06-01T10:00:00.123456Z",)"
       R"("completed_at":"2020-06-01T10:00:09.9Z"})",
       R"({"completed_at":"2020-06-01T10:00:09.900Z","created_at":"2020-06-01T10:00:00.123Z",)"
       R"("href":"https://h/v1/servers/s-1/actions/a-1","id":"a-1","started_at":"2020-06-01T10:00:01.000Z",)"
       R"("status":"completed","type":"reboot"})"},
      {"empty server action", RoundTrip<ServerAction>, "{}",
       R"({"completed_at":"0001-01-01T00:00:00.000Z","created_at":"0001-01-01T00:00:00.000Z",)"
       R"("started_at":"0001-01-01T00:00:00.000Z"})"},
      {"server action completed at the empty text", RoundTrip<ServerAction>,
       R"({"completed_at":"","type":"stop"})",
       R"({"completed_at":"1970-01-01T00:00:00.000Z","created_at":"0001-01-01T00:00:00.000Z",)"
       R"("started_at":"0001-01-01T00:00:00.000Z","type":"stop"})"},
      {"server action page, actions first", RoundTrip<GetServersServerIDActionsOKBody>,
       R"({"total_count":3,"next":{"href":"https://h/v1/servers/s-1/actions?start=a-2"},"limit":1,)"
       R"("first":{"href":"https://h/v1/servers/s-1/actions?limit=1"},"actions":[{"type":"start","id":"a-1"}]})",
       R"({"actions":[{"completed_at":"0001-01-01T00:00:00.000Z","created_at":"0001-01-01T00:00:00.000Z",)"
       R"("id":"a-1","started_at":"0001-01-01T00:00:00.000Z","type":"start"}],)"
       R"("first":{"href":"https://h/v1/servers/s-1/actions?limit=1"},"limit":1,)"
       R"("next":{"href":"https://h/v1/servers/s-1/actions?start=a-2"},"total_count":3})"},

      // ---- network interfaces and their floating IPs ----
      {"server network interface", RoundTrip<ServerNetworkInterface>,
       R"({"type":"secondary","tags":["x"],"subnet":{"name":"sub-1","id":"sn-1"},"status":"available",)"
       R"("security_groups":[{"name":"sg-web","id":"sg-1"},null],"secondary_addresses":["10.0.0.9","10.0.0.10"],)"
       R"("resource_group":{"id":"rg-1"},"primary_ipv6_address":"2001:db8::9","primary_ipv4_address":"10.0.0.8",)"
       R"("port_speed":1000,"name":"eth1","id":"n-8","href":"https://h/v1/servers/s-1/network_interfaces/n-8",)"
       R"("floating_ips":[{"id":"f-1","name":"fip-1"}],"crn":"crn:v1:nic:n-8","created_at":"2020-06-01T10:00:00-05:00"})",
       R"({"created_at":"2020-06-01T10:00:00.000-05:00","crn":"crn:v1:nic:n-8","floating_ips":[{"id":"f-1","name":"fip-1"}],)"
       R"("href":"https://h/v1/servers/s-1/network_interfaces/n-8","id":"n-8","name":"eth1","port_speed":1000,)"
       R"("primary_ipv4_address":"10.0.0.8","primary_ipv6_address":"2001:db8::9","resource_group":{"id":"rg-1"},)"
       R"("secondary_addresses":["10.0.0.9","10.0.0.10"],"security_groups":[{"id":"sg-1","name":"sg-web"},null],)"
       R"("status":"available","subnet":{"id":"sn-1","name":"sub-1"},"tags":["x"],"type":"secondary"})"},
      {"server interface list", RoundTrip<GetServersServerIDNetworkInterfacesOKBody>,
       R"({"network_interfaces":[{"name":"eth0","port_speed":-5},null]})",
       R"({"network_interfaces":[{"created_at":"0001-01-01T00:00:00.000Z","name":"eth0","port_speed":-5},null]})"},
      {"empty server interface list", RoundTrip<GetServersServerIDNetworkInterfacesOKBody>,
       R"({"network_interfaces":[]})", "{}"},
      {"server interface floating IPs",
       RoundTrip<GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody>,
       R"({"floating_ips":[{"zone":{"name":"us-south-1"},"target":{"primary_ipv4_address":"10.0.0.8","id":"n-8"},)"
       R"("status":"available","name":"fip-1","id":"f-1","address":"203.0.113.5","created_at":"2020-06-01T10:00:00Z"}]})",
       R"({"floating_ips":[{"address":"203.0.113.5","created_at":"2020-06-01T10:00:00.000Z","id":"f-1","name":"fip-1",)"
       R"("status":"available","target":{"id":"n-8","primary_ipv4_address":"10.0.0.8"},"zone":{"name":"us-south-1"}}]})"},
      {"server interface tags", RoundTrip<GetServersServerIDNetworkInterfacesIDTagsOKBody>,
       R"({"tags":[]})", "{}"},

      // ---- profiles ----
      {"server profile", RoundTrip<ServerProfile>,
       R"({"name":"bc1-4x16","href":"https://h/v1/server/profiles/bc1-4x16","generation":"gt","family":"balanced","crn":"crn:v1:sp"})",
       R"({"crn":"crn:v1:sp","family":"balanced","generation":"gt","href":"https://h/v1/server/profiles/bc1-4x16","name":"bc1-4x16"})"},
      {"server profile page whose first link is a text", RoundTrip<GetServerProfilesOKBody>,
       R"({"total_count":0,"profiles":[{"name":"p1"},null],"limit":50,"first":{"href":"/v1/server/profiles"}})",
       R"({"first":{"href":"/v1/server/profiles"},"limit":50,"profiles":[{"name":"p1"},null],"total_count":0})"},

      // ---- volume attachments ----
      {"server volume attachment", RoundTrip<ServerVolumeAttachment>,
       R"({"volume":{"name":"data-1","id":"vol-2","crn":"crn:v1:vol:2"},"tags":["t"],"status":"attached",)"
       R"("resource_group":{"id":"rg-1"},"name":"data","id":"va-2","href":"https://h/v1/servers/s-1/volume_attachments/va-2",)"
       R"("crn":"crn:v1:va:2","created_at":"2020-06-01T10:00:00.001Z"})",
       R"({"created_at":"2020-06-01T10:00:00.001Z","crn":"crn:v1:va:2","href":"https://h/v1/servers/s-1/volume_attachments/va-2",)"
       R"("id":"va-2","name":"data","resource_group":{"id":"rg-1"},"status":"attached","tags":["t"],)"
       R"("volume":{"crn":"crn:v1:vol:2","id":"vol-2","name":"data-1"}})"},
      {"server volume attachment list", RoundTrip<GetServersServerIDVolumeAttachmentsOKBody>,
       R"({"volume_attachments":[{"status":"detaching","name":"a"}]})",
       R"({"volume_attachments":[{"created_at":"0001-01-01T00:00:00.000Z","name":"a","status":"detaching"}]})"},
      {"server volume attachment tags", RoundTrip<GetServersServerIDVolumeAttachmentsIDTagsOKBody>,
       R"({"tags":["a"]})", nullptr},

      // ---- the server page ----
      {"server page", RoundTrip<GetServersOKBody>,
       R"({"total_count":2,"servers":[{"name":"db-1","status":"running"},null],"next":{"href":"https://h/v1/servers?start=s-2"},)"
       R"("limit":1,"first":{"href":"https://h/v1/servers?limit=1"}})",
       R"({"first":{"href":"https://h/v1/servers?limit=1"},"limit":1,"next":{"href":"https://h/v1/servers?start=s-2"},)"
       R"("servers":[{"created_at":"0001-01-01T00:00:00.000Z","name":"db-1","status":"running"},null],"total_count":2})"},
      {"server page without a count", RoundTrip<GetServersOKBody>,
       R"({"servers":[],"limit":0,"total_count":null})", "{}"},

      // ---- update bodies ----
      {"server update body as the server client fills it", RoundTrip<PatchServersIDParamsBody>,
       R"({"profile":{"name":"bc1-8x32"},"name":"db-2"})",
       R"({"name":"db-2","profile":{"name":"bc1-8x32"}})"},
      {"server update body with nothing set", RoundTrip<PatchServersIDParamsBody>, "{}", nullptr},
      {"server interface update body", RoundTrip<PatchServersServerIDNetworkInterfacesIDParamsBody>,
       R"({"port_speed":0,"name":"eth9"})", R"({"name":"eth9"})"},
      {"server attachment update body",
       RoundTrip<PatchServersServerIDVolumeAttachmentsIDParamsBody>, R"({"name":"data-2"})",
       nullptr},

      // ---- the server create body ----
      {"server create body as the create command fills it", RoundTrip<PostServersParamsBody>,
       R"({"zone":{"name":"us-south-1"},"vpc":{"id":"v-1"},"volume_attachments":[{"volume":{"id":"vol-3"}}],)"
       R"("user_data":"#!/bin/sh","type":"virtual","resource_group":{"id":"rg-1"},"profile":{"name":"bc1-2x8"},)"
       R"("primary_network_interface":{"subnet":{"id":"sn-1"},"security_groups":[{"id":"sg-1"}],"port_speed":100},)"
       R"("name":"web-9","keys":[{"id":"k-1"},{"id":"k-2"}],"image":{"id":"img-1"},"generation":"gc","flavor":{"name":""}})",
       R"({"flavor":{"name":""},"generation":"gc","image":{"id":"img-1"},"keys":[{"id":"k-1"},{"id":"k-2"}],"name":"web-9",)"
       R"("primary_network_interface":{"port_speed":100,"security_groups":[{"id":"sg-1"}],"subnet":{"id":"sn-1"}},)"
       R"("profile":{"name":"bc1-2x8"},"resource_group":{"id":"rg-1"},"type":"virtual","user_data":"#!/bin/sh",)"
       R"("volume_attachments":[{"volume":{"id":"vol-3"}}],"vpc":{"id":"v-1"},"zone":{"name":"us-south-1"}})"},
      {"server create body with every part", RoundTrip<PostServersParamsBody>,
       R"({"boot_volume_attachment":{"name":"boot","resource_group":{"id":"rg-1"},"tags":["b"],)"
       R"("volume":{"auto_delete":true,"billing_term":"hourly","capacity":64000,"crn":"crn:v1:vol","encryption_key":{"crn":"crn:v1:kms:2"},)"
       R"("id":"vol-1","iops":100000,"name":"boot-vol","profile":{"crn":"crn:v1:prof","name":"tiered"},"resource_group":{"id":"rg-1"},)"
       R"("source_snapshot":{"crn":"crn:v1:snap","id":"snap-1","name":"snap"},"tags":["v"],"type":"boot"}},)"
       R"("flavor":{"crn":"crn:v1:flavor","name":"u1.2x8"},"generation":"gt","image":{"crn":"crn:v1:img","id":"img-1","name":"centos"},)"
       R"("keys":[{"crn":"crn:v1:key","fingerprint":"SHA256:xyz","id":"k-1","name":"my-key"},null],"name":"db-1",)"
       R"("network_interfaces":[{"name":"eth1","port_speed":10,"primary_ipv4_address":"10.0.1.4","primary_ipv6_address":"2001:db8::4",)"
       R"("resource_group":{"id":"rg-1"},"secondary_addresses":["10.0.1.5"],"security_groups":[{"crn":"crn:v1:sg","name":"web"},null],)"
       R"("subnet":{"name":"sub-2"},"tags":["n"]}],)"
       R"("primary_network_interface":{"floating_ips":[{"address":"203.0.113.7","crn":"crn:v1:fip","name":"fip","resource_group":{"id":"rg-1"},"tags":["f"]}],)"
       R"("name":"primary","port_speed":1000,"primary_ipv4_address":"10.0.0.4","subnet":{"id":"s-1"},"tags":["p"]},)"
       R"("profile":{"crn":"crn:v1:profile","name":"bc1-2x8"},"resource_group":{"id":"rg-1"},"tags":["s"],"type":"virtual",)"
       R"("user_data":"a \u003c b \u0026\u0026 c","volume_attachments":[{"name":"data","volume":{"capacity":10,"iops":1000,"type":"data"}},null],)"
       R"("vpc":{"name":"vpc-a"},"zone":{"name":"us-south-1"}})",
       nullptr},
      {"server create body reads a flavor object from its default name",
       RoundTrip<PostServersParamsBody>, R"({"flavor":{},"name":"a"})",
       R"({"flavor":{"name":"u1.1x2"},"name":"a"})"},
      {"server create body without a flavor", RoundTrip<PostServersParamsBody>,
       R"({"flavor":null,"type":""})", R"({"type":""})"},

      // ---- bodies created under a server ----
      {"server action body", RoundTrip<PostServersServerIDActionsParamsBody>,
       R"({"type":"reboot"})", nullptr},
      {"server action body with an empty type", RoundTrip<PostServersServerIDActionsParamsBody>,
       R"({"type":""})", "{}"},
      {"server interface body as the server client fills it",
       RoundTrip<PostServersServerIDNetworkInterfacesParamsBody>,
       R"({"subnet":{"id":"sn-1"},"security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"port_speed":0,"name":"eth2",)"
       R"("resource_group":{"id":"rg-1"},"tags":["t"],"secondary_addresses":["10.0.0.11"],"primary_ipv4_address":"10.0.0.10"})",
       R"({"name":"eth2","primary_ipv4_address":"10.0.0.10","resource_group":{"id":"rg-1"},"secondary_addresses":["10.0.0.11"],)"
       R"("security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"subnet":{"id":"sn-1"},"tags":["t"]})"},
      {"server interface body with an empty subnet",
       RoundTrip<PostServersServerIDNetworkInterfacesParamsBody>, R"({"subnet":{"id":""}})",
       R"({"subnet":{}})"},
      {"server attachment body", RoundTrip<PostServersServerIDVolumeAttachmentsParamsBody>,
       R"({"volume":{"id":"vol-5"},"tags":["t"],"resource_group":{"id":"rg-1"},"name":"logs"})",
       R"({"name":"logs","resource_group":{"id":"rg-1"},"tags":["t"],"volume":{"id":"vol-5"}})"},
  };
  return fixtures;
}

// EXPECT_EQ is used rather than ASSERT_EQ, so one bad row does not stop the rest and each failure
// is tagged with its row name.
TEST(ServerRecords, RoundTripByteForByte) {
  for (const auto& f : Fixtures()) {
    // A null want means the input must come back unchanged. Both sides compare as text, because
    // EXPECT_EQ between a std::string and a const char* compares their contents.
    EXPECT_EQ(f.round_trip(f.input), f.want ? f.want : f.input) << f.name;
  }
}

// Default-constructed records write only their time fields. Every other member of a fresh record
// is zero or empty and so is dropped.
TEST(ServerRecords, EmptyRecordsWriteOnlyTheirTimes) {
  // This is the written form of a default time, with the JSON quotes included, because these
  // records write their times even when unset.
  const std::string zero = "\"0001-01-01T00:00:00.000Z\"";
  EXPECT_EQ(WriteJson(Server{}), "{\"created_at\":" + zero + "}");
  // ServerAction has three time fields, and all three are written, in key byte order.
  EXPECT_EQ(WriteJson(ServerAction{}), "{\"completed_at\":" + zero + ",\"created_at\":" + zero +
                                           ",\"started_at\":" + zero + "}");
  EXPECT_EQ(WriteJson(ServerNetworkInterface{}), "{\"created_at\":" + zero + "}");
  EXPECT_EQ(WriteJson(ServerVolumeAttachment{}), "{\"created_at\":" + zero + "}");
  // The loop runs over an initializer_list of std::string temporaries. It includes a
  // PostServersParamsBodyFlavor made in code, which writes {} because the default name is applied
  // only when reading.
  for (const std::string& json :
       {WriteJson(ServerCPU{}), WriteJson(ServerGpu{}), WriteJson(ServerFlavor{}),
        WriteJson(ServerZone{}), WriteJson(ServerProfile{}), WriteJson(GetServersOKBody{}),
        WriteJson(PostServersParamsBody{}), WriteJson(PostServersParamsBodyFlavor{})}) {
    EXPECT_EQ(json, "{}");
  }
}

// A flavor object read from JSON starts from the name "u1.1x2"; a flavor made
// in code has no name until one is given, and writing adds none.
TEST(ServerRecords, FlavorReadsFromItsDefaultName) {
  // One reading of a flavor object, with the crn and name it must end with.
  struct Case {
    const char* input;
    const char* crn;
    // The name is optional, so a JSON null (nullopt) stays distinct from a present empty name.
    std::optional<std::string> name;
  };
  // "{}" and a crn-only object both get the default name. An explicit name replaces it. A null
  // name clears it to nullopt rather than keeping the default. "" is kept as empty rather than
  // replaced.
  const std::vector<Case> cases = {
      {"{}", "", "u1.1x2"},
      {R"({"crn":"crn:v1:flavor"})", "crn:v1:flavor", "u1.1x2"},
      {R"({"name":"bx2.4x16"})", "", "bx2.4x16"},
      {R"({"name":null,"crn":"c"})", "c", std::nullopt},
      {R"({"name":""})", "", ""},
  };
  for (const auto& c : cases) {
    // Read adds a failing expectation if the input does not decode.
    auto flavor = Read<PostServersParamsBodyFlavor>(c.input);
    EXPECT_EQ(flavor.Crn, c.crn) << c.input;
    EXPECT_EQ(flavor.Name, c.name) << c.input;
  }
  // The default also applies when the flavor is read as a nested part of the create body.
  auto body = Read<PostServersParamsBody>(R"({"flavor":{"crn":"c"}})");
  ASSERT_TRUE(body.Flavor.has_value());
  EXPECT_EQ(body.Flavor->Name, "u1.1x2");

  // A flavor that fails to read keeps what it held.
  PostServersParamsBodyFlavor kept;
  // This name is set in code before the failing reads, so a read that changes nothing can be told
  // apart from one that falls back to the default.
  kept.Name = "kept";
  // A number where the name text belongs fails the whole read.
  EXPECT_FALSE(UnmarshalBinary(kept, R"({"name":7})").ok());
  // An array where an object belongs also fails. Neither failure applies the default name to the
  // record.
  EXPECT_FALSE(UnmarshalBinary(kept, R"(["u1.1x2"])").ok());
  EXPECT_EQ(kept.Name, "kept");
  // Crn is still empty, so the failed reads left no partial state behind.
  EXPECT_TRUE(kept.Crn.empty());
}

// A read either replaces every field or, on failure, leaves the record as it was; it never merges
// into existing values.
TEST(ServerRecords, ReadingReplacesTheWholeRecordOrNothing) {
  Server server = Read<Server>(R"({"name":"kept","memory":512})");
  EXPECT_FALSE(UnmarshalBinary(server, "not json").ok());
  // Memory given as the text "512" fails the whole read, so the valid "name":"new" beside it is
  // not applied either.
  EXPECT_FALSE(UnmarshalBinary(server, R"({"name":"new","memory":"512"})").ok());
  EXPECT_EQ(server.Name, "kept");
  // A successful read of {} resets name and memory to their defaults instead of keeping the old
  // values.
  ASSERT_TRUE(UnmarshalBinary(server, "{}").ok());
  EXPECT_TRUE(server.Name.empty());
  EXPECT_EQ(server.Memory, 0);

  // Unlike an absent time, which stays at the year-1 zero, an empty completed_at text reads as
  // Unix time 0.
  auto action = Read<ServerAction>(R"({"completed_at":"","started_at":"2020-06-01T10:00:01Z"})");
  EXPECT_EQ(action.CompletedAt, DateTime::FromUnix(0));
  // 2020-06-01T00:00:00Z is 1590969600. Adding 10 hours (36000 s) and 1 s gives 1591005601.
  EXPECT_EQ(action.StartedAt, DateTime::FromUnix(1591005601));
}

// The summaries follow the helpers in record_checks.h. "none" means no failure; braces wrap the
// failures of one record and " | " separates them. A failure inside a nested part appears as its
// own braced group, so a part of a server shows as "{{...}}".
TEST(ServerRecords, ValidateServersAndTheirParts) {
  // Each case reads its JSON first, so only the members the input sets can fail.
  auto server = [](const char* json) { return Validate(Read<Server>(json)); };
  // This sets Memory directly, testing the bounds without a JSON read.
  auto memory = [](int64_t m) {
    Server s;
    s.Memory = m;
    return Validate(s);
  };
  // The enum check is case-sensitive and accepts only these texts, so "Running" and "deleting"
  // both fail.
  const std::string statuses =
      "[stopped starting running pausing paused resuming stopping restarting]";
  // Memory 0 passes because zero is not checked. 256 is below 512. 768 is 3 × 256 and in range.
  // 524544 is 524288 + 256, a multiple but over the maximum. 1000 is in range but 1000 / 256 is
  // not whole. Within a part, failures follow key byte order: architecture before cores, count
  // before model. A flavor without a name passes, a present empty name fails, and interfaces and
  // attachments are not validated. In the last row, memory 1 reports only the minimum, not the
  // multiple. The groups run in key byte order, cpu through zone.
  Check({
      {"server status deleting", server(R"({"status":"deleting"})"),
       "{" + Enum("status", statuses.c_str()) + "}"},
      {"server status Running", server(R"({"status":"Running"})"),
       "{" + Enum("status", statuses.c_str()) + "}"},
      {"server status running, empty status", server(R"({"status":"running","type":"virtual"})"),
       "none"},
      {"server type", server(R"({"type":"bare"})"), "{" + Enum("type", "[virtual]") + "}"},
      {"memory 0", memory(0), "none"},
      {"memory 256", memory(256), "{" + Min("memory", 512) + "}"},
      {"memory 512, 768, 524288", Validate(Read<Server>(R"({"memory":768})")), "none"},
      {"memory 524544", memory(524544), "{" + Max("memory", 524288) + "}"},
      {"memory 1000", memory(1000), "{" + Multiple("memory", 256) + "}"},
      {"cpu frequency 499", server(R"({"cpu":{"frequency":499}})"),
       "{{" + Min("frequency", 500) + "}}"},
      {"cpu frequency 1250", server(R"({"cpu":{"frequency":1250,"architecture":"amd64"}})"),
       "{{" + Multiple("frequency", 500) + "}}"},
      {"cpu cores -1 and an unknown architecture",
       server(R"({"cpu":{"cores":-1,"architecture":"arm"}})"),
       "{{" + Enum("architecture", "[amd64 powerpc]") + " | " + Min("cores", 1) + "}}"},
      {"gpu count -1, model k20",
       server(R"({"gpu":{"count":-1,"model":"k20","manufacturer":"nvidia"}})"),
       "{{" + Min("count", 1) + " | " + Enum("model", "[k40 k80]") + "}}"},
      {"flavor without a name", server(R"({"flavor":{"crn":"c"}})"), "none"},
      {"flavor with a point in its name", server(R"({"flavor":{"name":"u1.2x8"}})"), "none"},
      {"flavor with a present empty name", server(R"({"flavor":{"name":""}})"),
       "{{" + kFlavorName + "}}"},
      {"a point fails every other name", server(R"({"name":"u1.2x8"})"), "{" + kBadName + "}"},
      {"image name", server(R"({"image":{"name":"1img"}})"), "{{" + kBadName + "}}"},
      {"the references it never looks into",
       server(
           R"({"network_interfaces":[{"name":"1nic"}],"primary_network_interface":{"name":"1nic"},)"
           R"("boot_volume_attachment":{"name":"1va"},"volume_attachments":[{"name":"1va"}]})"),
       "none"},
      {"generation", server(R"({"generation":"gx"})"),
       "{606 generation:generation in body should be one of [gt gc]}"},
      {"every step in order",
       server(R"({"zone":{"name":"1z"},"vpc":{"name":"1v"},"type":"t","status":"s",)"
              R"("resource_group":{"name":"1r"},"profile":{"name":"1p"},"name":"1n","memory":1,)"
              R"("image":{"name":"1i"},"href":"h","gpu":{"count":-1},"generation":"g",)"
              R"("flavor":{"name":""},"cpu":{"cores":-1}})"),
       "{{" + Min("cores", 1) + "} | {" + kFlavorName +
           "} | 606 generation:generation in body should be one of [gt gc] | {" + Min("count", 1) +
           "} | 605 href:href in body should match " + test::kUrl + " | {" + kBadName + "} | " +
           Min("memory", 512) + " | " + kBadName + " | {" + kBadName + "} | {" + kBadName + "} | " +
           Enum("status", statuses.c_str()) + " | " + Enum("type", "[virtual]") + " | {" +
           kBadName + "} | {" + kBadName + "}}"},
  });
}

// Covers the validation of actions, interfaces, attachments, profiles, pages and update bodies.
TEST(ServerRecords, ValidateSubResourcesPagesAndBodies) {
  // The null entry yields no failure. "1a" is the first failing server, so the invalid status of
  // the server after it is not reported. The page itself passes with limit 1 and total count 0.
  auto page = Read<GetServersOKBody>(
      R"({"servers":[{"name":"ok"},null,{"name":"1a"},{"status":"gone"}],"limit":1,"total_count":0})");
  // Neither the invalid status nor the invalid type is reported, because the list's own Validate
  // does not look into its interfaces.
  auto interfaces = Read<GetServersServerIDNetworkInterfacesOKBody>(
      R"({"network_interfaces":[{"status":"down"},{"type":"tertiary"}]})");
  // This sets Limit directly. 100 is the largest accepted value, 101 exceeds it, and -5 is below
  // the minimum of 1.
  auto limit = [](int64_t n) {
    GetServersOKBody b;
    b.Limit = n;
    return Validate(b);
  };
  // The href "h" and the relative "/v1/servers" both fail, because kUrl requires an http or https
  // scheme with "://". The interface row reports name, resource_group, status, subnet and type in
  // key order. port_speed -1, floating_ips and security_groups are not checked. An attachment name
  // with a point fails, while "attached" is a listed status. The profile page's first link and a
  // negative speed in the interface update body are not checked.
  Check({
      {"action status and type",
       Validate(Read<ServerAction>(R"({"type":"Reboot","status":"queued","href":"h"})")),
       "{605 href:href in body should match " + test::kUrl + " | " +
           Enum("status", "[pending running failed completed]") + " | " +
           Enum("type", "[start stop reboot reset]") + "}"},
      {"interface steps; port speed never",
       Validate(Read<ServerNetworkInterface>(
           R"({"type":"x","subnet":{"name":"1s"},"status":"up","resource_group":{"name":"1r"},)"
           R"("port_speed":-1,"name":"1n","security_groups":[{"name":"1g"}],"floating_ips":[{"name":"1f"}]})")),
       "{" + kBadName + " | {" + kBadName + "} | " + Enum("status", "[available failed pending]") +
           " | {" + kBadName + "} | " + Enum("type", "[primary secondary]") + "}"},
      {"attachment steps",
       Validate(Read<ServerVolumeAttachment>(
           R"({"volume":{"name":"1v"},"status":"attached","name":"a.b"})")),
       "{" + kBadName + " | {" + kBadName + "}}"},
      {"attachment status", Validate(Read<ServerVolumeAttachment>(R"({"status":"gone"})")),
       "{" + Enum("status", "[attaching attached detaching]") + "}"},
      {"profile", Validate(Read<ServerProfile>(R"({"generation":"gc","name":"1p"})")),
       "{" + kBadName + "}"},
      {"a page never looks into its servers", Validate(page), "none"},
      {"the server list stops at its first failing server", Validate(page.Servers),
       "{" + kBadName + "}"},
      {"an interface list validates nothing", Validate(interfaces), "none"},
      {"limit 1 and 100", limit(100), "none"},
      {"limit 101", limit(101), "{" + Max("limit", 100) + "}"},
      {"limit -5", limit(-5), "{" + Min("limit", 1) + "}"},
      {"total count -1", Validate(Read<GetServersOKBody>(R"({"total_count":-1})")),
       "{" + Min("total_count", 0) + "}"},
      {"first link of the server page",
       Validate(Read<GetServersOKBody>(R"({"first":{"href":"/v1/servers"}})")),
       "{{605 href:href in body should match " + test::kUrl + "}}"},
      {"first link of the action page",
       Validate(Read<GetServersServerIDActionsOKBody>(R"({"first":{"href":"/v1/a"}})")),
       "{{605 href:href in body should match " + test::kUrl + "}}"},
      {"first link of the profile page is never checked",
       Validate(Read<GetServerProfilesOKBody>(R"({"first":{"href":"/v1/p"}})")), "none"},
      {"update body and its profile",
       Validate(Read<PatchServersIDParamsBody>(R"({"name":"1s","profile":{"name":"2p"}})")),
       "{" + kBadName + " | {" + kBadName + "}}"},
      {"interface update body with a negative speed",
       Validate(Read<PatchServersServerIDNetworkInterfacesIDParamsBody>(R"({"port_speed":-10})")),
       "none"},
  });
}

// Covers the create body, its volume part, and the bodies created under a server.
TEST(ServerRecords, ValidateCreateBodies) {
  // Reads and validates a create body; the read applies the default flavor name when the flavor
  // omits one.
  auto create = [](const char* json) { return Validate(Read<PostServersParamsBody>(json)); };
  // Validates a volume part on its own, without the create body around it.
  auto volume = [](const char* json) {
    return Validate(Read<PostServersParamsBodyVolumeAttachmentsItemsVolume>(json));
  };
  // The default "u1.1x2" passes the flavor pattern because it allows '.', but the same text fails
  // as a profile name. A present empty type fails the top-level enum, yet a volume's empty type is
  // not reported. The lists are not looked into, and a resource group id of "?" passes. In the
  // ordered row, port_speed -1 is not reported, only the subnet inside the primary interface.
  // Capacity 9 is below 10, 64001 is above 64000, iops must be one of three listed values, and
  // billing terms are matched case-sensitively.
  Check({
      {"u1.1x2 passes the flavor", create(R"({"flavor":{}})"), "none"},
      {"and fails the profile", create(R"({"profile":{"name":"u1.1x2"}})"), "{{" + kBadName + "}}"},
      {"a flavor made with an empty name",
       [] {
         PostServersParamsBody b;
         // emplace builds a flavor in code, which has no default name, then gives it a present
         // empty name so the flavor pattern rejects it.
         b.Flavor.emplace().Name = "";
         return Validate(b);
       }(),
       "{{" + kFlavorName + "}}"},
      {"type present and empty", create(R"({"type":""})"), "{" + Enum("type", "[virtual]") + "}"},
      {"the lists are never looked into",
       create(R"({"keys":[{"name":"1k"}],"network_interfaces":[{"name":"1n"}],)"
              R"("volume_attachments":[{"name":"1v"}]})"),
       "none"},
      {"every step in order",
       create(
           R"({"zone":{"name":"1z"},"vpc":{"name":"1v"},"type":"bare","resource_group":{"id":"?"},)"
           R"("profile":{"name":"1p"},"primary_network_interface":{"port_speed":-1,"subnet":{"name":"1s"}},)"
           R"("name":"1n","image":{"name":"1i"},"generation":"gx","flavor":{"name":"1.f"},)"
           R"("boot_volume_attachment":{"volume":{"capacity":9}}})"),
       "{{{" + Min("capacity", 10) + "}} | {" + kFlavorName +
           "} | 606 generation:generation in body should be one of [gt gc] | {" + kBadName +
           "} | " + kBadName + " | {{" + kBadName + "}} | {" + kBadName + "} | " +
           Enum("type", "[virtual]") + " | {" + kBadName + "} | {" + kBadName + "}}"},
      {"capacity 10 and 64000", volume(R"({"capacity":64000,"iops":10000})"), "none"},
      {"capacity 64001", volume(R"({"capacity":64001})"), "{" + Max("capacity", 64000) + "}"},
      {"iops 500", volume(R"({"iops":500})"), "{" + Enum("iops", "[1000 10000 100000]") + "}"},
      {"billing term Monthly and an empty one", volume(R"({"billing_term":"Monthly","type":""})"),
       "{" + Enum("billing_term", "[hourly monthly]") + "}"},
      {"action body reboot",
       Validate(Read<PostServersServerIDActionsParamsBody>(R"({"type":"reboot"})")), "none"},
      {"action body Reboot",
       Validate(Read<PostServersServerIDActionsParamsBody>(R"({"type":"Reboot"})")),
       "{" + Enum("type", "[start stop reboot reset]") + "}"},
      {"interface body: its subnet, not its security groups",
       Validate(Read<PostServersServerIDNetworkInterfacesParamsBody>(
           R"({"security_groups":[{"name":"1g"}],"subnet":{"name":"1s"}})")),
       "{{" + kBadName + "}}"},
      {"attachment body with a point in its volume's name",
       Validate(
           Read<PostServersServerIDVolumeAttachmentsParamsBody>(R"({"volume":{"name":"vol.1"}})")),
       "{{" + kBadName + "}}"},
      {"attachment body with only an id",
       Validate(Read<PostServersServerIDVolumeAttachmentsParamsBody>(R"({"volume":{"id":"v"}})")),
       "none"},
  });
}

// Also covers the nested parts and the create-body parts, since each writes its keys in
// declaration order too.
TEST(ServerRecords, KeysStandInByteOrder) {
  test::ExpectKeyOrder<
      Server, ServerCPU, ServerGpu, ServerFlavor, ServerZone, ServerAction, ServerNetworkInterface,
      ServerProfile, ServerVolumeAttachment, GetServersOKBody, GetServersServerIDActionsOKBody,
      GetServersServerIDNetworkInterfacesOKBody, GetServersServerIDVolumeAttachmentsOKBody,
      GetServerProfilesOKBody, PostServersParamsBody, PostServersParamsBodyFlavor,
      PostServersParamsBodyBootVolumeAttachment, PostServersParamsBodyVolumeAttachmentsItemsVolume,
      PostServersParamsBodyPrimaryNetworkInterface, PostServersServerIDActionsParamsBody>();
}

}  // namespace
}  // namespace corvel::api::models
