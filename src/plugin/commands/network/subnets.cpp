// The subnet commands.
#include "plugin/commands/network/subnets.h"

#include "clientlib/clients/network/subnet_client.h"
#include "platform/format.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::network {

namespace models = api::models;
using clientlib::clients::network::SubnetClient;
using i18n::T;
using models::Subnet;

namespace {

// Both helpers hand the reference to utils::HumanizeID and differ only in its second argument:
// true here, used by the list columns, and false in LongID, used by the detail rows.
std::string ShortID(const std::optional<models::ResourceReference>& r) {
  return utils::HumanizeID(r, true);
}
std::string LongID(const std::optional<models::ResourceReference>& r) {
  return utils::HumanizeID(r, false);
}
// The zone's name; "-" for a subnet without a zone reference.
std::string ZoneName(const Subnet& s) { return s.Zone ? s.Zone->Name : "-"; }

// The list table columns, in print order. Each entry pairs a pointer to a header field with a
// function that turns a subnet into its cell text. References use the ShortID form here.
constexpr Column<Subnet> kSubnetColumns[] = {
    {&NetworkHeaders::ID, [](const Subnet& s) { return s.ID; }},
    {&NetworkHeaders::Name, [](const Subnet& s) { return s.Name; }},
    {&NetworkHeaders::IPVersion, [](const Subnet& s) { return s.IPVersion; }},
    {&NetworkHeaders::SubnetCIDR,
     [](const Subnet& s) {
       return (s.IPV4CidrBlock.empty() ? "" : s.IPV4CidrBlock + " ") + s.IPV6CidrBlock;
     }},
    {&NetworkHeaders::Addresses,
     [](const Subnet& s) {
       // Free over total IPv4 addresses. A subnet with 251 of 256 addresses free shows "251/256".
       return utils::Itoa(s.AvailableIPV4AddressCount) + "/" + utils::Itoa(s.TotalIPV4AddressCount);
     }},
    {&NetworkHeaders::Gen, [](const Subnet& s) { return OrDash(s.Generation.value); }},
    {&NetworkHeaders::ACL, [](const Subnet& s) { return ShortID(s.NetworkACL); }},
    {&NetworkHeaders::Gateway, [](const Subnet& s) { return ShortID(s.PublicGateway); }},
    {&NetworkHeaders::Created, [](const Subnet& s) { return CreatedText(s.CreatedAt); }},
    {&NetworkHeaders::Status, [](const Subnet& s) { return s.Status; }},
    {&NetworkHeaders::VPC, [](const Subnet& s) { return ShortID(s.Vpc); }},
    {&NetworkHeaders::Zone, ZoneName},
    {&NetworkHeaders::ResourceGroup, [](const Subnet& s) { return ShortID(s.ResourceGroup); }},
    {&NetworkHeaders::Tags, [](const Subnet& s) { return utils::HumanizeTags(s.Tags); }},
};

// The detail view holds the same data as the list table, with these differences. The two CIDR
// blocks and the two address counts get rows of their own, and an empty block shows "-".
// References use the LongID form. Zone comes before VPC here, while the list has the opposite
// order.
constexpr Column<Subnet> kSubnetDetailRows[] = {
    {&NetworkHeaders::ID, [](const Subnet& s) { return s.ID; }},
    {&NetworkHeaders::Name, [](const Subnet& s) { return s.Name; }},
    {&NetworkHeaders::IPVersion, [](const Subnet& s) { return s.IPVersion; }},
    {&NetworkHeaders::IPv4CIDR, [](const Subnet& s) { return OrDash(s.IPV4CidrBlock); }},
    {&NetworkHeaders::IPv6CIDR, [](const Subnet& s) { return OrDash(s.IPV6CidrBlock); }},
    {&NetworkHeaders::AddrAvailable,
     [](const Subnet& s) { return utils::Itoa(s.AvailableIPV4AddressCount); }},
    {&NetworkHeaders::AddrTotal,
     [](const Subnet& s) { return utils::Itoa(s.TotalIPV4AddressCount); }},
    {&NetworkHeaders::Gen, [](const Subnet& s) { return OrDash(s.Generation.value); }},
    {&NetworkHeaders::ACL, [](const Subnet& s) { return LongID(s.NetworkACL); }},
    {&NetworkHeaders::Gateway, [](const Subnet& s) { return LongID(s.PublicGateway); }},
    {&NetworkHeaders::Created, [](const Subnet& s) { return CreatedText(s.CreatedAt); }},
    {&NetworkHeaders::Status, [](const Subnet& s) { return s.Status; }},
    {&NetworkHeaders::Zone, ZoneName},
    {&NetworkHeaders::VPC, [](const Subnet& s) { return LongID(s.Vpc); }},
    {&NetworkHeaders::ResourceGroup, [](const Subnet& s) { return LongID(s.ResourceGroup); }},
    {&NetworkHeaders::Tags, [](const Subnet& s) { return utils::HumanizeTags(s.Tags); }},
};

}  // namespace

