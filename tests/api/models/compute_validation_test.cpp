// Validation of the compute records (images, keys, profiles, initialization
// values, flavors, instances): codes, names and messages of the failures,
// their order, the nesting of parts, the renamed generation, and named lists
// that stop at their first failing item while their holders never look into
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/flavor.h"
#include "api/models/image.h"
#include "api/models/instance.h"
#include "api/models/instance_initialization.h"
#include "api/models/instance_profile.h"
#include "api/models/key.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::Check;
using test::Enum;
using test::kBadName;
using test::kUrl;
using test::Max;
using test::Min;
using test::Multiple;
using test::Read;

// In each Check entry, "none" means no failure. Otherwise failures sit inside braces, joined by "
// | ", and each nested record a failure lives in adds one more pair of braces. The key resource
// group case shows this as "{{" + kBadName + "}}".
TEST(ComputeValidate, ImagesAndKeys) {
  // Read fills only the members given in the text. A key length of 0 written in the text is still
  // checked, while an absent length is not.
  auto image = [](const char* json) { return Validate(Read<Image>(json)); };
  auto key = [](const char* json) { return Validate(Read<Key>(json)); };
  // Each of the three images fails: the first two on visibility and the third on format. The page
  // reports nothing. The list on its own reports only the first image's failure, so neither the
  // second "shared" nor the "iso" format shows up.
  auto page = Read<GetImagesOKBody>(
      R"({"images":[{"visibility":"public"},{"visibility":"shared"},{"format":"iso"}]})");
  // Enum values match case-sensitively: "QCOW2" fails where "qcow2" passes. Failures follow the
  // byte order of the member keys, not the order of the JSON text: architecture, format, href,
  // name, status, visibility for images, and href, length, name, type for keys. An image name
  // containing a point fails with kBadName.
  Check({
      {"image format in capitals", image(R"({"format":"QCOW2"})"),
       "{" + Enum("format", "[raw qcow2 vmdk vhdx vdi ova box]") + "}"},
      {"image format", image(R"({"format":"qcow2","architecture":"powerpc"})"), "none"},
      {"image name with a point", image(R"({"name":"ubuntu-18.04"})"), "{" + kBadName + "}"},
      {"image file and operating system are never tested",
       image(R"({"file":{"href":"not a url"},"operating_system":{"name":"18-lts"}})"), "none"},
      {"every image step in order",
       image(
           R"({"visibility":"shared","status":"gone","name":"1","href":"x","format":"iso","architecture":"arm"})"),
       "{" + Enum("architecture", "[amd64 powerpc]") + " | " +
           Enum("format", "[raw qcow2 vmdk vhdx vdi ova box]") +
           " | 605 href:href in body should match " + kUrl + " | " + kBadName + " | " +
           Enum("status", "[pending available corrupt]") + " | " +
           Enum("visibility", "[public private]") + "}"},
      {"an image page never looks into its images", Validate(page), "none"},
      {"the image list stops at the first failing image", Validate(page.Images),
       "{" + Enum("visibility", "[public private]") + "}"},
      {"key length present 0", key(R"({"length":0})"), "{" + Enum("length", "[2048 4096]") + "}"},
      {"key length 1024", key(R"({"length":1024})"), "{" + Enum("length", "[2048 4096]") + "}"},
      {"key length absent", key("{}"), "none"},
      {"key length 2048 and 4096", key(R"({"length":4096})"), "none"},
      {"key type present and empty", key(R"({"type":""})"), "{" + Enum("type", "[rsa]") + "}"},
      {"key type in capitals", key(R"({"type":"RSA","length":2048})"),
       "{" + Enum("type", "[rsa]") + "}"},
      {"key resource group name", key(R"({"resource_group":{"name":"1rg"},"type":"rsa"})"),
       "{{" + kBadName + "}}"},
      {"key steps in order", key(R"({"type":"dsa","name":"a b","length":1,"href":"h"})"),
       "{605 href:href in body should match " + kUrl + " | " + Enum("length", "[2048 4096]") +
           " | " + kBadName + " | " + Enum("type", "[rsa]") + "}"},
      {"key create body; its resource group never fails",
       Validate(Read<PostKeysParamsBody>(R"({"resource_group":{"id":"?"},"type":"rsa"})")), "none"},
      {"key create body type", Validate(Read<PostKeysParamsBody>(R"({"type":"dsa","name":"9"})")),
       "{" + kBadName + " | " + Enum("type", "[rsa]") + "}"},
      {"key update body", Validate(Read<PatchKeysIDParamsBody>(R"({"name":"-k"})")),
       "{" + kBadName + "}"},
  });
}

