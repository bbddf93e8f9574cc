// The network interfaces of an instance and the floating IPs of such an
// interface, printed by the network family's interface and floating IP
// printers.
#include "clientlib/clients/compute/instance_client.h"
#include "plugin/commands/compute/instances.h"
#include "plugin/commands/network/floating_ips.h"
#include "plugin/commands/network/interface_printers.h"
#include "plugin/utils/display.h"
#include "plugin/utils/inputs.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::FloatingIP;
using models::InstanceNetworkInterface;

// One operand, the instance id. --resource-group and --tag go to the client as read, so an unset
// flag arrives as an empty string.
CommandResult Instances::ListInterfaces(const Context& c) {
  if (c.NArg() != 1) return Fail(T("instance id is required"));
  const std::string& id = c.Args()[0];
  const std::string group = c.String("resource-group");
  const std::string tag = c.String("tag");
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Listing network interfaces of instance {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"InstanceID", id}})));
    return ShowOne(c, client.ListInterfacesWithFilter(id, group, tag),
                   [this](const models::NamedList<InstanceNetworkInterface>& nics) {
                     // The printer is built anew for each call from this handler's ui and context.
                     network::InterfacePrinters(ui, context).PrintInterfaces(nics);
                   });
  });
}

// The instance id comes first and the interface id second.
CommandResult Instances::GetInterface(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and interface id are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Getting network interface {{.Interfaceid}} of instance {{.InstanceID}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  Names({{"Interfaceid", nic}, {"InstanceID", id}})));
    return ShowOne(c, client.GetInterface(id, nic),
                   [this](const InstanceNetworkInterface& n) { printInterface(n); });
  });
}

// Unlike the other interface commands, the interface name comes first here, then the instance id,
// subnet id and port speed. A speed that does not read fails before any client is made.
CommandResult Instances::CreateInterface(const Context& c) {
  if (c.NArg() != 4) return Fail(T("Missing required parameters, please check help"));
  const std::string& name = c.Args()[0];
  const std::string& id = c.Args()[1];
  const std::string& subnet = c.Args()[2];
  const auto speed = utils::ReadPortSpeed(c.Args()[3]);
  if (!speed) return Fail(utils::PortSpeedMessage());
  const std::string ipv4 = c.String("ipv4");
  const std::string ipv6 = c.String("ipv6");
  const std::vector<std::string> secondary = utils::CommaSeparated(c.String("secondary-addresses"));
  std::vector<std::string> groups;
  // --security-groups may be given more than once, and each value is also split on commas. For
  // example, "a,b" and "c" give a, b and c, in that order.
  for (const auto& value : c.StringSlice("security-groups")) {
    for (auto& part : utils::CommaSeparated(value)) groups.push_back(std::move(part));
  }
  const std::string group = c.String("resource-group");
  return withClient([&](InstanceClient& client) {
    // The line names the targeted resource group, whatever the flag says.
    Progress(c, T("Creating network interface {{.VnicName}} for instance {{.InstanceID}} in "
                  "resource group {{.GroupName}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"VnicName", name},
                         {"InstanceID", id},
                         {"GroupName", context.CurrentResourceGroup().Name}})));
    // --resource-group is passed to the client as read; the trailing {} is an empty value for the
    // last parameter.
    return ShowOne(
        c, client.AddInterface(id, name, subnet, *speed, ipv4, ipv6, secondary, groups, group, {}),
        [this](const InstanceNetworkInterface& n) { printInterface(n); });
  });
}

CommandResult Instances::InterfaceSet(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and interface id are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  const std::string name = c.String("name");
  // A speed that does not read as one fails here rather than being dropped
  // from the request as 0; an empty flag is no flag.
  const auto read = utils::ReadPortSpeedFlag(c.String("port-speed"));
  if (!read) return Fail(utils::PortSpeedMessage());
  const int32_t speed = *read;
  // A speed of 0 counts as no speed given, so at least one of --name and a nonzero --port-speed is
  // needed.
  if (name.empty() && speed == 0) return Fail(T("Please pass atleast one of the flags"));
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Updating network interface {{.VnicName}} of instance {{.InstanceID}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  Names({{"VnicName", nic}, {"InstanceID", id}})));
    return ShowOne(c, client.UpdateInterface(id, nic, name, speed),
                   [this](const InstanceNetworkInterface& n) { printInterface(n); });
  });
}

