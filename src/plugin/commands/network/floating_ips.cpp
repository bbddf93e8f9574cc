// The floating IP commands and printers.
#include "plugin/commands/network/floating_ips.h"

#include "clientlib/clients/network/floating_ip_client.h"
#include "platform/format.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {

namespace models = api::models;
using clientlib::clients::network::FloatingIPClient;
using i18n::T;
using models::FloatingIP;
using sdk::terminal::EntityNameColor;

namespace {

// The bound target in the short reference form, or "-" when unbound.
std::string TargetText(const FloatingIP& f) {
  // A bound target is shown through HumanizeIDHelper with its ID and Name; an unbound one shows
  // "-".
  if (!f.Target) return "-";
  return utils::HumanizeIDHelper(f.Target->ID, f.Target->Name, true);
}
// "-" when unbound; "gw" for a target without a primary address (a public
// gateway); else "intf (address)".
std::string TargetTypeCell(const FloatingIP& f) {
  if (!f.Target) return "-";
  if (f.Target->PrimaryIPV4Address.empty()) return "gw";
  return "intf (" + f.Target->PrimaryIPV4Address + ")";
}
// The detail view's type: "intf", "gw" or "-", the address in a row of its own.
std::string TargetTypeRow(const FloatingIP& f) {
  if (!f.Target) return "-";
  return f.Target->PrimaryIPV4Address.empty() ? "gw" : "intf";
}
// This row stays blank when the IP is unbound. It shows "-" when the IP is bound to a target
// without a primary address, and the address otherwise.
std::string TargetIPRow(const FloatingIP& f) {
  if (!f.Target) return "";
  return OrDash(f.Target->PrimaryIPV4Address);
}
// The zone's name; "-" for a floating IP without a zone reference.
std::string ZoneName(const FloatingIP& f) { return f.Zone ? f.Zone->Name : "-"; }

// Each entry pairs a header-table member with a cell function, and the array order is the column
// order. The list merges the target type and address into one cell, while the detail rows below
// split them into TargetType and TargetIP. The resource group is passed to HumanizeID with true
// here and with false in the detail rows.
constexpr Column<FloatingIP> kFloatingIPColumns[] = {
    {&NetworkHeaders::ID, [](const FloatingIP& f) { return f.ID; }},
    {&NetworkHeaders::Address, [](const FloatingIP& f) { return f.Address; }},
    {&NetworkHeaders::Name, [](const FloatingIP& f) { return f.Name; }},
    {&NetworkHeaders::Target, TargetText},
    {&NetworkHeaders::TargetType, TargetTypeCell},
    {&NetworkHeaders::Created, [](const FloatingIP& f) { return CreatedText(f.CreatedAt); }},
    {&NetworkHeaders::Status, [](const FloatingIP& f) { return f.Status; }},
    {&NetworkHeaders::Zone, ZoneName},
    {&NetworkHeaders::ResourceGroup,
     [](const FloatingIP& f) { return utils::HumanizeID(f.ResourceGroup, true); }},
    {&NetworkHeaders::Tags, [](const FloatingIP& f) { return utils::HumanizeTags(f.Tags); }},
};

constexpr Column<FloatingIP> kFloatingIPDetailRows[] = {
    {&NetworkHeaders::ID, [](const FloatingIP& f) { return f.ID; }},
    {&NetworkHeaders::Address, [](const FloatingIP& f) { return f.Address; }},
    {&NetworkHeaders::Name, [](const FloatingIP& f) { return f.Name; }},
    {&NetworkHeaders::Target, TargetText},
    {&NetworkHeaders::TargetType, TargetTypeRow},
    {&NetworkHeaders::TargetIP, TargetIPRow},
    {&NetworkHeaders::Created, [](const FloatingIP& f) { return CreatedText(f.CreatedAt); }},
    {&NetworkHeaders::Status, [](const FloatingIP& f) { return f.Status; }},
    {&NetworkHeaders::Zone, ZoneName},
    {&NetworkHeaders::ResourceGroup,
     [](const FloatingIP& f) { return utils::HumanizeID(f.ResourceGroup, false); }},
    {&NetworkHeaders::Tags, [](const FloatingIP& f) { return utils::HumanizeTags(f.Tags); }},
};

}  // namespace

// This forwards to the base template with the list columns. The span of optionals is the range, so
// an absent entry prints as an empty FloatingIP.
void FloatingIPs::PrintList(std::span<const std::optional<FloatingIP>> floating_ips) {
  NetworkHandler::PrintList<FloatingIP>(floating_ips, kFloatingIPColumns);
}

