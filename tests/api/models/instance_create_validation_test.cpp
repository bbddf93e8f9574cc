// Validation of the body that creates an instance, its volumes and its
// network interfaces: failures in member order, nested parts, and named lists
// that their holders never look into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/instance_create.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::Check;
using test::Enum;
using test::kBadName;
using test::Max;
using test::Min;
using test::Read;

// Name rules as these cases pin them down. An empty name passes. A name must start with a letter
// and go on with letters, digits, - or _. A point, a blank, non-ASCII bytes or a trailing line
// break fail. An unset type passes, but a present empty type fails, and so does "Virtual", because
// matching is case by case.
TEST(InstanceCreateValidate, InstanceCreateBody) {
  auto body = [](const char* json) { return Validate(Read<PostInstancesParamsBody>(json)); };
  // Sets Name directly rather than through JSON, so strings like "a\n" need no escaping.
  auto named = [](const char* name) {
    PostInstancesParamsBody b;
    b.Name = name;
    return Validate(b);
  };
  // The second key's name starts with a digit. The body passes, while validating the Keys list
  // alone flags it.
  auto with_keys = Read<PostInstancesParamsBody>(R"({"keys":[{"name":"ok"},{"name":"1k"}]})");
  // One failure wrapped in braces: the form a nested part such as flavor or zone reports for a bad
  // name.
  const std::string bad = "{" + kBadName + "}";
  // In "every part in member order" the failures come back as boot attachment, generation, image,
  // primary interface, profile, vpc, zone. That is sorted key order, not the input's order. The
  // resource group id "?" adds no entry, so there are seven entries in all.
  Check({
      {"empty body", Validate(PostInstancesParamsBody{}), "none"},
      {"name a", named("a"), "none"},
      {"name with letters, digits, - and _", named("Web-1_a"), "none"},
      {"empty name", named(""), "none"},
      {"name 1a", named("1a"), bad},
      {"name -a", named("-a"), bad},
      {"name _a", named("_a"), bad},
      {"name with a blank", named("a b"), bad},
      {"name with a non-ASCII letter", named("caf\xc3\xa9"), bad},
      {"name with a point", named("a.b"), bad},
      {"name with a trailing line break", named("a\n"), bad},
      {"type not set", body("{}"), "none"},
      {"type virtual", body(R"({"type":"virtual"})"), "none"},
      {"type empty", body(R"({"type":""})"), "{" + Enum("type", "[virtual]") + "}"},
      {"type Virtual", body(R"({"type":"Virtual"})"), "{" + Enum("type", "[virtual]") + "}"},
      {"generation gt", body(R"({"generation":"gt"})"), "none"},
      {"generation gx", body(R"({"generation":"gx"})"),
       "{606 generation:generation in body should be one of [gt gc]}"},
      {"name before type", body(R"({"type":"container","name":"1x"})"),
       "{" + kBadName + " | " + Enum("type", "[virtual]") + "}"},
      {"flavor name", body(R"({"flavor":{"name":"1f"}})"), "{{" + kBadName + "}}"},
      {"flavor name with a point", body(R"({"flavor":{"name":"bx2.2x8"}})"),
       "{{" + kBadName + "}}"},
      {"keys are never validated through the body", Validate(with_keys), "none"},
      {"the key list on its own", Validate(with_keys.Keys), bad},
      {"every part in member order",
       body(
           R"({"zone":{"name":"1"},"vpc":{"name":"1"},"resource_group":{"id":"?"},)"
           R"("profile":{"name":"1"},"primary_network_interface":{"name":"1"},"image":{"name":"1"},)"
           R"("boot_volume_attachment":{"name":"1"},"generation":"x"})"),
       "{" + bad + " | 606 generation:generation in body should be one of [gt gc] | " + bad +
           " | " + bad + " | " + bad + " | " + bad + " | " + bad + "}"},
  });
}

