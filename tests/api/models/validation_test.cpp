// Validation of records: single failures with their codes, names and
// messages, their order, nesting, named lists and Generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/models.h"
#include "support/validation_summary.h"

namespace corvel::api::models {
namespace {

using test::Summary;

// Bounds, multiples and a 32-bit enumeration, as the compute records use them.
struct Sized {
  // Optional, so a present 0 is still tested, as the "present optional 0" row shows.
  std::optional<int32_t> Length;
  // A plain integer. A memory of 0 draws no failure in the enumeration rows, so 0 reads as unset
  // here.
  int64_t Memory = 0;

  // Pairs each JSON name with its member and rules. Memory must lie in [512, 524288] and be a
  // multiple of 256. The allowed lengths, from kKeyLength, show up in messages as [2048 4096].
  static constexpr auto kMembers =
      std::tuple{Member("length", &Sized::Length, OneOf{kKeyLength}),
                 Member("memory", &Sized::Memory, Minimum{512}, Maximum{524288}, MultipleOf{256})};
};

const std::string kName = "'^[A-Za-z][-A-Za-z0-9_]*$'";
// The href pattern as quoted in 605 messages. The scheme must be http or https, and host, path,
// query and fragment may all be empty.
const std::string kUrl = R"('^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";

struct Case {
  const char* name;
  ValidationResult got;
  std::string want;
};

// Flags a JSON that fails to decode as a test failure but still returns the record, so later
// checks run on whatever was read.
template <class R>
R Read(const char* json) {
  R r;
  auto s = UnmarshalBinary(r, json);
  EXPECT_TRUE(s.ok()) << json;
  return r;
}

TEST(Validate, SingleStepsGiveTheirCodeNameAndMessage) {
  GetVpcsOKBody page;
  // Limit is a plain integer, so 0 counts as unset and passes. -1 is tested and fails the minimum
  // of 1; 101 fails the maximum of 100.
  auto with_limit = [](int64_t limit) {
    GetVpcsOKBody p;
    p.Limit = limit;
    return Validate(p);
  };
  // TotalCount is optional, so a present 0 is tested and passes its minimum of 0.
  auto with_total = [](std::optional<int64_t> total) {
    GetSubnetsOKBody p;
    p.TotalCount = total;
    return Validate(p);
  };
  // An empty name is skipped. "a\n" fails, so the pattern's "$" does not accept a trailing line
  // break.
  auto named = [](std::string name) { return Validate(NameReference{.Name = std::move(name)}); };
  auto flavor = [](std::string name) {
    // CheckPattern gives a single failure rather than a composite, which is why its expected text
    // has no braces. The flavor pattern also allows a dot.
    return CheckPattern("name", kInBody, name, kFlavorNamePattern);
  };
  auto next = [](std::string href) { return Validate(Next{.Href = std::move(href)}); };
  // Builds a Sized from its two members and validates it through kMembers.
  auto sized = [](std::optional<int32_t> length, int64_t memory) {
    return Validate(Sized{.Length = length, .Memory = memory});
  };
  const std::vector<Case> cases = {
      {"page limit unset", with_limit(0), "none"},
      {"page limit 1", with_limit(1), "none"},
      {"page limit 100", with_limit(100), "none"},
      {"page limit 101", with_limit(101),
       "{608 limit:limit in body should be less than or equal to 100}"},
      {"page limit -1", with_limit(-1),
       "{609 limit:limit in body should be greater than or equal to 1}"},
      {"total_count absent", with_total(std::nullopt), "none"},
      {"total_count present 0", with_total(0), "none"},
      {"total_count -1", with_total(-1),
       "{609 total_count:total_count in body should be greater than or equal to 0}"},
      {"empty name is unset", named(""), "none"},
      {"name a", named("a"), "none"},
      {"name 1abc", named("1abc"), "{605 name:name in body should match " + kName + "}"},
      {"name with a trailing line break", named("a\n"),
       "{605 name:name in body should match " + kName + "}"},
      {"name with a dot", named("u1.1x2"), "{605 name:name in body should match " + kName + "}"},
      {"flavor name with a dot", flavor("u1.1x2"), "none"},
      {"flavor name 1abc", flavor("1abc"),
       "605 name:name in body should match '^[A-Za-z][-A-Za-z0-9_.]*$'"},
      {"href with everything", next("https://h.example:8443/v1/vpcs?start=x&limit=5#frag"), "none"},
      {"href scheme only", next("http://"), "none"},
      {"href ftp", next("ftp://h/x"), "{605 href:href in body should match " + kUrl + "}"},
      {"href without scheme", next("www.example.com"),
       "{605 href:href in body should match " + kUrl + "}"},
      {"memory 768", sized(std::nullopt, 768), "none"},
      {"memory 700: not a multiple", sized(std::nullopt, 700),
       "{607 memory:memory in body should be a multiple of 256}"},
      {"memory 256: the minimum first", sized(std::nullopt, 256),
       "{609 memory:memory in body should be greater than or equal to 512}"},
      {"memory 600000", sized(std::nullopt, 600000),
       "{608 memory:memory in body should be less than or equal to 524288}"},
      {"32-bit enumeration", sized(4096, 0), "none"},
      {"32-bit enumeration outside", sized(1024, 0),
       "{606 length:length in body should be one of [2048 4096]}"},
      {"a present optional 0 is tested", sized(0, 0),
       "{606 length:length in body should be one of [2048 4096]}"},
      {"an empty record", Validate(page), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(c.got), c.want) << c.name;
}

TEST(Validate, FailuresFollowMemberOrderAndNestedOnesPassUpUnchanged) {
  // Fails on action "Allow" (the comparison is case-sensitive), on before.name "1x" (nested, so
  // braced), and on direction, href, ip_version and name. Code 9, protocol "gre" and port_min -5
  // draw no failure.
  auto rule = Read<NetworkACLRule>(
      R"({"action":"Allow","before":{"name":"1x"},"code":9,"direction":"in","href":"x",)"
      R"("ip_version":"v4","name":"a b","protocol":"gre","port_min":-5})");
  // The ACL itself passes; validating its Rules list directly reports the first bad rule's
  // composite.
  auto acl_with_bad_rule = Read<NetworkACL>(R"({"name":"acl","rules":[{"action":"Allow"}]})");
  auto fip = Read<FloatingIP>(R"({"status":"available","zone":{"href":"zone-1","name":"z"}})");
  // Type "Primary" fails on case. Neither the floating_ips nor the security_groups list is looked
  // at, so their bad items go unreported.
  auto nic = Read<InstanceNetworkInterface>(
      R"({"type":"Primary","floating_ips":[{"href":"bad"}],"security_groups":[{"name":"1"}]})");
  auto nic_subnet =
      Read<InstanceNetworkInterface>(R"({"status":"pending","subnet":{"name":"my subnet"}})");
  // A present empty protocol fails, while the empty direction and ip_version are skipped.
  auto sg_rule = Read<SecurityGroupRule>(R"({"protocol":"","direction":"","ip_version":""})");
  auto template_rule = Read<SecurityGroupRuleTemplate>(
      R"({"protocol":"gre","remote":{"crn":"anything","id":"x","href":"https://h/sg/1"}})");
  // "GT" fails the generation enumeration on case, ip_version "both" draws no failure, and status
  // "failed" is outside [pending available].
  auto subnet = Read<Subnet>(R"({"generation":"GT","ip_version":"both","status":"failed"})");
  // The empty generation is skipped and the id-only references pass; only the vpc name "9" fails,
  // nested.
  auto post_subnet = Read<PostSubnetsParamsBody>(
      R"({"generation":"","public_gateway":{"id":"?"},"resource_group":{"id":"!"},"vpc":{"name":"9"}})");
  auto sg_body = Read<PostSecurityGroupsParamsBody>(R"({"name":"1group","vpc":{"id":"v"}})");
  auto gateway =
      Read<PublicGateway>(R"({"status":"failed","floating_ip":{"address":"x","name":"f.1"}})");
  // Builds a Zone that differs only in Status; empty Href and Name are skipped.
  auto zone = [](const char* status) {
    return Validate(Zone{.Href = "", .Name = "", .Region = std::nullopt, .Status = status});
  };
  // The document's errors list is not validated, but validating its first item checks code against
  // the lowercase-words pattern and more_info against the URL pattern.
  Quarnerror doc = Read<Quarnerror>(R"({"errors":[{"code":"Bad_Code","more_info":"www.x"}]})");
  const std::vector<Case> cases = {
      {"every failing step, in member order", Validate(rule),
       "{606 action:action in body should be one of [allow deny]"
       " | {605 name:name in body should match " +
           kName +
           "}"
           " | 606 direction:direction in body should be one of [ingress egress]"
           " | 605 href:href in body should match " +
           kUrl +
           " | 606 ip_version:ip_version in body should be one of [ipv4 ipv6]"
           " | 605 name:name in body should match " +
           kName + "}"},
      {"an ACL never validates its rules", Validate(acl_with_bad_rule), "none"},
      {"the rules list stops at the failing item", Validate(acl_with_bad_rule.Rules),
       "{606 action:action in body should be one of [allow deny]}"},
      {"a nested zone gives its own composite", Validate(fip),
       "{{605 href:href in body should match " + kUrl + "}}"},
      {"interface type, lists never examined", Validate(nic),
       "{606 type:type in body should be one of [primary secondary]}"},
      {"interface subnet reference", Validate(nic_subnet),
       "{{605 name:name in body should match " + kName + "}}"},
      {"present empty protocol fails, empty texts are skipped", Validate(sg_rule),
       "{606 protocol:protocol in body should be one of [all icmp tcp udp]}"},
      {"rule template protocol; remote crn and id untested", Validate(template_rule),
       "{606 protocol:protocol in body should be one of [all icmp tcp udp]}"},
      {"generation named after its member", Validate(subnet),
       "{606 generation:generation in body should be one of [gt gc]"
       " | 606 status:status in body should be one of [pending available]}"},
      {"empty generation skipped; id-only parts pass", Validate(post_subnet),
       "{{605 name:name in body should match " + kName + "}}"},
      {"create body name unchecked", Validate(sg_body), "none"},
      {"gateway status failed passes; floating IP name fails", Validate(gateway),
       "{{605 name:name in body should match " + kName + "}}"},
      {"zone impaired", zone("impaired"), "none"},
      {"zone pending", zone("pending"),
       "{606 status:status in body should be one of [available unavailable impaired]}"},
      {"a region endpoint is never tested",
       Validate(Region{.Endpoint = "not a url", .Href = "", .Name = "", .Status = ""}), "none"},
      {"the error document validates nothing", Validate(doc), "none"},
      {"an error item checks code then more_info", Validate(*doc.Errors[0]),
       "{605 code:code in body should match '^[a-z]+(_[a-z]+)*$'"
       " | 605 more_info:more_info in body should match " +
           kUrl + "}"},
      {"an error target type",
       Validate(QuarnerrorErrorsItemsTarget{.Name = "x", .Type = "http_code"}),
       "{606 type:type in body should be one of [field parameter header]}"},
      {"an empty target type", Validate(QuarnerrorErrorsItemsTarget{}), "none"},
  };
  // Each failure is tagged with its row name.
  for (const auto& c : cases) EXPECT_EQ(Summary(c.got), c.want) << c.name;
}

TEST(Validate, MergedReferencesCollectTheirPartsUnchanged) {
  // Only Href is tested. PrimaryIPV4Address "not checked" draws no failure.
  NetworkInterfaceReference nic;
  nic.Href = "nope";
  nic.PrimaryIPV4Address = "not checked";
  VolumeAttachmentReference att;
  // The name failure sits three braces deep: the attachment's composite, the volume reference's
  // composite, then the name check's composite.
  att.Volume = ResourceReference{.Crn = "", .Href = "", .ID = "", .Name = "9vol"};
  EXPECT_EQ(Summary(Validate(nic)), "{{605 href:href in body should match " + kUrl + "}}");
  EXPECT_EQ(Summary(Validate(att)), "{{{605 name:name in body should match " + kName + "}}}");
  EXPECT_EQ(Summary(Validate(NetworkInterfaceReference{})), "none");
}

// The empty Vpc and the null slot pass, the bad name fails and ends the walk, so the bad status
// after it is never reported.
TEST(Validate, NamedListsStopAtTheFirstFailingItem) {
  GetVpcsOKBodyVpcs vpcs;
  vpcs.push_back(Vpc{});
  vpcs.emplace_back();
  vpcs.back() = std::nullopt;
  Vpc bad_name;
  bad_name.Name = "bad name";
  Vpc bad_status;
  bad_status.Status = "failed";
  vpcs.push_back(bad_name);
  vpcs.push_back(bad_status);
  EXPECT_EQ(Summary(Validate(vpcs)), "{605 name:name in body should match " + kName + "}");

  GetVpcsOKBody page;
  page.Vpcs = vpcs;
  // The page does not validate its Vpcs list, so the same bad items pass here.
  EXPECT_EQ(Summary(Validate(page)), "none");

  // A single failure of an item takes the item's index as its name.
  NamedList<Generation> generations = {Generation("gt"), std::nullopt, Generation(""),
                                       Generation("x")};
  // Index 2 is Generation(""): a bare Generation tests even an empty value, and the null slot at 1
  // still counts toward the index. Validation stops there, before "x" at index 3.
  EXPECT_EQ(Summary(Validate(generations)), "606 2:2 in body should be one of [gt gc]");
}

TEST(Validate, GenerationAloneIsASingleFailureWithoutAName) {
  auto empty = Validate(Generation(""));
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->IsComposite());
  EXPECT_EQ(empty->code, kEnumFailure);
  EXPECT_EQ(empty->name, "");
  // With no name the message starts with a space, and the allowed values travel in `allowed` next
  // to the rejected value.
  EXPECT_EQ(empty->message, " in body should be one of [gt gc]");
  EXPECT_EQ(empty->value, "");
  EXPECT_EQ(empty->allowed, (std::vector<std::string>{"gt", "gc"}));
  EXPECT_FALSE(Validate(Generation("gc")).has_value());
}

// Name "1" fails, and the resource group's href "x" fails inside its own composite. Text gives
// code 422 and opens each composite, nested ones too, with a "validation failure list:" line.
TEST(Validate, CompositeTextHoldsEachFailureOnALine) {
  FloatingIP fip;
  fip.Name = "1";
  fip.ResourceGroup = ResourceReference{.Crn = "", .Href = "x", .ID = "", .Name = ""};
  auto got = Validate(fip);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->code, 422);
  EXPECT_EQ(got->Text(),
            "validation failure list:\n"
            "name in body should match " +
                kName +
                "\n"
                "validation failure list:\n"
                "href in body should match " +
                kUrl);
}

}  // namespace
}  // namespace corvel::api::models
