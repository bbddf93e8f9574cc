// The public gateway commands.
#include "plugin/commands/network/public_gateways.h"

#include "clientlib/clients/network/public_gateway_client.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {

namespace models = api::models;
using clientlib::clients::network::PublicGatewayClient;
using i18n::T;
using models::PublicGateway;

namespace {

// The bound floating IP as its address and id (short or long), or "-".
std::string FloatingIPText(const PublicGateway& g, bool short_form) {
  // A gateway with no floating IP bound shows "-". Otherwise HumanizeIDHelper renders the IP's id
  // together with its address, and `short_form` picks the list form (true) or the detail form
  // (false).
  if (!g.FloatingIP) return "-";
  return utils::HumanizeIDHelper(g.FloatingIP->ID, g.FloatingIP->Address, short_form);
}
// The zone's name; "-" for a gateway without a zone reference.
std::string ZoneName(const PublicGateway& g) { return g.Zone ? g.Zone->Name : "-"; }

// These are the list table's columns, left to right. Each entry pairs a NetworkHeaders member with
// a function that makes that cell from one gateway. VPC, floating IP and resource group use the
// short form here.
constexpr Column<PublicGateway> kGatewayColumns[] = {
    {&NetworkHeaders::ID, [](const PublicGateway& g) { return g.ID; }},
    {&NetworkHeaders::Name, [](const PublicGateway& g) { return g.Name; }},
    {&NetworkHeaders::VPC, [](const PublicGateway& g) { return utils::HumanizeID(g.Vpc, true); }},
    {&NetworkHeaders::Zone, ZoneName},
    {&NetworkHeaders::FloatingIP, [](const PublicGateway& g) { return FloatingIPText(g, true); }},
    {&NetworkHeaders::Created, [](const PublicGateway& g) { return CreatedText(g.CreatedAt); }},
    {&NetworkHeaders::Status, [](const PublicGateway& g) { return g.Status; }},
    {&NetworkHeaders::ResourceGroup,
     [](const PublicGateway& g) { return utils::HumanizeID(g.ResourceGroup, true); }},
    {&NetworkHeaders::Tags, [](const PublicGateway& g) { return utils::HumanizeTags(g.Tags); }},
};

// These are the detail rows, top to bottom. Their order differs from the list columns, and VPC,
// floating IP and resource group use the long form.
constexpr Column<PublicGateway> kGatewayDetailRows[] = {
    {&NetworkHeaders::ID, [](const PublicGateway& g) { return g.ID; }},
    {&NetworkHeaders::Name, [](const PublicGateway& g) { return g.Name; }},
    {&NetworkHeaders::FloatingIP, [](const PublicGateway& g) { return FloatingIPText(g, false); }},
    {&NetworkHeaders::Status, [](const PublicGateway& g) { return g.Status; }},
    {&NetworkHeaders::Created, [](const PublicGateway& g) { return CreatedText(g.CreatedAt); }},
    {&NetworkHeaders::Zone, ZoneName},
    {&NetworkHeaders::VPC, [](const PublicGateway& g) { return utils::HumanizeID(g.Vpc, false); }},
    {&NetworkHeaders::ResourceGroup,
     [](const PublicGateway& g) { return utils::HumanizeID(g.ResourceGroup, false); }},
    {&NetworkHeaders::Tags, [](const PublicGateway& g) { return utils::HumanizeTags(g.Tags); }},
};

}  // namespace

void Publicgateways::print(const PublicGateway& gateway) {
  // The detail view has only the attribute rows and no further sections.
  PrintDetail<PublicGateway>(gateway, kGatewayDetailRows);
}

CommandResult Publicgateways::List(const Context& c) {
  // The client is obtained before the progress line, so a client failure returns without printing
  // anything.
  auto client = getClient<PublicGatewayClient>();
  if (!client) return client.failure();
  // The tag stays optional and is handed unchanged to every page request.
  const std::optional<std::string> tag = c.String("tag");
  Progress(c, T("Listing public gateways under account {{.AccountName}} as user {{.Username}}...",
                Names()));
  // ListAll calls the lambda with a cursor for each page it fetches and prints the rows with
  // kGatewayColumns.
  return ListAll<PublicGateway>(
      c, [&](const std::string& cursor) { return client->ListWithFilter(tag, cursor); },
      kGatewayColumns);
}

CommandResult Publicgateways::Get(const Context& c) {
  // The command needs exactly one positional argument; zero or two both fail before any client is
  // made.
  if (c.NArg() != 1) return Fail(T("public gateway id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<PublicGatewayClient>();
  if (!client) return client.failure();
  Progress(c, T("Getting public gateway {{.PublicGatewayID}} under account {{.AccountName}} as "
                "user {{.Username}}...",
                Names({{"PublicGatewayID", id}})));
  return ShowOne(c, client->Get(id), [this](const PublicGateway& g) { print(g); });
}

CommandResult Publicgateways::Create(const Context& c) {
  // The command needs exactly three positional arguments, in the order name, VPC id, zone.
  if (c.NArg() != 3) return Fail(T("Missing parameters, please check help"));
  const std::string& name = c.Args()[0];
  const std::string& vpc = c.Args()[1];
  const std::string& zone = c.Args()[2];
  const std::string floating_ip = c.String("floating-ip");
  auto client = getClient<PublicGatewayClient>();
  if (!client) return client.failure();
  Progress(c, T("Creating public gateway {{.PublicGatewayName}} in resource group "
                "{{.ResourceGroup}} under account {{.AccountName}} as user {{.Username}}...",
                NamesWithGroup({{"PublicGatewayName", name}})));
  // The gateway is made in the targeted resource group, as the line above says.
  const std::string group = context.CurrentResourceGroup().GUID;
  // The client takes zone before vpc, the reverse of the command line's order. Swapping these
  // would send the zone as the VPC id.
  return ShowOne(c, client->Create(name, zone, vpc, floating_ip, group),
                 [this](const PublicGateway& g) { print(g); });
}

CommandResult Publicgateways::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("public gateway id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  // An empty or absent --name fails before the client is made, since the name is the only field
  // this update sends.
  if (name.empty()) return Fail(T("public gateway name is required"));
  auto client = getClient<PublicGatewayClient>();
  if (!client) return client.failure();
  Progress(c, T("Updating PublicGateway {{.PublicGatewayID}} under account {{.AccountName}} as "
                "user {{.Username}}...",
                Names({{"PublicGatewayID", id}})));
  return ShowOne(c, client->Update(id, name), [this](const PublicGateway& g) { print(g); });
}

CommandResult Publicgateways::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("public gateway id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<PublicGatewayClient>();
  if (!client) return client.failure();
  // The prompt comes before any request. When it is declined, its result is returned as it is and
  // nothing is deleted.
  auto confirmed = ConfirmDelete(
      c, T("This will delete public gateway {{.PublicGatewayID}} and cannot be undone. Continue?",
           {{"PublicGatewayID", id}}));
  if (!confirmed.proceed) return confirmed.result;
  Say(
      T("Deleting public gateway {{.PublicGatewayID}} under account {{.AccountName}} as user "
        "{{.Username}}...",
        Names({{"PublicGatewayID", sdk::terminal::EntityNameColor(id)}})));
  // On failure the client's error is returned and the "deleted" line is not printed.
  if (auto deleted = client->Delete(id); !deleted) return FailGot(deleted.error());
  Deleted(T("PublicGateway {{.PublicGatewayID}} is deleted.", {{"PublicGatewayID", id}}));
  // std::nullopt is the success result; nothing else is printed.
  return std::nullopt;
}

}  // namespace corvel::plugin::commands::network