// Volume rules as these cases show. Capacity must lie in 10..64000, and -1 fails the minimum. iops
// must be one of three values. A capacity or iops of 0 is not checked. A present empty billing
// term fails, while a present empty type passes.
TEST(InstanceCreateValidate, InstanceCreateVolumes) {
  auto volume = [](const char* json) {
    // Reads the boot attachment's volume type; item_volume reads the list-item twin, which the
    // test expects to check the same way.
    return Validate(Read<PostInstancesParamsBodyBootVolumeAttachmentVolume>(json));
  };
  auto item_volume = [](const char* json) {
    return Validate(Read<PostInstancesParamsBodyVolumeAttachmentsItemsVolume>(json));
  };
  // Three attachments: the first has only an id, the second has capacity 1, below the minimum, and
  // the third has name "1". Only the second is expected to fail, and only when the list is
  // validated.
  auto attachments = Read<PostInstancesParamsBody>(
      R"({"volume_attachments":[{"volume":{"id":"v-1"}},{"volume":{"capacity":1}},{"name":"1"}]})");
  const std::string iops = Enum("iops", "[1000 10000 100000]");
  const std::string term = Enum("billing_term", "[hourly monthly]");
  const std::string type = Enum("type", "[boot data]");
  // The boot attachment failure nests three deep: body, attachment, volume. So capacity 5 shows as
  // "{{{" + Min + "}}}". In "volume parts in member order", name, profile and source snapshot fail
  // in that order. The encryption key crn "?" and resource group id "?" add nothing.
  Check({
      {"capacity 10 and iops 1000", volume(R"({"capacity":10,"iops":1000})"), "none"},
      {"capacity 64000 and iops 100000", volume(R"({"capacity":64000,"iops":100000})"), "none"},
      {"capacity 9", volume(R"({"capacity":9})"), "{" + Min("capacity", 10) + "}"},
      {"capacity 64001", volume(R"({"capacity":64001})"), "{" + Max("capacity", 64000) + "}"},
      {"negative capacity", volume(R"({"capacity":-1})"), "{" + Min("capacity", 10) + "}"},
      {"capacity and iops 0", volume(R"({"capacity":0,"iops":0})"), "none"},
      {"iops 5000", volume(R"({"iops":5000})"), "{" + iops + "}"},
      {"billing term hourly", volume(R"({"billing_term":"hourly"})"), "none"},
      {"billing term present and empty", volume(R"({"billing_term":""})"), "{" + term + "}"},
      {"billing term Monthly", volume(R"({"billing_term":"Monthly"})"), "{" + term + "}"},
      {"type data", volume(R"({"type":"data"})"), "none"},
      {"type empty", volume(R"({"type":""})"), "none"},
      {"type Data", volume(R"({"type":"Data"})"), "{" + type + "}"},
      {"capacity before iops", volume(R"({"iops":5000,"capacity":5})"),
       "{" + Min("capacity", 10) + " | " + iops + "}"},
      {"the item twin checks alike", item_volume(R"({"iops":5000,"capacity":5,"type":"x"})"),
       "{" + Min("capacity", 10) + " | " + iops + " | " + type + "}"},
      {"volume parts in member order",
       volume(R"({"source_snapshot":{"name":"1"},"profile":{"name":"1"},"name":"1",)"
              R"("encryption_key":{"crn":"?"},"resource_group":{"id":"?"},"auto_delete":true})"),
       "{" + kBadName + " | {" + kBadName + "} | {" + kBadName + "}}"},
      {"an attachment holds its volume's failures",
       Validate(Read<PostInstancesParamsBodyBootVolumeAttachment>(
           R"({"volume":{"iops":5000,"capacity":5},"name":"1"})")),
       "{" + kBadName + " | {" + Min("capacity", 10) + " | " + iops + "}}"},
      {"a body holds the boot attachment's failures",
       Validate(Read<PostInstancesParamsBody>(
           R"({"boot_volume_attachment":{"volume":{"capacity":5}}})")),
       "{{{" + Min("capacity", 10) + "}}}"},
      {"a body never looks into its attachments", Validate(attachments), "none"},
      {"the attachment list: the second item only", Validate(attachments.VolumeAttachments),
       "{{" + Min("capacity", 10) + "}}"},
  });
}

// The primary interface carries a negative port speed, a non-address IPv4 text, a bad security
// group name, a bad floating IP name and resource group id "?". Its own validation reports none of
// these. Only validating its lists on their own flags the names.
TEST(InstanceCreateValidate, InstanceCreateNetworkInterfaces) {
  auto primary = Read<PostInstancesParamsBodyPrimaryNetworkInterface>(
      R"({"name":"primary","port_speed":-100,"primary_ipv4_address":"not an address",)"
      R"("security_groups":[{"id":"sg-1"},{"name":"1sg"}],"floating_ips":[{"name":"1fip"}],)"
      R"("subnet":{"id":"s-1"},"resource_group":{"id":"?"}})");
  // The further interface's subnet name is "1". The body passes, while its NetworkInterfaces list
  // reports the item's subnet group, "{{" + kBadName + "}}".
  auto body = Read<PostInstancesParamsBody>(
      R"({"network_interfaces":[{"subnet":{"name":"1"}}],"primary_network_interface":{"name":"eth0"}})");
  // "a floating IP item in order" expects only the name failure; a resource group id of "?" and an
  // address of "x" raise nothing.
  Check({
      {"the primary interface as the create command fills it", Validate(primary), "none"},
      {"its security group list on its own", Validate(primary.SecurityGroups),
       "{" + kBadName + "}"},
      {"its floating IP list on its own", Validate(primary.FloatingIps), "{" + kBadName + "}"},
      {"a floating IP item in order",
       Validate(Read<PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems>(
           R"({"name":"1","resource_group":{"id":"?"},"address":"x"})")),
       "{" + kBadName + "}"},
      {"subnet name",
       Validate(
           Read<PostInstancesParamsBodyPrimaryNetworkInterface>(R"({"subnet":{"name":"1sub"}})")),
       "{{" + kBadName + "}}"},
      {"name before subnet",
       Validate(Read<PostInstancesParamsBodyNetworkInterfacesItems>(
           R"({"subnet":{"name":"1sub"},"name":"1eth"})")),
       "{" + kBadName + " | {" + kBadName + "}}"},
      {"a body never looks into its further interfaces", Validate(body), "none"},
      {"the interface list on its own", Validate(body.NetworkInterfaces), "{{" + kBadName + "}}"},
  });
}

}  // namespace
}  // namespace corvel::api::models
