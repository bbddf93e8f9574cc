// Round trips of compute answers (images, keys, profiles, initialization
// values, flavors, instances and their page) byte for byte, and the decoding
// rules that matter to them.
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

using test::Fixture;
using test::Read;
using test::RoundTrip;

// Image, Key and Instance write this zero date-time for created_at when it was absent or null in
// the input, or never set on the record.
constexpr const char* kZeroTime = "0001-01-01T00:00:00.000Z";

// The fixtures are built once, on the first call, in a function-local static and handed out by
// reference. Each entry holds a name, a round-trip function, an input and an expected output. A
// null expected output means the round trip must give back the input unchanged.
const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      // ---- images ----
      {"image", RoundTrip<Image>,
       R"({"visibility":"public","tags":["linux"],"status":"available",)"
       R"("operating_system":{"version":"18.04 LTS","vendor":"Canonical","name":"ubuntu-18.04-amd64"},)"
       R"("name":"ubuntu-18-04-amd64","id":"cc8debe0-1b30-6e37-2e13-744bfb2a0c11",)"
       R"("href":"https://us-south.iaas.example.com/v1/images/cc8debe0-1b30-6e37-2e13-744bfb2a0c11",)"
       R"("format":"qcow2","file":{"href":"cos://us-south/images/ubuntu.qcow2","checksum":"4f2ba7e5"},)"
       R"("crn":"crn:v1:image:cc8debe0","created_at":"2019-01-29T10:32:11.123456Z","architecture":"amd64"})",
       R"({"architecture":"amd64","created_at":"2019-01-29T10:32:11.123Z","crn":"crn:v1:image:cc8debe0",)"
       R"("file":{"checksum":"4f2ba7e5","href":"cos://us-south/images/ubuntu.qcow2"},"format":"qcow2",)"
       R"("href":"https://us-south.iaas.example.com/v1/images/cc8debe0-1b30-6e37-2e13-744bfb2a0c11",)"
       R"("id":"cc8debe0-1b30-6e37-2e13-744bfb2a0c11","name":"ubuntu-18-04-amd64",)"
       R"("operating_system":{"name":"ubuntu-18.04-amd64","vendor":"Canonical","version":"18.04 LTS"},)"
       R"("status":"available","tags":["linux"],"visibility":"public"})"},
      {"image without a creation time, empty tags, null file", RoundTrip<Image>,
       R"({"name":"centos-7","status":"pending","tags":[],"file":null,"operating_system":{}})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","name":"centos-7","operating_system":{},"status":"pending"})"},
      {"image page", RoundTrip<GetImagesOKBody>,
       R"({"images":[{"id":"i-1","name":"a","created_at":"2019-01-29T10:32:11+00:00"},null],)"
       R"("first":{"href":"https://h/v1/images?limit=2"},"limit":2,)"
       R"("next":{"href":"https://h/v1/images?start=i-3&limit=2"},"total_count":5})",
       R"({"first":{"href":"https://h/v1/images?limit=2"},)"
       R"("images":[{"created_at":"2019-01-29T10:32:11.000Z","id":"i-1","name":"a"},null],"limit":2,)"
       R"("next":{"href":"https://h/v1/images?start=i-3\u0026limit=2"},"total_count":5})"},
      {"image tags", RoundTrip<GetImagesIDTagsOKBody>, R"({"tags":["a","b"]})", nullptr},

      // ---- keys ----
      {"key", RoundTrip<Key>,
       R"({"type":"rsa","tags":[],"resource_group":{"name":"Default","id":"rg-1","href":"https://h/v2/resource_groups/rg-1"},)"
       R"("public_key":"ssh-rsa AAAAB3NzaC1yc2E user@host","name":"my-key","length":2048,"id":"k-1",)"
       R"("href":"https://h/v1/keys/k-1","fingerprint":"SHA256:yxavE4CIOL2NlsqcurRO3xGjkP6m/0mp8ugojH5yxlY",)"
       R"("crn":"crn:v1:key:k-1","created_at":"2019-02-01T08:00:00.5+01:00"})",
       R"({"created_at":"2019-02-01T08:00:00.500+01:00","crn":"crn:v1:key:k-1",)"
       R"("fingerprint":"SHA256:yxavE4CIOL2NlsqcurRO3xGjkP6m/0mp8ugojH5yxlY","href":"https://h/v1/keys/k-1",)"
       R"("id":"k-1","length":2048,"name":"my-key","public_key":"ssh-rsa AAAAB3NzaC1yc2E user@host",)"
       R"("resource_group":{"href":"https://h/v2/resource_groups/rg-1","id":"rg-1","name":"Default"},"type":"rsa"})"},
      {"key with a present length 0 and empty type", RoundTrip<Key>,
       R"({"name":"k","type":"","length":0})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","length":0,"name":"k","type":""})"},
      {"key with null length and type", RoundTrip<Key>, R"({"length":null,"type":null})",
       R"({"created_at":"0001-01-01T00:00:00.000Z"})"},
      {"key page", RoundTrip<GetKeysOKBody>,
       R"({"keys":[{"name":"a","length":4096}],"limit":50,"first":{"href":"https://h/v1/keys?limit=50"},"total_count":1})",
       R"({"first":{"href":"https://h/v1/keys?limit=50"},)"
       R"("keys":[{"created_at":"0001-01-01T00:00:00.000Z","length":4096,"name":"a"}],"limit":50,"total_count":1})"},
      {"key tags", RoundTrip<GetKeysIDTagsOKBody>, R"({"tags":[]})", "{}"},
      {"key create body as the key client fills it", RoundTrip<PostKeysParamsBody>,
       R"({"name":"my-key","public_key":"ssh-rsa AAAA","type":"rsa"})", nullptr},
      {"key create body with everything", RoundTrip<PostKeysParamsBody>,
       R"({"tags":["x"],"resource_group":{"id":"rg-1"},"type":"rsa","public_key":"p","name":"k"})",
       R"({"name":"k","public_key":"p","resource_group":{"id":"rg-1"},"tags":["x"],"type":"rsa"})"},
      {"key update body with an empty name", RoundTrip<PatchKeysIDParamsBody>, R"({"name":""})",
       "{}"},

      // ---- instance profiles ----
      {"instance profile", RoundTrip<InstanceProfile>,
       R"({"name":"bc1-2x8","href":"https://h/v1/instance/profiles/bc1-2x8","generation":"gc","family":"balanced","crn":"crn:v1:profile:bc1-2x8"})",
       R"({"crn":"crn:v1:profile:bc1-2x8","family":"balanced","generation":"gc","href":"https://h/v1/instance/profiles/bc1-2x8","name":"bc1-2x8"})"},
      {"profile page whose first link is a number", RoundTrip<GetInstanceProfilesOKBody>,
       R"({"profiles":[{"name":"b1"}],"first":{"href":42.50},"limit":50,"next":{"href":"https://h/v1/instance/profiles?start=b2"},"total_count":2})",
       R"({"first":{"href":42.50},"limit":50,"next":{"href":"https://h/v1/instance/profiles?start=b2"},"profiles":[{"name":"b1"}],"total_count":2})"},
      {"profile page whose first link is an object", RoundTrip<GetInstanceProfilesOKBody>,
       R"({"first":{"href":{"url":["https://h/v1/instance/profiles",true,null]}}})", nullptr},
      {"profile page whose first link is a text or null", RoundTrip<GetInstanceProfilesOKBody>,
       R"({"first":{"href":null},"next":{"href":"not a url"}})",
       R"({"first":{},"next":{"href":"not a url"}})"},

      // ---- initialization values ----
      {"initialization with keys and password", RoundTrip<InstanceInitialization>,
       R"({"password":{"encryption_key":{"name":"my-key","id":"k-1","fingerprint":"SHA256:abc","crn":"crn:v1:key:k-1"},)"
       R"("encrypted_password":"VGhpcyBpcyBh\r\nIHNlY3JldA=="},)"
       R"("keys":[{"name":"my-key","id":"k-1","fingerprint":"SHA256:abc","crn":"crn:v1:key:k-1"},null]})",
       R"({"keys":[{"crn":"crn:v1:key:k-1","fingerprint":"SHA256:abc","id":"k-1","name":"my-key"},null],)"
       R"("password":{"encrypted_password":"VGhpcyBpcyBhIHNlY3JldA==",)"
       R"("encryption_key":{"crn":"crn:v1:key:k-1","fingerprint":"SHA256:abc","id":"k-1","name":"my-key"}}})"},
      {"initialization without keys", RoundTrip<InstanceInitialization>, "{}", R"({"keys":null})"},
      {"initialization with null keys", RoundTrip<InstanceInitialization>, R"({"keys":null})",
       nullptr},
      {"initialization with an empty key list", RoundTrip<InstanceInitialization>, R"({"keys":[]})",
       nullptr},
      {"initialization with a null or empty password", RoundTrip<InstanceInitialization>,
       R"({"keys":[],"password":{"encrypted_password":null,"encryption_key":{}}})",
       R"({"keys":[],"password":{"encryption_key":{}}})"},

      // ---- flavors ----
      {"flavor", RoundTrip<Flavor>,
       R"({"name":"bx2.2x8","memory":8192,"max_volumes":12,"max_network_interfaces":5,"max_iops":10000,)"
       R"("max_bandwidth":4000,"href":"https://h/v1/flavors/bx2.2x8",)"
       R"("gpu":{"model":"k80","memory":12288,"manufacturer":"nvidia","count":2,"cores":4992},)"
       R"("crn":"crn:v1:flavor:bx2","cpu":{"frequency":2500,"cores":2,"architecture":"amd64"}})",
       R"({"cpu":{"architecture":"amd64","cores":2,"frequency":2500},"crn":"crn:v1:flavor:bx2",)"
       R"("gpu":{"cores":4992,"count":2,"manufacturer":"nvidia","memory":12288,"model":"k80"},)"
       R"("href":"https://h/v1/flavors/bx2.2x8","max_bandwidth":4000,"max_iops":10000,)"
       R"("max_network_interfaces":5,"max_volumes":12,"memory":8192,"name":"bx2.2x8"})"},
      {"flavor with a present empty name", RoundTrip<Flavor>, R"({"name":"","gpu":null})",
       R"({"name":""})"},
      {"flavor with a null name and zero limits", RoundTrip<Flavor>,
       R"({"name":null,"memory":0,"max_iops":0,"cpu":{"cores":0}})", R"({"cpu":{}})"},
      {"flavor page", RoundTrip<GetFlavorsOKBody>,
       R"({"total_count":1,"limit":1,"flavors":[{"name":"cx2.2x4","memory":4096}],"first":{"href":"https://h/v1/flavors?limit=1"}})",
       R"({"first":{"href":"https://h/v1/flavors?limit=1"},"flavors":[{"memory":4096,"name":"cx2.2x4"}],"limit":1,"total_count":1})"},

      // ---- instances ----
      {"instance", RoundTrip<Instance>,
       R"({"zone":{"name":"us-south-1","href":"https://h/v1/regions/us-south/zones/us-south-1"},)"
       R"("vpc":{"name":"my-vpc","id":"v-1","href":"https://h/v1/vpcs/v-1","crn":"crn:v1:vpc:v-1"},)"
       R"("volume_attachments":[{"volume":{"name":"boot-vol","id":"vol-1"},"name":"boot","id":"va-1","href":"https://h/v1/instances/i-1/volume_attachments/va-1"}],)"
       R"("type":"virtual","tags":["web"],"status":"running","resource_group":{"id":"rg-1"},)"
       R"("profile":{"name":"bc1-2x8","href":"https://h/v1/instance/profiles/bc1-2x8"},)"
       R"("primary_network_interface":{"primary_ipv4_address":"10.240.0.4","name":"eth0","id":"n-1","href":"https://h/v1/instances/i-1/network_interfaces/n-1"},)"
       R"("network_interfaces":[{"primary_ipv4_address":"10.240.0.4","name":"eth0","id":"n-1"},{"primary_ipv4_address":"10.240.0.5","name":"eth1","id":"n-2"}],)"
       R"("name":"web-1","memory":8192,"image":{"name":"ubuntu","id":"img-1"},"id":"i-1","href":"https://h/v1/instances/i-1",)"
       R"("gpu":{"count":1,"model":"k40","manufacturer":"nvidia","memory":12288,"cores":2880},"generation":"gc",)"
       R"("flavor":{"name":"bx2.2x8"},"crn":"crn:v1:instance:i-1","created_at":"2019-03-05T11:59:59.9999999Z",)"
       R"("cpu":{"architecture":"amd64","cores":2,"frequency":2000},)"
       R"("boot_volume_attachment":{"volume":{"name":"boot-vol","id":"vol-1"},"name":"boot","id":"va-1"}})",
       R"({"boot_volume_attachment":{"id":"va-1","name":"boot","volume":{"id":"vol-1","name":"boot-vol"}},)"
       R"("cpu":{"architecture":"amd64","cores":2,"frequency":2000},"created_at":"2019-03-05T11:59:59.999Z",)"
       R"("crn":"crn:v1:instance:i-1","flavor":{"name":"bx2.2x8"},"generation":"gc",)"
       R"("gpu":{"cores":2880,"count":1,"manufacturer":"nvidia","memory":12288,"model":"k40"},)"
       R"("href":"https://h/v1/instances/i-1","id":"i-1","image":{"id":"img-1","name":"ubuntu"},"memory":8192,"name":"web-1",)"
       R"("network_interfaces":[{"id":"n-1","name":"eth0","primary_ipv4_address":"10.240.0.4"},{"id":"n-2","name":"eth1","primary_ipv4_address":"10.240.0.5"}],)"
       R"("primary_network_interface":{"href":"https://h/v1/instances/i-1/network_interfaces/n-1","id":"n-1","name":"eth0","primary_ipv4_address":"10.240.0.4"},)"
       R"("profile":{"href":"https://h/v1/instance/profiles/bc1-2x8","name":"bc1-2x8"},"resource_group":{"id":"rg-1"},)"
       R"("status":"running","tags":["web"],"type":"virtual",)"
       R"("volume_attachments":[{"href":"https://h/v1/instances/i-1/volume_attachments/va-1","id":"va-1","name":"boot","volume":{"id":"vol-1","name":"boot-vol"}}],)"
       R"("vpc":{"crn":"crn:v1:vpc:v-1","href":"https://h/v1/vpcs/v-1","id":"v-1","name":"my-vpc"},)"
       R"("zone":{"href":"https://h/v1/regions/us-south/zones/us-south-1","name":"us-south-1"}})"},
      {"instance with empty lists, no creation time", RoundTrip<Instance>,
       R"({"name":"i","tags":[],"memory":0,"network_interfaces":[],"volume_attachments":null})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","name":"i"})"},
      {"instance created at +00:00", RoundTrip<Instance>,
       R"({"created_at":"2019-03-05T12:00:00+00:00"})",
       R"({"created_at":"2019-03-05T12:00:00.000Z"})"},
      {"instance created at -03:30", RoundTrip<Instance>,
       R"({"created_at":"2019-03-05T12:00:00.25-03:30"})",
       R"({"created_at":"2019-03-05T12:00:00.250-03:30"})"},
      {"instance created at null", RoundTrip<Instance>, R"({"created_at":null,"name":"a"})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","name":"a"})"},
      {"instance created at the empty text", RoundTrip<Instance>, R"({"created_at":""})",
       R"({"created_at":"1970-01-01T00:00:00.000Z"})"},
      {"instance page", RoundTrip<GetInstancesOKBody>,
       R"({"total_count":2,"next":{"href":"https://h/v1/instances?start=i-2&limit=1"},"limit":1,)"
       R"("instances":[{"name":"web-1","status":"running","created_at":"2019-03-05T12:00:00Z"}],)"
       R"("first":{"href":"https://h/v1/instances?limit=1"}})",
       R"({"first":{"href":"https://h/v1/instances?limit=1"},)"
       R"("instances":[{"created_at":"2019-03-05T12:00:00.000Z","name":"web-1","status":"running"}],"limit":1,)"
       R"("next":{"href":"https://h/v1/instances?start=i-2\u0026limit=1"},"total_count":2})"},
      {"instance page under servers", RoundTrip<GetInstancesOKBody>,
       R"({"servers":[{"name":"a"}]})",
       R"({"servers":[{"created_at":"0001-01-01T00:00:00.000Z","name":"a"}]})"},
      {"instance page with an empty instance list", RoundTrip<GetInstancesOKBody>,
       R"({"instances":[],"servers":[{"name":"a"}]})",
       R"({"servers":[{"created_at":"0001-01-01T00:00:00.000Z","name":"a"}]})"},
      {"instance page with null instances", RoundTrip<GetInstancesOKBody>,
       R"({"instances":null,"servers":[],"limit":50})", R"({"limit":50})"},
      {"instance tags", RoundTrip<GetInstancesIDTagsOKBody>, R"({"tags":["web","prod"]})", nullptr},
  };
  // More rules appear in the fixtures. A profile-page href is kept as raw JSON, so 42.50 comes
  // back as 42.50 and an object comes back whole, while a null href leaves first as {}. A password
  // split by \r\n decodes and is written back without the break. An instance page drops an empty
  // instances or servers list.
  return fixtures;
}

// Presence matters for some members only. A Key writes a present length 0 and type "" but drops
// them when null. A Flavor drops memory 0 and cores 0 yet writes a present empty name.
// PatchKeysIDParamsBody drops an empty name. A null created_at gives the zero time, while the
// empty text gives the Unix epoch, 1970-01-01.
TEST(ComputeFixtures, RoundTripByteForByte) {
  for (const auto& f : Fixtures()) {
    // Each fixture's name is streamed into the failure message, so one failing entry is named
    // without stopping the others.
    EXPECT_EQ(f.round_trip(f.input), f.want ? f.want : f.input) << f.name;
  }
}

TEST(ComputeFixtures, EmptyRecordsWriteOnlyTheirAlwaysWrittenMembers) {
  // The expected text is built from kZeroTime, so all three time-bearing records must write
  // exactly {"created_at":"0001-01-01T00:00:00.000Z"} and nothing else.
  const std::string zero = std::string(R"({"created_at":")") + kZeroTime + "\"}";
  EXPECT_EQ(WriteJson(Image{}), zero);
  EXPECT_EQ(WriteJson(Key{}), zero);
  EXPECT_EQ(WriteJson(Instance{}), zero);
  EXPECT_EQ(WriteJson(InstanceProfile{}), "{}");
  EXPECT_EQ(WriteJson(Flavor{}), "{}");
  // keys is written even when unset, as null, unlike the other lists, which are dropped when empty
  // or absent.
  EXPECT_EQ(WriteJson(InstanceInitialization{}), R"({"keys":null})");
  EXPECT_EQ(WriteJson(GetInstancesOKBody{}), "{}");
}

// The instance client takes `instances`, and `servers` only when `instances`
// is missing or null: a present empty list hides the servers.
TEST(ComputeFixtures, InstancePageKeepsAnAbsentInstanceListApartFromAnEmptyOne) {
  // Each case gives an input page, whether Instances should come out non-null, and how many
  // Servers it should hold.
  struct Case {
    const char* input;
    bool instances;
    size_t servers;
  };
  const std::vector<Case> cases = {
      {R"({"servers":[{"name":"a"}]})", false, 1},
      {R"({"instances":null,"servers":[{"name":"a"},{"name":"b"}]})", false, 2},
      {R"({"instances":[],"servers":[{"name":"a"}]})", true, 1},
      {R"({"instances":[{"name":"a"}]})", true, 0},
  };
  for (const auto& c : cases) {
    auto page = Read<GetInstancesOKBody>(c.input);
    // IsNull tells an absent or null list from a present empty one. The third case has instances
    // [] and so reports true, yet its one server is still decoded: the decoder keeps both lists as
    // given.
    EXPECT_EQ(!page.Instances.IsNull(), c.instances) << c.input;
    EXPECT_EQ(page.Servers.size(), c.servers) << c.input;
  }
  // With instances present and no servers key, Servers stays null rather than empty, and each
  // instance is reached through a pointer.
  auto page = Read<GetInstancesOKBody>(R"({"instances":[{"name":"web-1","memory":4096}]})");
  ASSERT_EQ(page.Instances.size(), 1u);
  EXPECT_EQ(page.Instances[0]->Name, "web-1");
  EXPECT_EQ(page.Instances[0]->Memory, 4096);
  EXPECT_TRUE(page.Servers.IsNull());
}

TEST(ComputeFixtures, DecodedMembersHoldTheAnswerValues) {
  // The password arrives as padded standard Base64, and EncryptedPassword holds the decoded bytes,
  // compared here as text. With no keys member in the input, Keys stays without a value.
  auto init = Read<InstanceInitialization>(
      R"({"password":{"encrypted_password":"VGhpcyBpcyBhIHNlY3JldA=="}})");
  ASSERT_TRUE(init.Password.has_value());
  EXPECT_EQ(
      std::string(init.Password->EncryptedPassword.begin(), init.Password->EncryptedPassword.end()),
      "This is a secret");
  EXPECT_FALSE(init.Keys.has_value());

  auto key = Read<Key>(R"({"length":4096,"type":"rsa","created_at":"2019-02-01T08:00:00Z"})");
  EXPECT_EQ(key.Length, 4096);
  EXPECT_EQ(key.Type, "rsa");
  // The Z-suffixed time must decode to the same instant as FromUnix with 1549008000 seconds.
  EXPECT_EQ(key.CreatedAt, DateTime::FromUnix(1549008000));

  // An object in href is kept as a JSON value that is_object reports, rather than failing as a
  // non-text.
  auto profiles = Read<GetInstanceProfilesOKBody>(R"({"first":{"href":{"a":1}}})");
  ASSERT_TRUE(profiles.First && profiles.First->Href);
  EXPECT_TRUE(profiles.First->Href->is_object());

  auto instance = Read<Instance>(
      R"({"boot_volume_attachment":{"id":"va-1","volume":{"id":"vol-1"}},)"
      R"("primary_network_interface":{"id":"n-1","primary_ipv4_address":"10.0.0.4"}})");
  // The attachment and its volume are pointers, so the ASSERT guards the dereferences that follow
  // it.
  ASSERT_TRUE(instance.BootVolumeAttachment && instance.BootVolumeAttachment->Volume);
  EXPECT_EQ(instance.BootVolumeAttachment->ID, "va-1");
  EXPECT_EQ(instance.BootVolumeAttachment->Volume->ID, "vol-1");
  EXPECT_EQ(instance.PrimaryNetworkInterface->PrimaryIPV4Address, "10.0.0.4");
}

// Answers the records can't hold fail to decode, and the record read before
// stays as it was.
TEST(ComputeFixtures, StrictDecodingFails) {
  // Each case gives a name, the round-trip function, a bad input and a fragment that the error
  // text must contain, usually the member name or the failing step.
  struct Case {
    const char* name;
    std::function<std::string(const char*)> round_trip;
    const char* input;
    const char* error;  // a part of the decoding error
  };
  // Numbers must fit their type exactly. 2147483648 is one past the largest signed 32-bit value
  // and 9223372036854775808 one past the largest signed 64-bit value, and 2048.0 fails despite its
  // whole value. Base64 must use the standard alphabet with its padding. Date-times need the
  // upper-case T and Z and a colon in any offset. A list given as an object, a number given as
  // text and text given as a number all fail.
  const std::vector<Case> cases = {
      {"URL-safe Base64", RoundTrip<InstanceInitialization>,
       R"({"password":{"encrypted_password":"VGhp-_Bp"}})", "base64"},
      {"Base64 without its padding", RoundTrip<InstanceInitialization>,
       R"({"password":{"encrypted_password":"VGhpcyBpcyBhIHNlY3JldA"}})", "base64"},
      {"a key length beyond 32 bits", RoundTrip<Key>, R"({"length":2147483648})", "length"},
      {"a key length with a fraction", RoundTrip<Key>, R"({"length":2048.0})", "length"},
      {"an instance memory as text", RoundTrip<Instance>, R"({"memory":"8192"})", "memory"},
      {"a total count beyond 64 bits", RoundTrip<GetImagesOKBody>,
       R"({"total_count":9223372036854775808})", "total_count"},
      {"a date-time without its T", RoundTrip<Image>, R"({"created_at":"2019-03-05 12:00:00Z"})",
       "parsing time"},
      {"a date-time with a lower-case z", RoundTrip<Instance>,
       R"({"created_at":"2019-03-05T12:00:00z"})", "parsing time"},
      {"a date-time offset without its colon", RoundTrip<Key>,
       R"({"created_at":"2019-03-05T12:00:00+0100"})", "parsing time"},
      {"a generation as a number", RoundTrip<InstanceProfile>, R"({"generation":2})", "generation"},
      {"an instance list as an object", RoundTrip<GetInstancesOKBody>, R"({"instances":{}})",
       "instances"},
  };
  for (const auto& c : cases) {
    std::string got = c.round_trip(c.input);
    // rfind at position 0 is a starts-with test. The round trip reports a failed decode as text
    // beginning with "decode error: ", so the result is checked like any other output.
    EXPECT_EQ(got.rfind("decode error: ", 0), 0u) << c.name << ": " << got;
    EXPECT_NE(got.find(c.error), std::string::npos) << c.name << ": " << got;
  }

  // kept is first read successfully. The second input sets name to "new" before reaching length
  // 1e3, which the length member rejects. Name staying "kept" shows that the failed decode left
  // the earlier record untouched rather than half-applied.
  Key kept = Read<Key>(R"({"name":"kept"})");
  EXPECT_FALSE(UnmarshalBinary(kept, R"({"name":"new","length":1e3})").ok());
  EXPECT_EQ(kept.Name, "kept");
}

}  // namespace
}  // namespace corvel::api::models
