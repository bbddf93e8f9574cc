// The server commands on network interfaces, their floating IPs and volume
// attachments, and their views.
#include "clientlib/clients/compute/server_client.h"
#include "plugin/commands/compute/machine_views.h"
#include "plugin/commands/compute/servers.h"
#include "plugin/commands/network/floating_ips.h"
#include "plugin/commands/network/interface_printers.h"
#include "plugin/utils/inputs.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::FloatingIP;
using models::ServerNetworkInterface;
using models::ServerVolumeAttachment;

namespace {

// The labels of the server interface views: the compute header table's, and
// "FloatIPs" untranslated.
struct ServerInterfaceLabels {
  // The labels are built once, on the first call, from the compute header table. Every later call
  // returns that same object.
  static const network::InterfaceLabels& Get() {
    static const network::InterfaceLabels labels = [] {
      const ComputeHeaders& h = Headers();
      // The braces fill InterfaceLabels in the order of its members, so this list must follow that
      // order; a swap here moves a label onto another column.
      return network::InterfaceLabels{
          h.ID,     h.Name,          h.Type,      h.Subnet,    h.PrimaryAddress,
          h.Speed,  h.SecAddr,       h.SecGrps,   "FloatIPs",  h.Created,
          h.Status, h.ResourceGroup, h.PrimaryV4, h.PrimaryV6, h.Tags};
    }();
    return labels;
  }
};
using InterfaceViews = network::InterfaceViews<ServerInterfaceLabels, ServerNetworkInterface>;

// kAttachmentRows picks entries of this array by index, so inserting or moving a column here
// changes the detail view too.
constexpr Column<ServerVolumeAttachment> kAttachmentColumns[] = {
    {&ComputeHeaders::ID, [](const ServerVolumeAttachment& a) { return a.ID; }},
    {&ComputeHeaders::Name, [](const ServerVolumeAttachment& a) { return a.Name; }},
    {&ComputeHeaders::Volume, [](const ServerVolumeAttachment& a) { return ShortID(a.Volume); }},
    {&ComputeHeaders::Created,
     [](const ServerVolumeAttachment& a) { return CreatedText(a.CreatedAt); }},
    {&ComputeHeaders::Status, [](const ServerVolumeAttachment& a) { return a.Status; }},
    {&ComputeHeaders::ResourceGroup,
     [](const ServerVolumeAttachment& a) { return ShortID(a.ResourceGroup); }},
    {&ComputeHeaders::Tags,
     [](const ServerVolumeAttachment& a) { return utils::HumanizeTags(a.Tags); }},
};

// The rows print in this order: ID, Name, Volume, Status, Created, ResourceGroup, Tags. Volume and
// ResourceGroup are replaced by LongID versions, and the rest reuse the list columns at indexes 0,
// 1, 4, 3 and 6.
constexpr Column<ServerVolumeAttachment> kAttachmentRows[] = {
    kAttachmentColumns[0],
    kAttachmentColumns[1],
    {&ComputeHeaders::Volume, [](const ServerVolumeAttachment& a) { return LongID(a.Volume); }},
    kAttachmentColumns[4],
    kAttachmentColumns[3],
    {&ComputeHeaders::ResourceGroup,
     [](const ServerVolumeAttachment& a) { return LongID(a.ResourceGroup); }},
    kAttachmentColumns[6],
};

// These are the argument-count messages shared by several commands. T runs at each call, so the
// text is translated when the failure happens.
std::string ServerIDMessage() { return T("server id is required"); }
std::string InterfaceIDMessage() { return T("server id and interface id are required"); }
std::string AddressMessage() { return T("server id, nic id and address are required"); }
std::string AttachmentIDMessage() { return T("server id and attachment id are required"); }

}  // namespace

// A fresh InterfaceViews over ui and context is built for each call and dropped after it.
void Servers::PrintInterfaces(const models::NamedList<ServerNetworkInterface>& nics) {
  InterfaceViews(ui, context).PrintInterfaces(nics);
}

void Servers::PrintInterface(const ServerNetworkInterface& nic) {
  InterfaceViews(ui, context).PrintInterface(nic);
}

// This uses kAttachmentRows, the whole-id detail rows, unlike the list's short ids.
void Servers::printVolAttachment(const ServerVolumeAttachment& attachment) {
  PrintDetail<ServerVolumeAttachment>(attachment, kAttachmentRows);
}

// The argument count and the group and tag flags are read before withClient, so a wrong count
// fails without a session. The filter is passed as id, group, tag.
CommandResult Servers::ListInterfaces(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  const std::string group = c.String("resource-group");
  const std::string tag = c.String("tag");
  return withClient([&](ServerClient& client) {
    Progress(c, T("Listing network interfaces in server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"ServerID", id}})));
    return ShowList<ServerNetworkInterface>(
        c, client.ListInterfacesWithFilter(id, group, tag),
        [this](const models::NamedList<ServerNetworkInterface>& nics) { PrintInterfaces(nics); });
  });
}

// Two arguments are needed, server id then interface id. The "Interfaceid" key must match the
// spelling of its placeholder in the template.
CommandResult Servers::GetInterface(const Context& c) {
  if (c.NArg() != 2) return Fail(InterfaceIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting network interface {{.Interfaceid}} of server {{.ServerID}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  Names({{"Interfaceid", nic_id}, {"ServerID", server_id}})));
    // Both ids go to GetInterface in the order the arguments gave them.
    return ShowOne(c, client.GetInterface(server_id, nic_id),
                   [this](const ServerNetworkInterface& n) { PrintInterface(n); });
  });
}