// A generation is checked only when non-empty, so "" passes like an absent one. "GT" fails because
// the match is case-sensitive, and its failure text is spelled out in full here.
TEST(ComputeValidate, ProfilesAndInitializationValues) {
  auto profile = [](const char* json) { return Validate(Read<InstanceProfile>(json)); };
  // The key list holds a passing key, a null item and two failing keys. The password's encryption
  // key also fails on its name. Validating the whole value reports only the password path, three
  // braces deep: password, encryption key, name. The holder skips the key list.
  auto init = Read<InstanceInitialization>(
      R"({"keys":[{"name":"ok"},null,{"name":"1key"},{"name":"2key"}],)"
      R"("password":{"encryption_key":{"name":"1key"}}})");
  // On its own, the key list passes the null item, stops at "1key" and never reaches "2key". A
  // profile page checks its own limit (101 is above the maximum of 100) but not its first link.
  Check({
      {"profile generation gt", profile(R"({"generation":"gt"})"), "none"},
      {"profile generation in capitals", profile(R"({"generation":"GT"})"),
       "{606 generation:generation in body should be one of [gt gc]}"},
      {"empty profile generation", profile(R"({"generation":""})"), "none"},
      {"profile name with a point", profile(R"({"name":"bc1.2x8"})"), "{" + kBadName + "}"},
      {"profile page: its first link is never tested",
       Validate(Read<GetInstanceProfilesOKBody>(R"({"first":{"href":{"x":1}},"limit":101})")),
       "{" + Max("limit", 100) + "}"},
      {"initialization: password, encryption key, name", Validate(init), "{{{" + kBadName + "}}}"},
      {"initialization key list: the first failing key", Validate(*init.Keys),
       "{" + kBadName + "}"},
      {"initialization with failing keys only",
       Validate(Read<InstanceInitialization>(R"({"keys":[{"name":"1key"}]})")), "none"},
  });
}

// A flavor name may contain a point, unlike the names checked with kBadName. A present empty name
// still fails because the pattern needs a leading letter. An absent name is not checked.
TEST(ComputeValidate, Flavors) {
  auto flavor = [](const char* json) { return Validate(Read<Flavor>(json)); };
  // Memory is a plain integer, so 0 counts as unset and is skipped. Any other value must lie in
  // 512..524288 and be a multiple of 256. For example, 768 is 3 x 256 and passes, 600 leaves 88
  // over 2 x 256 and fails, and 524544 is 524288 + 256 and fails only the maximum.
  auto memory = [](int64_t m) {
    Flavor f;
    f.Memory = m;
    return Validate(f);
  };
  // Only the first failing bound of a value is reported. A graphics memory of 300 fails the
  // minimum of 512 and nothing else, even though it is no multiple of 256, and a frequency of 1
  // reports only the minimum of 500. Frequency must be a multiple of 500, so 2500 passes and 750
  // fails. Processor and graphics failures come first because "cpu" and "gpu" sort before "href",
  // "memory" and "name".
  Check({
      {"flavor name with a point", flavor(R"({"name":"bx2.2x8"})"), "none"},
      {"present empty flavor name", flavor(R"({"name":""})"),
       "{605 name:name in body should match '^[A-Za-z][-A-Za-z0-9_.]*$'}"},
      {"absent flavor name", flavor("{}"), "none"},
      {"memory 512", memory(512), "none"},
      {"memory 768", memory(768), "none"},
      {"memory 524288", memory(524288), "none"},
      {"memory 256", memory(256), "{" + Min("memory", 512) + "}"},
      {"memory 524544", memory(524544), "{" + Max("memory", 524288) + "}"},
      {"memory 600", memory(600), "{" + Multiple("memory", 256) + "}"},
      {"memory 0", memory(0), "none"},
      {"frequency 500, 1000 and 2500", flavor(R"({"cpu":{"frequency":2500,"cores":1}})"), "none"},
      {"frequency 400", flavor(R"({"cpu":{"frequency":400}})"),
       "{{" + Min("frequency", 500) + "}}"},
      {"frequency 750", flavor(R"({"cpu":{"frequency":750}})"),
       "{{" + Multiple("frequency", 500) + "}}"},
      {"processor steps in order",
       flavor(R"({"cpu":{"frequency":1,"cores":-1,"architecture":"arm"}})"),
       "{{" + Enum("architecture", "[amd64 powerpc]") + " | " + Min("cores", 1) + " | " +
           Min("frequency", 500) + "}}"},
      {"graphics count 0", flavor(R"({"gpu":{"count":0}})"), "none"},
      {"graphics count -1", flavor(R"({"gpu":{"count":-1}})"), "{{" + Min("count", 1) + "}}"},
      {"graphics model and manufacturer in capitals",
       flavor(R"({"gpu":{"model":"K80","manufacturer":"NVIDIA","memory":300}})"),
       "{{" + Enum("manufacturer", "[nvidia]") + " | " + Min("memory", 512) + " | " +
           Enum("model", "[k40 k80]") + "}}"},
      {"flavor steps in order",
       flavor(R"({"name":"9","memory":700,"href":"x","gpu":{"cores":-2},"cpu":{"cores":-2}})"),
       "{{" + Min("cores", 1) + "} | {" + Min("cores", 1) +
           "} | 605 href:href in body should match " + kUrl + " | " + Multiple("memory", 256) +
           " | 605 name:name in body should match '^[A-Za-z][-A-Za-z0-9_.]*$'}"},
      {"a flavor page never looks into its flavors",
       Validate(Read<GetFlavorsOKBody>(R"({"flavors":[{"memory":1}],"total_count":-1})")),
       "{" + Min("total_count", 0) + "}"},
  });
}