// The one detail printer used by Get, Create and every update path.
void Subnets::print(const Subnet& subnet) { PrintDetail<Subnet>(subnet, kSubnetDetailRows); }

// All five filter flags are read before the progress line. The lambda captures them and the client
// by reference, which holds because ListAll runs it before List returns. ListAll decides which
// cursor to ask for next, and the lambda only passes that cursor through.
CommandResult Subnets::List(const Context& c) {
  auto client = getClient<SubnetClient>();
  // A client that cannot be made ends the command with its failure, before any output.
  if (!client) return client.failure();
  const std::string tag = c.String("tag");
  const std::string zone = c.String("zone");
  const std::string vpc = c.String("vpc");
  const std::string acl = c.String("network-acl");
  const std::string group = c.String("resource-group");
  Progress(c,
           T("Listing subnets under account {{.AccountName}} as user {{.Username}}...", Names()));
  return ListAll<Subnet>(
      c,
      [&](const std::string& cursor) {
        // The filters go in the order tag, zone, VPC, ACL, resource group, with the cursor last.
        return client->ListWithFilter(tag, zone, vpc, acl, group, cursor);
      },
      kSubnetColumns);
}

// Exactly one positional argument; zero or two both fail before a client is made.
CommandResult Subnets::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("subnet id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<SubnetClient>();
  if (!client) return client.failure();
  Progress(c, T("Getting Subnet {{.SubnetID}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"SubnetID", id}})));
  // ShowOne gets the raw result of the call together with the detail printer, so reporting an
  // error or printing the subnet is left to it.
  return ShowOne(c, client->Get(id), [this](const Subnet& s) { print(s); });
}

// The three positionals are taken in the order name, VPC, zone.
CommandResult Subnets::Create(const Context& c) {
  if (c.NArg() != 3) return Fail(T("Missing parameters, please check command help"));
  const std::string& name = c.Args()[0];
  const std::string& vpc = c.Args()[1];
  const std::string& zone = c.Args()[2];
  const std::string cidr = c.String("ipv4_cidr_block");
  const int64_t count = c.Int("ipv4_address_count");
  if (cidr.empty() == (count == 0)) {
    const std::string rule = cidr.empty() ? T("One of these flags is required")
                                          : T("Only one of these flags can be used");
    // The flag names are inserted after translation, giving e.g. "One of these flags is required
    // :ipv4_cidr_block, ipv4_address_count".
    return Fail(platform::Sprintf("%s :%s, %s", rule, std::string("ipv4_cidr_block"),
                                  std::string("ipv4_address_count")));
  }
  const std::string acl = c.String("network-acl");
  const std::string gateway = c.String("public-gateway");
  const std::string generation = c.String("generation");
  // The target resource group comes from the context, not from a flag. Its GUID is passed to
  // Create, and NamesWithGroup puts it in the progress line.
  const auto group = context.CurrentResourceGroup();
  auto client = getClient<SubnetClient>();
  if (!client) return client.failure();
  Progress(c, T("Creating Subnet {{.SubnetName}} in resource group {{.ResourceGroup}} under "
                "account {{.AccountName}} as user {{.Username}}...",
                NamesWithGroup({{"SubnetName", name}})));
  // The client takes zone before VPC, the reverse of the command-line order read above.
  return ShowOne(c,
                 client->Create(name, zone, vpc, acl, gateway, generation, group.GUID, cidr, count),
                 [this](const Subnet& s) { print(s); });
}

// Here the client is made before the confirmation prompt, so a client failure ends the command
// without asking the user.
CommandResult Subnets::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("subnet id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<SubnetClient>();
  if (!client) return client.failure();
  auto confirmed =
      ConfirmDelete(c, T("This will delete Subnet {{.SubnetID}} and cannot be undone. Continue?",
                         {{"SubnetID", id}}));
  // When the user does not confirm, the command returns whatever result ConfirmDelete chose, and
  // nothing is deleted.
  if (!confirmed.proceed) return confirmed.result;
  Say(T("Deleting Subnet {{.SubnetID}} under account {{.AccountName}} as user {{.Username}}...",
        Names({{"SubnetID", id}})));
  // A failed delete returns its error through FailGot. Only after a successful call does the "is
  // deleted" line print and the empty result come back.
  if (auto deleted = client->Delete(id); !deleted) return FailGot(deleted.error());
  Deleted(T("Subnet {{.SubnetID}} is deleted.", {{"SubnetID", id}}));
  return std::nullopt;
}

// --name is the only field this command can change. Without it the command fails before any client
// call. The Change leaves the ACL and gateway parts empty.
CommandResult Subnets::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("subnet id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  if (name.empty()) return Fail(T("Please pass atleast one of the flags"));
  return update(c, {id, name, "", ""},
                T("Updating Subnet {{.SubnetID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"SubnetID", id}})));
}

// Only the gateway part of the Change is filled, so the name and ACL parts go out empty.
CommandResult Subnets::SetPubGW(const Context& c) {
  if (c.NArg() != 2) return Fail(T("subnet id and public gateway id are required"));
  const std::string& id = c.Args()[0];
  const std::string& gateway = c.Args()[1];
  return update(c, {id, "", "", gateway},
                T("Attaching gateway {{.GatewayID}} to subnet {{.SubnetID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"GatewayID", gateway}, {"SubnetID", id}})));
}

// The mirror of SetPubGW: only the ACL part is filled.
CommandResult Subnets::SetACL(const Context& c) {
  if (c.NArg() != 2) return Fail(T("subnet id and acl id are required"));
  const std::string& id = c.Args()[0];
  const std::string& acl = c.Args()[1];
  return update(c, {id, "", acl, ""},
                T("Attaching network acl {{.NetworkACLID}} to subnet {{.SubnetID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"NetworkACLID", acl}, {"SubnetID", id}})));
}

// The tail shared by Set, SetPubGW and SetACL. The callers check arguments and build the progress
// text, then this makes the client, prints the text, sends the four Change parts in field order
// and prints the answer.
CommandResult Subnets::update(const Context& c, const Change& change, const std::string& progress) {
  auto client = getClient<SubnetClient>();
  if (!client) return client.failure();
  Progress(c, progress);
  return ShowOne(
      c, client->Update(change.id, change.name, change.network_acl_id, change.public_gateway_id),
      [this](const Subnet& s) { print(s); });
}

// Both detach commands fail at once without reading arguments or making a client. Their message is
// passed to Fail without going through T.
CommandResult Subnets::ClearPubGW(const Context&) {
  return Fail("Service does not support this function yet.");
}

CommandResult Subnets::ClearACL(const Context&) {
  return Fail("Service does not support this function yet.");
}

}  // namespace corvel::plugin::commands::network