CommandResult Servers::CreateInterface(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  const std::string subnet = c.String("subnet");
  // The port-speed flag is read as text and parsed here, before any session. A value
  // ReadPortSpeedFlag rejects fails with PortSpeedMessage.
  const auto port_speed = utils::ReadPortSpeedFlag(c.String("port-speed"));
  if (!port_speed) return Fail(utils::PortSpeedMessage());
  const std::string ipv4 = c.String("ipv4");
  const std::string ipv6 = c.String("ipv6");
  const auto secondary = c.StringSlice("secondary-addresses");
  const auto groups = c.StringSlice("security-groups");
  const std::string group = c.String("resource-group");
  return withClient([&](ServerClient& client) {
    // The progress line falls back to the current resource group's name when --resource-group is
    // empty, but AddInterface still receives group as given, empty or not.
    const std::string group_name = group.empty() ? context.CurrentResourceGroup().Name : group;
    Progress(c, T("Creating network interface {{.VnicName}} for server {{.ServerID}} in resource "
                  "group {{.GroupName}} under account {{.AccountName}} as user {{.Username}}...",
                  Names({{"VnicName", name}, {"ServerID", id}, {"GroupName", group_name}})));
    return ShowOne(c,
                   client.AddInterface(id, name, subnet, *port_speed, ipv4, ipv6, secondary, groups,
                                       group, {}),
                   [this](const ServerNetworkInterface& n) { PrintInterface(n); });
  });
}

CommandResult Servers::DeleteInterface(const Context& c) {
  if (c.NArg() != 2) return Fail(InterfaceIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  // The session is made before DeleteConfirmed shows its prompt.
  return withClient([&](ServerClient& client) {
    return DeleteConfirmed(
        c,
        {T("This will delete network interface {{.Interfaceid}} and cannot be undone. Continue?",
           {{"Interfaceid", nic_id}}),
         T("Deleting network interface {{.Interfaceid}} from server {{.ServerID}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"Interfaceid", nic_id}, {"ServerID", server_id}})),
         T("Network interface {{.Interfaceid}} is deleted.", {{"Interfaceid", nic_id}})},
        [&] { return client.DeleteInterface(server_id, nic_id); });
  });
}

// Two arguments are needed, server id then interface id, and they are checked before the port
// speed is parsed.
CommandResult Servers::InterfaceSet(const Context& c) {
  if (c.NArg() != 2) return Fail(InterfaceIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  const std::string name = c.String("name");
  const auto port_speed = utils::ReadPortSpeedFlag(c.String("port-speed"));
  if (!port_speed) return Fail(utils::PortSpeedMessage());
  // At least one change is needed. An empty name together with a port speed of 0 fails, so
  // --port-speed 0 with no --name is rejected as if neither flag were given.
  if (name.empty() && *port_speed == 0) return Fail(T("Please pass atleast one of the flags"));
  return withClient([&](ServerClient& client) {
    // VnicName is filled with the interface id, which is always given, while the name may be
    // empty.
    Progress(c, T("Updating network interface {{.VnicName}} of server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"VnicName", nic_id}, {"ServerID", server_id}})));
    return ShowOne(c, client.UpdateInterface(server_id, nic_id, name, *port_speed),
                   [this](const ServerNetworkInterface& n) { PrintInterface(n); });
  });
}

// Two arguments are needed, server and interface. The progress line names only the server, while
// the request uses both.
CommandResult Servers::ListInterfaceFloatingIP(const Context& c) {
  if (c.NArg() != 2) return Fail(T("server id and nic id are required"));
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting floatingips of server {{.ServerID}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"ServerID", server_id}})));
    return ShowList<FloatingIP>(c, client.ListInterfaceFloatingIPs(server_id, nic_id),
                                [this](const models::NamedList<FloatingIP>& ips) {
                                  // The list is printed by the network floating IP view, built
                                  // from this handler's ui and context for this call.
                                  network::FloatingIPs(ui, context).PrintList(ips);
                                });
  });
}

CommandResult Servers::GetInterfaceFloatingIP(const Context& c) {
  // Three arguments are needed: server id, interface id and the floating IP address, which also
  // names the IP in the progress line.
  if (c.NArg() != 3) return Fail(AddressMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  const std::string& address = c.Args()[2];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting floatingip {{.FloatingIP}} of server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"FloatingIP", address}, {"ServerID", server_id}})));
    // The result is printed by the single-IP view of network::FloatingIPs, built for this call
    // from ui and context.
    return ShowOne(c, client.GetInterfaceFloatingIP(server_id, nic_id, address),
                   [this](const FloatingIP& ip) { network::FloatingIPs(ui, context).Print(ip); });
  });
}

