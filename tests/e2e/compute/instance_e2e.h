// The fixture of the instance commands run through the built program against
// the loopback fake of the regional API, and the instance records it serves.
#pragma once

#include <string>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {

// A fixture of builders for instance records and their expected printed rows on top of FamilyE2E;
// every builder is static except FullInstance and Action, which read the member stamp and so need
// a fixture object.
class InstanceE2E : public FamilyE2E {
 protected:
  // A reference with every member.
  static Json Ref(const std::string& id, const std::string& name) {
    // The id is appended to fixed prefixes, so Ref("vol-boot", "boot-vol") gives crn
    // "crn:v1:vol-boot" and an href ending in "/r/vol-boot"; the printed views show only name and
    // id, as "boot-vol(vol-boot)".
    return Json{{"crn", "crn:v1:" + id},
                {"href", "https://api.example.com/v1/r/" + id},
                {"id", id},
                {"name", name}};
  }
  // Adds primary_ipv4_address to a plain reference, the value the detail rows print as "Primary
  // Address" or the indented "Address" under an additional interface.
  static Json NicRef(const std::string& id, const std::string& name, const std::string& address) {
    Json nic = Ref(id, name);
    nic["primary_ipv4_address"] = address;
    return nic;
  }
  // Nests the volume reference under "volume"; the detail rows print the attachment as name(id)
  // and the nested volume on the following " Provided By" row.
  static Json AttachmentRef(const std::string& id, const std::string& name, const Json& volume) {
    Json attachment = Ref(id, name);
    attachment["volume"] = volume;
    return attachment;
  }

  // An instance with every member, keys in the record's order.
  Json FullInstance() const {
    // boot and eth0 are each used twice, as the primary member and as the first entry of their
    // list, and FullInstanceRows expects only nic-2 and va-2 under the Additional labels, so a
    // repeated first entry must not be printed a second time.
    const Json boot = AttachmentRef("va-boot", "boot-att", Ref("vol-boot", "boot-vol"));
    const Json eth0 = NicRef("nic-1", "eth0", "10.0.0.4");
    return Json{
        {"boot_volume_attachment", boot},
        {"cpu", {{"architecture", "amd64"}, {"cores", 4}, {"frequency", 2000}}},
        {"created_at", stamp},
        {"crn", "crn:v1:instance:i-1234567890"},
        {"flavor", Ref("fl-1", "c-4x16")},
        {"generation", "gc"},
        {"gpu",
         {{"cores", 5120},
          {"count", 1},
          {"manufacturer", "nvidia"},
          {"memory", 16384},
          {"model", "Tesla V100"}}},
        {"href", "https://api.example.com/v1/instances/i-1234567890"},
        {"id", "i-1234567890"},
        {"image", Ref("img-12345678-aaaa", "ubuntu-18.04")},
        {"memory", 16384},
        {"name", "web-1"},
        {"network_interfaces", {eth0, NicRef("nic-2", "eth1", "10.0.0.5")}},
        {"primary_network_interface", eth0},
        {"profile", Ref("pr-1", "b-4x16")},
        {"resource_group", Ref("rg-12345678-abcd", "Default")},
        {"status", "running"},
        {"tags", {"a", "b"}},
        {"type", "virtual"},
        {"volume_attachments", {boot, AttachmentRef("va-2", "data-att", Ref("vol-2", "data-vol"))}},
        {"vpc", Ref("vpc-12345678-bbbb", "prod")},
        {"zone",
         {{"href", "https://api.example.com/v1/regions/us-south/zones/1"}, {"name", "us-south-1"}}},
    };
  }
  // The detail view of FullInstance.
  static Rows FullInstanceRows() {
    // The {"", ""} pair is the heading of the two-column detail table; labels padded with leading
    // spaces are continuation rows that line up under the label above them.
    return {{"", ""},
            {"ID", "i-1234567890"},
            {"Name", "web-1"},
            {"Gen", "gc"},
            {"Profile", "b-4x16"},
            {"CPU Arch", "amd64"},
            {"CPU Cores", "4"},
            {"CPU Frequency", "2000"},
            {"Memory", "16384"},
            {"GPU Manufacturer", "nvidia"},
            {"GPU Model", "Tesla V100"},
            {"GPU Cores", "5120"},
            {"GPU Count", "1"},
            {"CPU Memory", "16384"},
            {"Primary Intf", "eth0(nic-1)"},
            {"Primary Address", "10.0.0.4"},
            {"Additional Intf", "eth1(nic-2)"},
            {"           Address", "10.0.0.5"},
            {"Image", "ubuntu-18.04(img-12345678-aaaa)"},
            {"Boot Volume", "boot-att(va-boot)"},
            {" Provided By", "boot-vol(vol-boot)"},
            {"Additional Volume", "data-att(va-2)"},
            {"      Provided By", "data-vol(vol-2)"},
            {"Status", "running"},
            {"Created", "3 days ago"},
            {"VPC", "prod(vpc-12345678-bbbb)"},
            {"Zone", "us-south-1"},
            {"Resource Group", "Default(rg-12345678-abcd)"},
            {"Tags", "a,b"}};
  }
  // A record as the program writes it back: its time stamps with milliseconds.
  static Json Written(Json record) {
    // Only keys the record already has are rewritten, so an action without started_at stays
    // without it instead of gaining the key.
    for (const char* key : {"created_at", "started_at", "completed_at"}) {
      if (record.contains(key)) record[key] = WithMillis(record[key]);
    }
    // The record is taken by value, so the caller's copy keeps the stamps as served.
    return record;
  }

  // All three stamps share the same value, so Written converts each of them and ActionRows expects
  // "3 days ago" on every time row; the href always sits under instance i-1, whatever id is given.
  Json Action(const std::string& id, const std::string& type, const std::string& status) const {
    return Json{{"completed_at", stamp},
                {"created_at", stamp},
                {"href", "https://api.example.com/v1/instances/i-1/actions/" + id},
                {"id", id},
                {"started_at", stamp},
                {"status", status},
                {"type", type}};
  }
  // The time stamp of every record served, fixed for the test: "3 days ago".
  const std::string stamp = ThreeDaysAgo();

  // Being static it cannot read stamp, so it writes the relative text "3 days ago" that the
  // printer derives from that stamp.
  static Rows ActionRows(const std::string& id, const std::string& type,
                         const std::string& status) {
    return {{"", ""},
            {"ID", id},
            {"Type", type},
            {"Created", "3 days ago"},
            {"Started", "3 days ago"},
            {"Completed", "3 days ago"},
            {"Status", status}};
  }
};

}  // namespace corvel::e2e