// Instances follow the same memory rules as flavors: 511 is below 512, 524288 + 256 is above the
// maximum, and 700 is no multiple of 256.
TEST(ComputeValidate, Instances) {
  auto instance = [](const char* json) { return Validate(Read<Instance>(json)); };
  auto memory = [](int64_t m) {
    Instance i;
    i.Memory = m;
    return Validate(i);
  };
  // Every nested part here fails on its own: the primary interface and the list's second interface
  // on their names, the boot volume on its href, and the attachment's volume on its name. The
  // instance still reports nothing, while each list validated directly reports its first failing
  // item.
  auto with_bad_interfaces = Read<Instance>(
      R"({"primary_network_interface":{"name":"1eth"},"boot_volume_attachment":{"href":"x"},)"
      R"("network_interfaces":[{"name":"eth0"},{"name":"1eth"}],"volume_attachments":[{"volume":{"name":"9"}}]})");
  // Status and type match case-sensitively, so "Running" fails just like the unlisted "deleting".
  // The references case gives its keys in reverse with zone first, yet failures come out in member
  // order: flavor, image, vpc, zone. An instance page checks its first link, whose href "f" fails
  // the URL pattern, but it does not look into its instances or servers lists.
  Check({
      {"memory 0", memory(0), "none"},
      {"memory 511", memory(511), "{" + Min("memory", 512) + "}"},
      {"memory 512", memory(512), "none"},
      {"memory 524288", memory(524288), "none"},
      {"memory above the maximum", memory(524288 + 256), "{" + Max("memory", 524288) + "}"},
      {"memory 700", memory(700), "{" + Multiple("memory", 256) + "}"},
      {"frequency 499", instance(R"({"cpu":{"frequency":499}})"),
       "{{" + Min("frequency", 500) + "}}"},
      {"frequency 1000", instance(R"({"cpu":{"frequency":1000,"cores":0}})"), "none"},
      {"cores -1", instance(R"({"cpu":{"cores":-1}})"), "{{" + Min("cores", 1) + "}}"},
      {"accelerator memory 700", instance(R"({"gpu":{"memory":700,"count":-1}})"),
       "{{" + Min("count", 1) + " | " + Multiple("memory", 256) + "}}"},
      {"status deleting", instance(R"({"status":"deleting"})"),
       "{" +
           Enum("status",
                "[stopped starting running pausing paused resuming stopping restarting]") +
           "}"},
      {"status Running", instance(R"({"status":"Running","type":"virtual"})"),
       "{" +
           Enum("status",
                "[stopped starting running pausing paused resuming stopping restarting]") +
           "}"},
      {"type container", instance(R"({"type":"container","status":"running"})"),
       "{" + Enum("type", "[virtual]") + "}"},
      {"generation gx", instance(R"({"generation":"gx"})"),
       "{606 generation:generation in body should be one of [gt gc]}"},
      {"name then status", instance(R"({"status":"deleting","name":"1web"})"),
       "{" + kBadName + " | " +
           Enum("status",
                "[stopped starting running pausing paused resuming stopping restarting]") +
           "}"},
      {"processor architecture", instance(R"({"cpu":{"architecture":"arm"}})"),
       "{{" + Enum("architecture", "[amd64 powerpc]") + "}}"},
      {"references and zone in member order",
       instance(
           R"({"zone":{"name":"1z"},"vpc":{"href":"v"},"image":{"name":"a.b"},"flavor":{"name":"-"}})"),
       "{{" + kBadName + "} | {" + kBadName + "} | {605 href:href in body should match " + kUrl +
           "} | {" + kBadName + "}}"},
      {"boot volume, primary interface and reference lists are never validated",
       Validate(with_bad_interfaces), "none"},
      {"the interface list on its own", Validate(with_bad_interfaces.NetworkInterfaces),
       "{{" + kBadName + "}}"},
      {"the attachment list on its own", Validate(with_bad_interfaces.VolumeAttachments),
       "{{{" + kBadName + "}}}"},
      {"an instance page never looks into its lists",
       Validate(Read<GetInstancesOKBody>(
           R"({"instances":[{"name":"1"}],"servers":[{"name":"2"}],"first":{"href":"f"}})")),
       "{{605 href:href in body should match " + kUrl + "}}"},
  });
}

}  // namespace
}  // namespace corvel::api::models
