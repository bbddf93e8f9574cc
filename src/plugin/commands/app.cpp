// The application and its dispatch table.
#include "plugin/commands/app.h"

#include "plugin/commands/compute/flavors.h"
#include "plugin/commands/compute/images.h"
#include "plugin/commands/compute/instances.h"
#include "plugin/commands/compute/keys.h"
#include "plugin/commands/compute/servers.h"
#include "plugin/commands/geography/regions.h"
#include "plugin/commands/geography/zones.h"
#include "plugin/commands/network/floating_ips.h"
#include "plugin/commands/network/network_acls.h"
#include "plugin/commands/network/public_gateways.h"
#include "plugin/commands/network/security_groups.h"
#include "plugin/commands/network/subnets.h"
#include "plugin/commands/network/vpcs.h"
#include "plugin/commands/storage/volumes.h"
#include "plugin/metadata/catalogue.h"
#include "plugin/utils/failure.h"

namespace corvel::plugin::commands {
namespace {

using platform::cli::Context;
using utils::CommandResult;

// The unregistered `init`: kept for the dispatch table; it prints nothing,
// so the stored token never reaches the terminal.
CommandResult Init(UI&, PluginContext&, const Context&) { return std::nullopt; }

// Each entry pairs a command name with a function pointer made by instantiating a Call template
// for one handler type and one of its member functions, so the table is built at compile time and
// holds no handler objects. The network and geography entries go through network::Call, while the
// compute and storage entries go through frame::Call. Entry order matters only when a name appears
// twice, because the lookup in BindCommand keeps the last match. An entry whose name is never
// requested from the catalogue stays in the table but is never bound to a command.
constexpr ActionEntry kActions[] = {
    {"init", Init},
    {"vpcs", network::Call<network::Vpcs, &network::Vpcs::List>},
    {"vpc", network::Call<network::Vpcs, &network::Vpcs::Get>},
    {"vpc-create", network::Call<network::Vpcs, &network::Vpcs::Create>},
    {"vpc-delete", network::Call<network::Vpcs, &network::Vpcs::Delete>},
    {"vpc-update", network::Call<network::Vpcs, &network::Vpcs::Set>},
    {"vpc-default-network-acl-set", network::Call<network::Vpcs, &network::Vpcs::SetDefaultACL>},
    {"vpc-address-prefixes", network::Call<network::Vpcs, &network::Vpcs::ListAddressPrefixes>},
    {"vpc-address-prefix", network::Call<network::Vpcs, &network::Vpcs::GetAddressPrefix>},
    {"vpc-address-prefix-create",
     network::Call<network::Vpcs, &network::Vpcs::CreateAddressPrefix>},
    {"vpc-address-prefix-update", network::Call<network::Vpcs, &network::Vpcs::SetAddressPrefix>},
    {"vpc-address-prefix-delete",
     network::Call<network::Vpcs, &network::Vpcs::DeleteAddressPrefix>},
    {"subnets", network::Call<network::Subnets, &network::Subnets::List>},
    {"subnet", network::Call<network::Subnets, &network::Subnets::Get>},
    {"subnet-create", network::Call<network::Subnets, &network::Subnets::Create>},
    {"subnet-delete", network::Call<network::Subnets, &network::Subnets::Delete>},
    {"subnet-update", network::Call<network::Subnets, &network::Subnets::Set>},
    {"subnet-public-gateway-attach", network::Call<network::Subnets, &network::Subnets::SetPubGW>},
    {"subnet-public-gateway-detach",
     network::Call<network::Subnets, &network::Subnets::ClearPubGW>},
    {"subnet-network-acl-attach", network::Call<network::Subnets, &network::Subnets::SetACL>},
    {"subnet-network-acl-detach", network::Call<network::Subnets, &network::Subnets::ClearACL>},
    {"public-gateways", network::Call<network::Publicgateways, &network::Publicgateways::List>},
    {"public-gateway", network::Call<network::Publicgateways, &network::Publicgateways::Get>},
    {"public-gateway-create",
     network::Call<network::Publicgateways, &network::Publicgateways::Create>},
    {"public-gateway-delete",
     network::Call<network::Publicgateways, &network::Publicgateways::Delete>},
    {"public-gateway-update",
     network::Call<network::Publicgateways, &network::Publicgateways::Set>},
    {"floating-ips", network::Call<network::FloatingIPs, &network::FloatingIPs::List>},
    {"floating-ip", network::Call<network::FloatingIPs, &network::FloatingIPs::Get>},
    {"floating-ip-reserve", network::Call<network::FloatingIPs, &network::FloatingIPs::Create>},
    {"floating-ip-release", network::Call<network::FloatingIPs, &network::FloatingIPs::Delete>},
    {"floating-ip-update", network::Call<network::FloatingIPs, &network::FloatingIPs::Set>},
    {"security-groups", network::Call<network::SecurityGroups, &network::SecurityGroups::List>},
    {"security-group", network::Call<network::SecurityGroups, &network::SecurityGroups::Get>},
    {"security-group-create",
     network::Call<network::SecurityGroups, &network::SecurityGroups::Create>},
    {"security-group-delete",
     network::Call<network::SecurityGroups, &network::SecurityGroups::Delete>},
    {"security-group-update",
     network::Call<network::SecurityGroups, &network::SecurityGroups::Set>},
    {"security-group-network-interfaces",
     network::Call<network::SecurityGroups, &network::SecurityGroups::ListNics>},
    {"security-group-network-interface",
     network::Call<network::SecurityGroups, &network::SecurityGroups::GetNic>},
    {"security-group-network-interface-add",
     network::Call<network::SecurityGroups, &network::SecurityGroups::CreateNic>},
    {"security-group-network-interface-remove",
     network::Call<network::SecurityGroups, &network::SecurityGroups::DeleteNic>},
    {"security-group-rules",
     network::Call<network::SecurityGroups, &network::SecurityGroups::ListRules>},
    {"security-group-rule",
     network::Call<network::SecurityGroups, &network::SecurityGroups::GetRule>},
    {"security-group-rule-add",
     network::Call<network::SecurityGroups, &network::SecurityGroups::CreateRule>},
    {"security-group-rule-delete",
     network::Call<network::SecurityGroups, &network::SecurityGroups::DeleteRule>},
    {"network-acls", network::Call<network::NetworkACLs, &network::NetworkACLs::List>},
    {"network-acl", network::Call<network::NetworkACLs, &network::NetworkACLs::Get>},
    {"network-acl-create", network::Call<network::NetworkACLs, &network::NetworkACLs::Create>},
    {"network-acl-delete", network::Call<network::NetworkACLs, &network::NetworkACLs::Delete>},
    {"network-acl-update", network::Call<network::NetworkACLs, &network::NetworkACLs::Set>},
    {"network-acl-rules", network::Call<network::NetworkACLs, &network::NetworkACLs::ListRules>},
    {"network-acl-rule", network::Call<network::NetworkACLs, &network::NetworkACLs::GetRule>},
    {"network-acl-rule-add",
     network::Call<network::NetworkACLs, &network::NetworkACLs::CreateRule>},
    {"network-acl-rule-delete",
     network::Call<network::NetworkACLs, &network::NetworkACLs::DeleteRule>},
    {"network-acl-rule-update",
     network::Call<network::NetworkACLs, &network::NetworkACLs::SetRule>},
    {"regions", network::Call<geography::Regions, &geography::Regions::List>},
    {"region", network::Call<geography::Regions, &geography::Regions::Get>},
    {"zones", network::Call<geography::Zones, &geography::Zones::List>},
    {"zone", network::Call<geography::Zones, &geography::Zones::Get>},
    // Instances: list, show, create, update, delete, power actions and the
    // action list.
    {"instances", frame::Call<compute::Instances, &compute::Instances::List>},
    {"instance", frame::Call<compute::Instances, &compute::Instances::Get>},
    {"instance-create", frame::Call<compute::Instances, &compute::Instances::Create>},
    {"instance-update", frame::Call<compute::Instances, &compute::Instances::Set>},
    {"instance-delete", frame::Call<compute::Instances, &compute::Instances::Delete>},
    {"instance-start", frame::Call<compute::Instances, &compute::Instances::Start>},
    {"instance-stop", frame::Call<compute::Instances, &compute::Instances::Stop>},
    {"instance-reboot", frame::Call<compute::Instances, &compute::Instances::Reboot>},
    {"instance-reset", frame::Call<compute::Instances, &compute::Instances::Reset>},
    {"instance-actions", frame::Call<compute::Instances, &compute::Instances::ListActions>},
    {"instance-action", frame::Call<compute::Instances, &compute::Instances::GetAction>},
    {"instance-action-cancel", frame::Call<compute::Instances, &compute::Instances::DeleteAction>},
    // Instance profiles, initialization values, network interfaces with their
    // floating IPs, volume attachments; images, keys and flavors.
    {"instance-initialization-values",
     frame::Call<compute::Instances, &compute::Instances::GetInitParms>},
    {"instance-profiles", frame::Call<compute::Instances, &compute::Instances::ListProfiles>},
    {"instance-profile", frame::Call<compute::Instances, &compute::Instances::GetProfile>},
    {"instance-network-interfaces",
     frame::Call<compute::Instances, &compute::Instances::ListInterfaces>},
    {"instance-network-interface",
     frame::Call<compute::Instances, &compute::Instances::GetInterface>},
    {"instance-network-interface-create",
     frame::Call<compute::Instances, &compute::Instances::CreateInterface>},
    {"instance-network-interface-delete",
     frame::Call<compute::Instances, &compute::Instances::DeleteInterface>},
    {"instance-network-interface-update",
     frame::Call<compute::Instances, &compute::Instances::InterfaceSet>},
    {"instance-network-interface-floating-ips",
     frame::Call<compute::Instances, &compute::Instances::ListInterfaceFloatingIP>},
    {"instance-network-interface-floating-ip",
     frame::Call<compute::Instances, &compute::Instances::GetInterfaceFloatingIP>},
    {"instance-network-interface-floating-ip-add",
     frame::Call<compute::Instances, &compute::Instances::AddInterfaceFloatingIP>},
    {"instance-network-interface-floating-ip-remove",
     frame::Call<compute::Instances, &compute::Instances::RemoveInterfaceFloatingIP>},
    {"instance-volume-attachments",
     frame::Call<compute::Instances, &compute::Instances::ListVolAttachments>},
    {"instance-volume-attachment",
     frame::Call<compute::Instances, &compute::Instances::GetVolAttachment>},
    {"instance-volume-attachment-create",
     frame::Call<compute::Instances, &compute::Instances::CreateVolAttachment>},
    {"instance-volume-attachment-delete",
     frame::Call<compute::Instances, &compute::Instances::DeleteVolAttachment>},
    {"instance-volume-attachment-update",
     frame::Call<compute::Instances, &compute::Instances::VolAttachmentSet>},
    {"images", frame::Call<compute::Images, &compute::Images::List>},
    {"image", frame::Call<compute::Images, &compute::Images::Get>},
    {"keys", frame::Call<compute::Keys, &compute::Keys::List>},
    {"key", frame::Call<compute::Keys, &compute::Keys::Get>},
    {"key-create", frame::Call<compute::Keys, &compute::Keys::Create>},
    {"key-delete", frame::Call<compute::Keys, &compute::Keys::Delete>},
    {"key-update", frame::Call<compute::Keys, &compute::Keys::Set>},
    // Flavors: bound here, not registered.
    {"flavors", frame::Call<compute::Flavors, &compute::Flavors::List>},
    {"flavor-get", frame::Call<compute::Flavors, &compute::Flavors::Get>},
    // Volumes and snapshots.
    {"volumes", frame::Call<storage::Volumes, &storage::Volumes::List>},
    {"volume", frame::Call<storage::Volumes, &storage::Volumes::Get>},
    {"volume-create", frame::Call<storage::Volumes, &storage::Volumes::Create>},
    {"volume-delete", frame::Call<storage::Volumes, &storage::Volumes::Delete>},
    {"volume-update", frame::Call<storage::Volumes, &storage::Volumes::Set>},
    {"snapshots", frame::Call<storage::Volumes, &storage::Volumes::ListSnapshots>},
    {"snapshot", frame::Call<storage::Volumes, &storage::Volumes::GetSnapshot>},
    {"snapshot-create", frame::Call<storage::Volumes, &storage::Volumes::CreateSnapshot>},
    {"snapshot-delete", frame::Call<storage::Volumes, &storage::Volumes::DeleteSnapshot>},
    {"snapshot-update", frame::Call<storage::Volumes, &storage::Volumes::SnapshotSet>},
    {"servers", frame::Call<compute::Servers, &compute::Servers::List>},
    {"server-get", frame::Call<compute::Servers, &compute::Servers::Get>},
    {"server-create", frame::Call<compute::Servers, &compute::Servers::Create>},
    {"server-rm", frame::Call<compute::Servers, &compute::Servers::Delete>},
    {"server-set", frame::Call<compute::Servers, &compute::Servers::Set>},
    {"server-start", frame::Call<compute::Servers, &compute::Servers::Start>},
    {"server-stop", frame::Call<compute::Servers, &compute::Servers::Stop>},
    {"server-reset", frame::Call<compute::Servers, &compute::Servers::Reset>},
    {"server-reboot", frame::Call<compute::Servers, &compute::Servers::Reboot>},
    {"server-actions", frame::Call<compute::Servers, &compute::Servers::ListActions>},
    {"server-action-get", frame::Call<compute::Servers, &compute::Servers::GetAction>},
    {"server-action-cancel", frame::Call<compute::Servers, &compute::Servers::DeleteAction>},
    {"server-pkgs", frame::Call<compute::Servers, &compute::Servers::ListProfiles>},
    {"server-pkg-get", frame::Call<compute::Servers, &compute::Servers::GetProfile>},
    {"server-nics", frame::Call<compute::Servers, &compute::Servers::ListInterfaces>},
    {"server-nic-get", frame::Call<compute::Servers, &compute::Servers::GetInterface>},
    {"server-nic-create", frame::Call<compute::Servers, &compute::Servers::CreateInterface>},
    {"server-nic-rm", frame::Call<compute::Servers, &compute::Servers::DeleteInterface>},
    {"server-nic-set", frame::Call<compute::Servers, &compute::Servers::InterfaceSet>},
    {"server-nic-ips", frame::Call<compute::Servers, &compute::Servers::ListInterfaceFloatingIP>},
    {"server-nic-ip-get", frame::Call<compute::Servers, &compute::Servers::GetInterfaceFloatingIP>},
    {"server-nic-ip-add", frame::Call<compute::Servers, &compute::Servers::AddInterfaceFloatingIP>},
    {"server-nic-ip-rm",
     frame::Call<compute::Servers, &compute::Servers::RemoveInterfaceFloatingIP>},
    {"server-vols", frame::Call<compute::Servers, &compute::Servers::ListVolAttachments>},
    {"server-vol-get", frame::Call<compute::Servers, &compute::Servers::GetVolAttachment>},
    {"server-vol-attach", frame::Call<compute::Servers, &compute::Servers::CreateVolAttachment>},
    {"server-vol-detach", frame::Call<compute::Servers, &compute::Servers::DeleteVolAttachment>},
    {"server-vol-set", frame::Call<compute::Servers, &compute::Servers::VolAttachmentSet>},
};

}  // namespace

// The span views an array with static storage, so callers may keep it for the whole run. Nothing
// is copied.
std::span<const ActionEntry> ActionTable() { return kActions; }

namespace {

// The application command of one catalogue command, bound through `actions`.
platform::cli::Command BindCommand(const metadata::Command& entry,
                                   std::span<const ActionEntry> actions, PluginContext& context,
                                   UI& ui) {
  // Starts empty so that a catalogue command with no matching table name is still built, just
  // without an action.
  HandlerAction action = nullptr;
  // A full linear scan with no early exit, so the last entry with the name wins. Building every
  // command therefore costs about (catalogue size × table size) string comparisons. Names must
  // match exactly, case included.
  for (const auto& a : actions)
    if (a.name == entry.name) action = a.action;
  // Name, usage, description, category and flags all come from the catalogue entry, so help text
  // and flag parsing are defined there. This table only supplies the behaviour.
  platform::cli::Command command{entry.name,     entry.usage, entry.description,
                                 entry.category, entry.flags, nullptr};
  // Only a found action is wrapped. Otherwise the command keeps the null action set just above.
  if (action) {
    // The function pointer is captured by value, but `context` and `ui` are captured by reference.
    // Both must therefore outlive the returned command and any App that holds it.
    command.action = [action, &context, &ui](const platform::cli::Context& c) {
      // The parsed command line is passed through unchanged, and the handler's CommandResult is
      // returned as it stands.
      return action(ui, context, c);
    };
  }
  // Returned by value. The captured references are the only link back to the caller's context and
  // ui.
  return command;
}

}  // namespace

// One command is produced per entry of metadata::Commands(), in that order, each resolved against
// `actions`. Passing a different span, for example a smaller test table, leaves the catalogue's
// help text in place but changes which commands have actions.
std::vector<platform::cli::Command> createActionCommands(std::span<const ActionEntry> actions,
                                                         PluginContext& context, UI& ui) {
  // Filled in catalogue order. No sorting or de-duplication happens here.
  std::vector<platform::cli::Command> out;
  // Every catalogue entry yields a command, whether or not `actions` has a match for it.
  for (const auto& entry : metadata::Commands())
    out.push_back(BindCommand(entry, actions, context, ui));
  return out;
}

// Builds a fresh App on each call. No App state is shared between calls apart from the `context`
// and `ui` its commands refer to.
platform::cli::App GetCliApp(PluginContext& context, UI& ui) {
  platform::cli::App app;
  // The same name is set in both overloads, so usage output reads the same whichever one built the
  // App.
  app.name = "halvex quarn";
  // Binds against the full compiled table. Which commands appear is therefore decided by the
  // catalogue alone.
  app.commands = createActionCommands(ActionTable(), context, ui);
  return app;
}

// Looks up a single catalogue command and, when found, builds a one-command App so that the rest
// of the catalogue is not bound for this run. For example, "vpc-create" gives an App whose only
// command calls Vpcs::Create. An unknown name such as "no-such-command" falls through to the
// complete App.
platform::cli::App GetCliApp(PluginContext& context, UI& ui, std::string_view command) {
  // `entry` is scoped to this `if`, so it is dereferenced only when BuildCommand returned a value.
  if (std::optional<metadata::Command> entry = metadata::BuildCommand(command)) {
    // Gets the same empty start as the full App, with only the name filled in before the single
    // command is added.
    platform::cli::App app;
    app.name = "halvex quarn";
    // Uses the same BindCommand and the same table as the full App, so a command behaves the same
    // in either App.
    app.commands.push_back(BindCommand(*entry, ActionTable(), context, ui));
    // The App holds exactly one command here.
    return app;
  }
  // The fallback gives the whole App, not an empty one, so any command line still meets the
  // complete command set.
  return GetCliApp(context, ui);
}

}  // namespace corvel::plugin::commands