CommandResult Servers::AddInterfaceFloatingIP(const Context& c) {
  if (c.NArg() != 3) return Fail(AddressMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  const std::string& address = c.Args()[2];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Adding floatingip {{.FloatingIP}} for server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"FloatingIP", address}, {"ServerID", server_id}})));
    // The added IP is shown with the same network detail view as in GetInterfaceFloatingIP.
    return ShowOne(c, client.AddInterfaceFloatingIP(server_id, nic_id, address),
                   [this](const FloatingIP& ip) { network::FloatingIPs(ui, context).Print(ip); });
  });
}

CommandResult Servers::RemoveInterfaceFloatingIP(const Context& c) {
  if (c.NArg() != 3) return Fail(AddressMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  const std::string& address = c.Args()[2];
  return withClient([&](ServerClient& client) {
    // The prompt fills "Floatingip" and the other two lines fill "FloatingipID", each the key its
    // own template names. All three take the address.
    return DeleteConfirmed(
        c,
        {T("This will delete floatingip {{.Floatingip}} and cannot be undone. Continue?",
           {{"Floatingip", address}}),
         T("Deleting floatingip {{.FloatingipID}} from server {{.ServerID}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"FloatingipID", address}, {"ServerID", server_id}})),
         T("Floatingip {{.FloatingipID}} is deleted.", {{"FloatingipID", address}})},
        [&] { return client.RemoveInterfaceFloatingIP(server_id, nic_id, address); });
  });
}

// Only a server id argument is taken; --resource-group and --tag go to
// ListVolAttachmentsWithFilter after it.
CommandResult Servers::ListVolAttachments(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  const std::string group = c.String("resource-group");
  const std::string tag = c.String("tag");
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting Vdisks of server {{.ServerID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"ServerID", id}})));
    // Unlike the interface list, attachments go through ListAnswer with the short-id columns, not
    // a printer callback.
    return ListAnswer<ServerVolumeAttachment>(
        c, client.ListVolAttachmentsWithFilter(id, group, tag), kAttachmentColumns);
  });
}

CommandResult Servers::GetVolAttachment(const Context& c) {
  if (c.NArg() != 2) return Fail(AttachmentIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& attachment_id = c.Args()[1];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting Vdisk {{.VdiskID}} of server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"VdiskID", attachment_id}, {"ServerID", server_id}})));
    // The single attachment is shown with the whole-id detail rows through printVolAttachment.
    return ShowOne(c, client.GetVolAttachment(server_id, attachment_id),
                   [this](const ServerVolumeAttachment& a) { printVolAttachment(a); });
  });
}

CommandResult Servers::CreateVolAttachment(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  // "name" names the attachment and "volumes" the volume, as their own
  // descriptions say.
  const std::string name = c.String("name");
  // Both values go to AttachVolume as read, with no emptiness check here. The order there is
  // server id, volume, attachment name, group.
  const std::string volume = c.String("volumes");
  const std::string group = c.String("resource-group");
  return withClient([&](ServerClient& client) {
    Progress(c, T("Attaching volume {{.Name}} to server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"Name", name}, {"ServerID", id}})));
    return ShowOne(c, client.AttachVolume(id, volume, name, group, {}),
                   [this](const ServerVolumeAttachment& a) { printVolAttachment(a); });
  });
}

CommandResult Servers::DeleteVolAttachment(const Context& c) {
  if (c.NArg() != 2) return Fail(AttachmentIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& attachment_id = c.Args()[1];
  return withClient([&](ServerClient& client) {
    // The three messages come in order: prompt, progress and done, each filled with the attachment
    // id. Only the progress line's values come through Names.
    return DeleteConfirmed(c,
                           {T("This will delete Vdisk {{.VdiskID}} and cannot be undone. Continue?",
                              {{"VdiskID", attachment_id}}),
                            T("Deleting Vdisk {{.VdiskID}} from server {{.ServerID}} under account "
                              "{{.AccountName}} as user {{.Username}}...",
                              Names({{"VdiskID", attachment_id}, {"ServerID", server_id}})),
                            T("vdisk {{.VdiskID}} is deleted.", {{"VdiskID", attachment_id}})},
                           [&] { return client.DeleteVolAttachment(server_id, attachment_id); });
  });
}

CommandResult Servers::VolAttachmentSet(const Context& c) {
  if (c.NArg() != 2) return Fail(AttachmentIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& attachment_id = c.Args()[1];
  // The name is the only change and is passed to UpdateVolAttachment as read, empty or not.
  const std::string name = c.String("name");
  return withClient([&](ServerClient& client) {
    Progress(c, T("Updating attached volume {{.VdiskID}} of server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"VdiskID", attachment_id}, {"ServerID", server_id}})));
    return ShowOne(c, client.UpdateVolAttachment(server_id, attachment_id, name),
                   [this](const ServerVolumeAttachment& a) { printVolAttachment(a); });
  });
}

}  // namespace corvel::plugin::commands::compute