void FloatingIPs::Print(const FloatingIP& floating_ip) {
  PrintDetail<FloatingIP>(floating_ip, kFloatingIPDetailRows);
}

CommandResult FloatingIPs::List(const Context& c) {
  auto client = getClient<FloatingIPClient>();
  if (!client) return client.failure();
  // The three filters are read once, empty values included. Every page request then sends the same
  // values.
  const std::string tag = c.String("tag");
  const std::string zone = c.String("zone");
  const std::string group = c.String("resource-group");
  Progress(c, T("Listing floating ips under account {{.AccountName}} as user {{.Username}}...",
                Names()));
  // The fetch lambda captures the client and the filters by reference. This holds because ListAll
  // runs the whole cursor walk before this frame returns. A page failure, a repeated cursor or too
  // many pages ends the command through FailGot.
  return ListAll<FloatingIP>(
      c,
      [&](const std::string& cursor) { return client->ListWithFilter(tag, zone, group, cursor); },
      kFloatingIPColumns);
}

CommandResult FloatingIPs::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("floatingip id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<FloatingIPClient>();
  if (!client) return client.failure();
  Progress(c, T("Getting floating ip {{.FloatingIPID}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"FloatingIPID", id}})));
  return ShowOne(c, client->Get(id), [this](const FloatingIP& f) { Print(f); });
}

CommandResult FloatingIPs::Create(const Context& c) {
  if (c.NArg() != 1) return Fail(T("floating ip name is required"));
  const std::string& name = c.Args()[0];
  const std::string zone = c.String("zone");
  // The group is not a flag: it is the context's current resource group. Its GUID is sent to the
  // API, and its name appears in the progress line through NamesWithGroup.
  const auto group = context.CurrentResourceGroup();
  const std::string nic = c.String("nic");
  // Exactly one of --zone and --nic must be given. With neither, the rule is "One of these flags
  // is required"; with both, it is "Only one of these flags can be used". The message then reads
  // "<rule> :zone, nic". With --zone only, zone.empty() is false and nic.empty() is true, so the
  // check passes.
  if (zone.empty() == nic.empty()) {
    const std::string rule = zone.empty() ? T("One of these flags is required")
                                          : T("Only one of these flags can be used");
    return Fail(platform::Sprintf("%s :%s, %s", rule, std::string("zone"), std::string("nic")));
  }
  auto client = getClient<FloatingIPClient>();
  if (!client) return client.failure();
  Progress(c, T("Creating floating ip {{.FloatingIPName}} in resource group {{.ResourceGroup}} "
                "under account {{.AccountName}} as user {{.Username}}...",
                NamesWithGroup({{"FloatingIPName", name}})));
  return ShowOne(c, client->Create(name, zone, group.GUID, nic),
                 [this](const FloatingIP& f) { Print(f); });
}

CommandResult FloatingIPs::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("floatingip address is required"));
  const std::string& id = c.Args()[0];
  // The client is made before the question is asked. A token or endpoint failure therefore ends
  // the command without prompting.
  auto client = getClient<FloatingIPClient>();
  if (!client) return client.failure();
  auto confirmed = ConfirmDelete(
      c, T("This will delete Floating IP {{.FloatingIPID}} and cannot be undone. Continue?",
           {{"FloatingIPID", id}}));
  // A refusal returns an empty result (status 0) after "Aborted.". An unreadable answer returns
  // status 1.
  if (!confirmed.proceed) return confirmed.result;
  // This uses Say rather than Progress, so the line is printed even with --json.
  Say(T("Deleting floating ip {{.FloatingIPID}} under account {{.AccountName}} as user "
        "{{.Username}}...",
        Names({{"FloatingIPID", EntityNameColor(id)}})));
  // On success the command prints "OK" and the message; no JSON is written even with --json.
  if (auto deleted = client->Delete(id); !deleted) return FailGot(deleted.error());
  Deleted(T("Floating IP {{.FloatingIPID}} is deleted.", {{"FloatingIPID", id}}));
  return std::nullopt;
}

CommandResult FloatingIPs::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("floatingip id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  const std::string nic = c.String("nic");
  // At least one of --name and --nic is needed. The empty one is still passed to Update as "".
  if (name.empty() && nic.empty()) return Fail(T("Please pass atleast one of the flags"));
  auto client = getClient<FloatingIPClient>();
  if (!client) return client.failure();
  Progress(c, T("Updating floating ip {{.FloatingIPID}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"FloatingIPID", id}})));
  return ShowOne(c, client->Update(id, name, nic), [this](const FloatingIP& f) { Print(f); });
}

}  // namespace corvel::plugin::commands::network
