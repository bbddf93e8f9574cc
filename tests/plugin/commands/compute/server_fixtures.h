// Records of the server API as the API writes them (keys in the order the
// records write them back), and their views as the server commands print
// them.
#pragma once

#include <string>

#include "e2e/network/network_e2e.h"

namespace corvel::plugin::commands::compute::server_fixtures {

using e2e::Json;
using e2e::Tabulate;

// Timestamps are fixed at three days before the run, with milliseconds, so every Created, Started
// and Completed cell renders as kAgo.
inline const std::string kStamp = e2e::WithMillis(e2e::ThreeDaysAgo());
inline const std::string kAgo = "3 days ago";

// In detail tables this group prints as "Default(rg-12345678-abcd)". In list tables the id is cut
// to its first eight characters followed by "-.", giving "Default(rg-12345-.)".
inline Json RG() { return {{"id", "rg-12345678-abcd"}, {"name", "Default"}}; }

// A server with every part: processor, graphics, two interfaces and two
// attachments.
inline Json FullServer() {
  // This interface appears both in network_interfaces and as primary_network_interface. The detail
  // view therefore shows it as Primary Intf and only nic-2 as Additional Intf.
  Json primary = {{"id", "nic-1"}, {"name", "eth0"}, {"primary_ipv4_address", "10.0.0.4"}};
  // This attachment is both the boot volume attachment and the first entry of volume_attachments.
  // The expected detail shows it once, under Boot Volume, with a single Additional Volume row for
  // att-2.
  Json boot = {{"id", "att-boot"},
               {"name", "boot-att"},
               {"volume", {{"id", "vol-boot"}, {"name", "boot-vol"}}}};
  return Json{
      {"boot_volume_attachment", boot},
      {"cpu", {{"architecture", "amd64"}, {"cores", 4}, {"frequency", 2000}}},
      {"created_at", kStamp},
      {"crn", "crn:v1:srv-1"},
      {"flavor", {{"name", "b1.4x16"}}},
      {"generation", "gc"},
      {"gpu",
       {{"cores", 2},
        {"count", 1},
        {"manufacturer", "nvidia"},
        {"memory", 1024},
        {"model", "k80"}}},
      {"href", "https://h/v1/servers/srv-1"},
      {"id", "srv-1"},
      {"image", {{"id", "img-12345678-abcd"}, {"name", "ubuntu"}}},
      {"memory", 16384},
      {"name", "web-1"},
      {"network_interfaces",
       {primary, {{"id", "nic-2"}, {"name", "eth1"}, {"primary_ipv4_address", "10.0.1.4"}}}},
      {"primary_network_interface", primary},
      {"profile", {{"id", "p-1"}, {"name", "general"}}},
      {"resource_group", RG()},
      {"status", "running"},
      {"tags", {"a", "b"}},
      {"type", "virtual"},
      {"volume_attachments",
       {boot,
        {{"id", "att-2"},
         {"name", "data-att"},
         {"volume", {{"id", "vol-2"}, {"name", "data-vol"}}}}}},
      {"vpc", {{"id", "vpc-12345678-abcd"}, {"name", "prod"}}},
      {"zone", {{"name", "us-south-1"}}}};
}

// A server that lacks what a server may lack.
inline Json BareServer() { return Json{{"created_at", kStamp}, {"id", "srv-2"}, {"name", "bare"}}; }

// A server that lists two interfaces but has no primary one.
inline Json NoPrimaryServer() {
  // The interface list is filled, but primary_network_interface is absent.
  return Json{{"created_at", kStamp},
              {"id", "srv-3"},
              {"name", "odd"},
              {"network_interfaces",
               {{{"id", "nic-a"}, {"name", "eth0"}, {"primary_ipv4_address", "10.1.0.4"}},
                {{"id", "nic-b"}, {"name", "eth1"}, {"primary_ipv4_address", "10.1.1.4"}}}},
              {"status", "stopped"}};
}

// References print as name(id), and tags are joined with commas. The row headed "CPU Memory" holds
// the gpu memory value 1024. GPU Cores comes before GPU Count here, unlike the flavor detail view.
inline std::string FullServerDetail() {
  return Tabulate({{"", ""},
                   {"ID", "srv-1"},
                   {"Name", "web-1"},
                   {"Flavor", "b1.4x16"},
                   {"Gen", "gc"},
                   {"CPU Arch", "amd64"},
                   {"CPU Cores", "4"},
                   {"CPU Frequency", "2000"},
                   {"Memory", "16384"},
                   {"GPU Manufacturer", "nvidia"},
                   {"GPU Model", "k80"},
                   {"GPU Cores", "2"},
                   {"GPU Count", "1"},
                   {"CPU Memory", "1024"},
                   {"Primary Intf", "eth0(nic-1)"},
                   {"Primary Address", "10.0.0.4"},
                   {"Additional Intf", "eth1(nic-2)"},
                   {"           Address", "10.0.1.4"},
                   {"Image", "ubuntu(img-12345678-abcd)"},
                   {"Boot Volume", "boot-att(att-boot)"},
                   {" Provided By", "boot-vol(vol-boot)"},
                   {"Additional Volume", "data-att(att-2)"},
                   {"      Provided By", "data-vol(vol-2)"},
                   {"Profile", "general"},
                   {"Status", "running"},
                   {"Created", kAgo},
                   {"VPC", "prod(vpc-12345678-abcd)"},
                   {"Zone", "us-south-1"},
                   {"Resource Group", "Default(rg-12345678-abcd)"},
                   {"Tags", "a,b"}});
}

// Missing references print "-" and missing memory prints "0". Generation and status print empty,
// not "-". The CPU, GPU and additional interface and volume rows are left out.
inline std::string BareServerDetail() {
  return Tabulate({{"", ""},
                   {"ID", "srv-2"},
                   {"Name", "bare"},
                   {"Flavor", "-"},
                   {"Gen", ""},
                   {"Memory", "0"},
                   {"Primary Intf", "-"},
                   {"Primary Address", "-"},
                   {"Image", "-"},
                   {"Profile", "-"},
                   {"Status", ""},
                   {"Created", kAgo},
                   {"VPC", "-"},
                   {"Zone", "-"},
                   {"Resource Group", "-"},
                   {"Tags", "-"}});
}

// All three action stamps share kStamp, so each of Created, Started and Completed renders as kAgo.
inline Json Action() {
  return Json{{"completed_at", kStamp}, {"created_at", kStamp},  {"id", "act-1"},
              {"started_at", kStamp},   {"status", "completed"}, {"type", "stop"}};
}
inline std::string ActionDetail() {
  return Tabulate({{"", ""},
                   {"ID", "act-1"},
                   {"Type", "stop"},
                   {"Created", kAgo},
                   {"Started", kAgo},
                   {"Completed", kAgo},
                   {"Status", "completed"}});
}

inline Json Profile() {
  return Json{{"family", "balanced"}, {"generation", "gc"}, {"name", "b1-2x4"}};
}

// An interface with every list filled and both addresses.
inline Json FullNic() {
  // With three secondary addresses and two security groups, the detail view puts each value after
  // the first on its own row under an empty heading. The floating IP list does not appear in the
  // detail view.
  return Json{{"created_at", kStamp},
              {"floating_ips", {{{"id", "fip-1"}, {"name", "edge"}}}},
              {"id", "nic-1"},
              {"name", "eth0"},
              {"port_speed", 1000},
              {"primary_ipv4_address", "10.0.0.4"},
              {"primary_ipv6_address", "fe80::1"},
              {"resource_group", RG()},
              {"secondary_addresses", {"10.0.0.5", "10.0.0.6", "10.0.0.7"}},
              {"security_groups",
               {{{"id", "sg-12345678-a"}, {"name", "web"}}, {{"id", "sg-2"}, {"name", "db"}}}},
              {"status", "available"},
              {"subnet", {{"id", "sn-12345678-ab"}, {"name", "sub1"}}},
              {"tags", {"t"}},
              {"type", "primary"}};
}
// An interface without lists, IPv6 address, subnet or group.
inline Json BareNic() {
  // Without IPv6, subnet, group, tags or lists, the detail view drops the Primary V6, SecAddr and
  // SecGrps rows, and shows Subnet, Resource Group and Tags as "-".
  return Json{{"created_at", kStamp},
              {"id", "nic-2"},
              {"name", "eth1"},
              {"port_speed", 100},
              {"primary_ipv4_address", "10.0.1.4"},
              {"status", "pending"},
              {"type", "secondary"}};
}
inline std::string FullNicDetail() {
  return Tabulate({{"", ""},
                   {"ID", "nic-1"},
                   {"Name", "eth0"},
                   {"Type", "primary"},
                   {"Subnet", "sub1(sn-12345678-ab)"},
                   {"Speed", "1000"},
                   {"Primary V4", "10.0.0.4"},
                   {"Primary V6", "fe80::1"},
                   {"SecAddr", "10.0.0.5"},
                   {"", "10.0.0.6"},
                   {"", "10.0.0.7"},
                   {"SecGrps", "web(sg-12345678-a)"},
                   {"", "db(sg-2)"},
                   {"Status", "available"},
                   {"Created", kAgo},
                   {"Resource Group", "Default(rg-12345678-abcd)"},
                   {"Tags", "t"}});
}
inline std::string BareNicDetail() {
  return Tabulate({{"", ""},
                   {"ID", "nic-2"},
                   {"Name", "eth1"},
                   {"Type", "secondary"},
                   {"Subnet", "-"},
                   {"Speed", "100"},
                   {"Primary V4", "10.0.1.4"},
                   {"Status", "pending"},
                   {"Created", kAgo},
                   {"Resource Group", "-"},
                   {"Tags", "-"}});
}

// The target is a network interface. Its primary address feeds the Target IP row of the detail
// view and the Target Type column of the list.
inline Json FloatingIP() {
  return Json{{"address", "169.1.2.3"},
              {"created_at", kStamp},
              {"id", "fip-12345678-ab"},
              {"name", "edge"},
              {"resource_group", RG()},
              {"status", "available"},
              {"tags", {"x"}},
              {"target",
               {{"id", "nic-12345678-ab"}, {"name", "eth0"}, {"primary_ipv4_address", "10.0.0.4"}}},
              {"zone", {{"name", "us-south-1"}}}};
}
// The target id is shortened here even in the detail view, to its first eight characters and "-.",
// while other references keep their full ids.
inline std::string FloatingIPDetail() {
  return Tabulate({{"", ""},
                   {"ID", "fip-12345678-ab"},
                   {"Address", "169.1.2.3"},
                   {"Name", "edge"},
                   {"Target", "eth0(nic-1234-.)"},
                   {"Target Type", "intf"},
                   {"Target IP", "10.0.0.4"},
                   {"Created", kAgo},
                   {"Status", "available"},
                   {"Zone", "us-south-1"},
                   {"Resource Group", "Default(rg-12345678-abcd)"},
                   {"Tags", "x"}});
}

// The attachment's volume prints as data(vol-12345678-ab) in the detail view and as
// data(vol-1234-.) in the server-vols list.
inline Json Attachment() {
  return Json{{"created_at", kStamp},
              {"id", "att-1"},
              {"name", "data-att"},
              {"resource_group", RG()},
              {"status", "attached"},
              {"tags", {"t"}},
              {"volume", {{"id", "vol-12345678-ab"}, {"name", "data"}}}};
}
inline std::string AttachmentDetail() {
  return Tabulate({{"", ""},
                   {"ID", "att-1"},
                   {"Name", "data-att"},
                   {"Volume", "data(vol-12345678-ab)"},
                   {"Status", "attached"},
                   {"Created", kAgo},
                   {"Resource Group", "Default(rg-12345678-abcd)"},
                   {"Tags", "t"}});
}

}  // namespace corvel::plugin::commands::compute::server_fixtures
