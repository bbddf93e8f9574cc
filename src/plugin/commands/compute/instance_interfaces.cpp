// The network interfaces of an instance and the floating IPs of such an
// interface, printed by the network family's interface and floating IP
// printers.
#include <charconv>
#include <limits>

#include "clientlib/clients/compute/instance_client.h"
#include "platform/boolparse.h"
#include "plugin/commands/compute/instances.h"
#include "plugin/commands/network/floating_ips.h"
#include "plugin/commands/network/interface_printers.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::FloatingIP;
using models::InstanceNetworkInterface;

namespace {

std::string PortSpeedMessage() { return T("port speed should be a number in Mbps. eg: 100"); }

// A port speed given as a flag text: decimal, hexadecimal after "0x" or octal
// after a leading "0", an optional sign first, within 32 bits. Absent when
// the text is not such a number.
std::optional<int32_t> ReadPortSpeed(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, magnitude, base);
  if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
  const uint64_t limit =
      negative ? uint64_t{1} << 31 : uint64_t{std::numeric_limits<int32_t>::max()};
  if (magnitude > limit) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

}  // namespace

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
                     network::InterfacePrinters(ui, context).PrintInterfaces(nics);
                   });
  });
}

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

CommandResult Instances::CreateInterface(const Context& c) {
  if (c.NArg() != 4) return Fail(T("Missing required parameters, please check help"));
  const std::string& name = c.Args()[0];
  const std::string& id = c.Args()[1];
  const std::string& subnet = c.Args()[2];
  auto speed = platform::ParseInt(c.Args()[3], 32);
  if (!speed) return Fail(PortSpeedMessage());
  const std::string ipv4 = c.String("ipv4");
  const std::string ipv6 = c.String("ipv6");
  const std::vector<std::string> secondary = utils::CommaSeparated(c.String("secondary-addresses"));
  std::vector<std::string> groups;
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
    return ShowOne(c,
                   client.AddInterface(id, name, subnet, static_cast<int32_t>(*speed), ipv4, ipv6,
                                       secondary, groups, group, {}),
                   [this](const InstanceNetworkInterface& n) { printInterface(n); });
  });
}

CommandResult Instances::InterfaceSet(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and interface id are required"));
  const std::string& id = c.Args()[0];
  const std::string& nic = c.Args()[1];
  const std::string name = c.String("name");
  // A speed that does not read as a number fails here rather than being
  // dropped from the request as 0.
  const std::string speed_text = c.String("port-speed");
  int32_t speed = 0;
  if (!speed_text.empty()) {
    auto read = ReadPortSpeed(speed_text);
    if (!read) return Fail(PortSpeedMessage());
    speed = *read;
  }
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
                     network::FloatingIPs(ui, context).PrintList(ips);
                   });
  });
}

CommandResult Instances::GetInterfaceFloatingIP(const Context& c) {
  return interfaceFloatingIP(c,
                             "Getting floatingip {{.FloatingIP}} of instance {{.InstanceID}} under "
                             "account {{.AccountName}} as user {{.Username}}...",
                             &InstanceClient::GetInterfaceFloatingIP);
}

CommandResult Instances::AddInterfaceFloatingIP(const Context& c) {
  return interfaceFloatingIP(c,
                             "Creating floatingip {{.FloatingIP}} for instance {{.InstanceID}} "
                             "under account {{.AccountName}} as user {{.Username}}...",
                             &InstanceClient::AddInterfaceFloatingIP);
}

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

void Instances::printInterface(const InstanceNetworkInterface& nic) {
  network::InterfacePrinters(ui, context).PrintInterface(nic);
}

void Instances::printFloatingIP(const FloatingIP& floating_ip) {
  network::FloatingIPs(ui, context).Print(floating_ip);
}

}  // namespace corvel::plugin::commands::compute