CommandResult Instances::DeleteInterface(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and interface id are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    return DeleteConfirmed(
        c,
        {T("This will delete network interface {{.Interfaceid}} and cannot be undone. Continue?",
           {{"Interfaceid", nic}}),
         T("Deleting network interface {{.Interfaceid}} from instance {{.InstanceID}} under "
           "account {{.AccountName}} as user {{.Username}}...",
           Names({{"Interfaceid", nic}, {"InstanceID", id}})),
         T("Network interface {{.Interfaceid}} is deleted.", {{"Interfaceid", nic}})},
        [&] { return client.DeleteInterface(id, nic); });
  });
}

// Needs the instance id and the interface id; the progress line names only the instance.
CommandResult Instances::ListInterfaceFloatingIP(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and nic id are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Listing floatingips of instance {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"InstanceID", id}})));
    return ShowOne(c, client.ListInterfaceFloatingIPs(id, nic),
                   [this](const models::NamedList<FloatingIP>& ips) {
                     // Printed by the network family's floating IP list printer, built per call.
                     network::FloatingIPs(ui, context).PrintList(ips);
                   });
  });
}

// The progress text is passed untranslated; interfaceFloatingIP translates it together with the
// values.
CommandResult Instances::GetInterfaceFloatingIP(const Context& c) {
  return interfaceFloatingIP(c,
                             "Getting floatingip {{.FloatingIP}} of instance {{.InstanceID}} under "
                             "account {{.AccountName}} as user {{.Username}}...",
                             &InstanceClient::GetInterfaceFloatingIP);
}

// Same path as GetInterfaceFloatingIP; only the progress text and the client member differ.
CommandResult Instances::AddInterfaceFloatingIP(const Context& c) {
  return interfaceFloatingIP(c,
                             "Creating floatingip {{.FloatingIP}} for instance {{.InstanceID}} "
                             "under account {{.AccountName}} as user {{.Username}}...",
                             &InstanceClient::AddInterfaceFloatingIP);
}

// Checks for three operands (instance id, interface id, address), translates the given progress
// text with those values, and calls the given InstanceClient member through the pointer.
CommandResult Instances::interfaceFloatingIP(const Context& c, std::string_view progress,
                                             InterfaceFloatingIPCall call) {
  if (c.NArg() != 3) return Fail(T("instance id, nic id and address are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  const std::string& address = c.Args()[2];
  return withClient([&](InstanceClient& client) {
    Progress(c, T(progress, Names({{"FloatingIP", address}, {"InstanceID", id}})));
    return ShowOne(c, (client.*call)(id, nic, address),
                   [this](const FloatingIP& f) { printFloatingIP(f); });
  });
}

// Has the same three operands as interfaceFloatingIP but goes through a confirmed delete instead.
CommandResult Instances::RemoveInterfaceFloatingIP(const Context& c) {
  if (c.NArg() != 3) return Fail(T("instance id, nic id and address are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  const std::string& address = c.Args()[2];
  return withClient([&](InstanceClient& client) {
    return DeleteConfirmed(
        c,
        {T("This will delete floatingip {{.Floatingip}} and cannot be undone. Continue?",
           {{"Floatingip", address}}),
         T("Deleting floatingip {{.FloatingipID}} from instance {{.InstanceID}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"FloatingipID", address}, {"InstanceID", id}})),
         T("Floatingip {{.FloatingipID}} is deleted.", {{"FloatingipID", address}})},
        [&] { return client.RemoveInterfaceFloatingIP(id, nic, address); });
  });
}

// Interface detail goes through the network family's printer, so instance and network commands
// show interfaces alike.
void Instances::printInterface(const InstanceNetworkInterface& nic) {
  network::InterfacePrinters(ui, context).PrintInterface(nic);
}

// Used for the single floating IP results of get and add.
void Instances::printFloatingIP(const FloatingIP& floating_ip) {
  network::FloatingIPs(ui, context).Print(floating_ip);
}

}  // namespace corvel::plugin::commands::compute
