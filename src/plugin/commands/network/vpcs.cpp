// The VPC commands.
#include "plugin/commands/network/vpcs.h"

#include "clientlib/clients/network/vpc_client.h"
#include "plugin/commands/network/network_acls.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {

using clientlib::clients::network::VPCClient;
namespace models = api::models;
using i18n::T;
using models::Vpc;

namespace {

// The VPC list columns, which are also the rows of the detail view.
constexpr Column<Vpc> kVpcColumns[] = {
    {&NetworkHeaders::ID, [](const Vpc& v) { return v.ID; }},
    {&NetworkHeaders::Name, [](const Vpc& v) { return v.Name; }},
    {&NetworkHeaders::Default,
     [](const Vpc& v) { return std::string(v.IsDefault ? "yes" : "no"); }},
    {&NetworkHeaders::Created, [](const Vpc& v) { return CreatedText(v.CreatedAt); }},
    {&NetworkHeaders::Status, [](const Vpc& v) { return v.Status; }},
    {&NetworkHeaders::Tags, [](const Vpc& v) { return utils::HumanizeTags(v.Tags); }},
};

}  // namespace

// The detail view reuses the list columns. The Default row therefore shows the untranslated "yes"
// or "no".
void Vpcs::print(const Vpc& vpc) { PrintDetail<Vpc>(vpc, kVpcColumns); }

// The only list filter is --tag, captured by reference for each cursor ListAll asks for.
CommandResult Vpcs::List(const Context& c) {
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  const std::string tag = c.String("tag");
  Progress(c, T("Listing VPCs under account {{.AccountName}} as user {{.Username}}...", Names()));
  return ListAll<Vpc>(
      c, [&](const std::string& cursor) { return client->ListWithFilter(tag, cursor); },
      kVpcColumns);
}

CommandResult Vpcs::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("vpc id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  Progress(c, T("Getting VPC {{.VPCID}} under account {{.AccountName}} as user {{.Username}}...",
                Names({{"VPCID", id}})));
  return ShowOne(c, client->Get(id), [this](const Vpc& v) { print(v); });
}

// --default and --default-network-acl go to the client with the name. The resource group appears
// only in the progress text through NamesWithGroup and is not passed to Create.
CommandResult Vpcs::Create(const Context& c) {
  if (c.NArg() != 1) return Fail(T("vpc name is required"));
  const std::string& name = c.Args()[0];
  const bool is_default = c.Bool("default");
  const std::string acl = c.String("default-network-acl");
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  Progress(c, T("Creating VPC {{.VPCName}} in resource group {{.ResourceGroup}} under account "
                "{{.AccountName}} as user {{.Username}}...",
                NamesWithGroup({{"VPCName", name}})));
  return ShowOne(c, client->Create(name, is_default, acl), [this](const Vpc& v) { print(v); });
}

// Unlike the subnet delete, the prompt and the "Deleting" line come before the client is made. A
// client failure therefore shows only after the user has confirmed.
CommandResult Vpcs::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("vpc id is required"));
  const std::string& id = c.Args()[0];
  auto confirmed = ConfirmDelete(
      c, T("This will delete VPC {{.VPCID}} and cannot be undone. Continue?", {{"VPCID", id}}));
  if (!confirmed.proceed) return confirmed.result;
  Say(T("Deleting VPC {{.VPCID}} under account {{.AccountName}} as user {{.Username}}...",
        Names({{"VPCID", id}})));
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  if (auto deleted = client->Delete(id); !deleted) return FailGot(deleted.error());
  Deleted(T("VPC {{.VPCID}} is deleted.", {{"VPCID", id}}));
  return std::nullopt;
}

// --name is the only field this command changes, and it is required.
CommandResult Vpcs::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("vpc id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  if (name.empty()) return Fail(T("vpc name is required"));
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  Progress(c, T("Updating VPC {{.VPCID}} under account {{.AccountName}} as user {{.Username}}...",
                Names({{"VPCID", id}})));
  return ShowOne(c, client->Update(id, name), [this](const Vpc& v) { print(v); });
}

// The progress line prints before the client is made. The answer is a network ACL, not a VPC, so
// it is printed by a temporary NetworkACLs handler built from this handler's ui and context.
CommandResult Vpcs::SetDefaultACL(const Context& c) {
  if (c.NArg() != 2) return Fail(T("VPC id and ACL ID are required"));
  const std::string& vpc_id = c.Args()[0];
  const std::string& acl_id = c.Args()[1];
  Progress(c, T("Setting default network acl {{.NetWorkACLID}} of VPC {{.VPCID}} under account "
                "{{.AccountName}} as user {{.Username}}...",
                Names({{"NetWorkACLID", acl_id}, {"VPCID", vpc_id}})));
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  return ShowOne(c, client->UpdateDefaultNWACL(vpc_id, acl_id),
                 [this](const models::NetworkACL& acl) { NetworkACLs(ui, context).print(acl); });
}

// A listing that can only be seen as JSON.
CommandResult Vpcs::ListAddressPrefixes(const Context& c) {
  if (c.NArg() != 1) return Fail(T("VPC id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient<VPCClient>();
  if (!client) return client.failure();
  Progress(c, T("Listing address prefixes of VPC {{.VPCID}} under account {{.AccountName}} as "
                "user {{.Username}}...",
                Names({{"VPCID", sdk::terminal::EntityNameColor(id)}})));
  auto prefixes = client->ListPrefixes(id);
  if (!prefixes) return FailGot(prefixes.error());
  // Without --json nothing is printed after the progress line, yet the command still succeeds.
  if (c.Bool("json")) utils::WriteJSON(*prefixes, ui);  // as the answer held it
  return std::nullopt;
}

// These four return an empty result at once, without reading arguments or calling the service.
CommandResult Vpcs::GetAddressPrefix(const Context&) { return std::nullopt; }
CommandResult Vpcs::CreateAddressPrefix(const Context&) { return std::nullopt; }
CommandResult Vpcs::SetAddressPrefix(const Context&) { return std::nullopt; }
CommandResult Vpcs::DeleteAddressPrefix(const Context&) { return std::nullopt; }

}  // namespace corvel::plugin::commands::network
