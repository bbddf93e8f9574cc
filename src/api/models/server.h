// Server records of the older server API, twins of the instance records: the
// server with its parts, its actions, network interfaces, profiles and volume
// attachments, the pages and lists that hold them, their tags, and the bodies
// that change them.
#pragma once

#include <optional>
#include <string>

#include "api/models/instance.h"
#include "api/models/instance_bodies.h"
#include "api/models/instance_network_interface.h"
#include "api/models/instance_profile.h"
#include "api/models/instance_subresources.h"

namespace corvel::api::models {

using ServerCPU = ProcessorPart<kServerCPUArchitecture>;
using ServerGpu = AcceleratorPart<kServerGpuManufacturer, kServerGpuModel>;
using ServerZone = ZonePart;
using ServerNetworkInterfaces = NamedList<NetworkInterfaceReference>;
using ServerVolumeAttachments = NamedList<VolumeAttachmentReference>;

// The flavor of a server. Its name alone may hold a point, and it is absent
// or present: a present empty name fails.
struct ServerFlavor {
  std::string Crn;
  std::string Href;
  std::optional<std::string> Name;

  static constexpr auto kMembers = MemberList{
      Member("crn", &ServerFlavor::Crn), Member("href", &ServerFlavor::Href, Pattern{kUrlPattern}),
      Member("name", &ServerFlavor::Name, Pattern{kFlavorNamePattern})};
};

// One server.
using Server = Machine<ServerCPU, ServerGpu, ServerFlavor, kServerStatus, kServerType>;

// One power action of a server.
using ServerAction = MachineAction<kServerActionStatus, kServerActionType>;

// One network interface of a server.
using ServerNetworkInterface =
    NetworkInterfaceRecord<kServerNetworkInterfaceStatus, kServerNetworkInterfaceType>;
using ServerNetworkInterfaceFloatingIps = NamedList<ResourceReference>;
using ServerNetworkInterfaceSecurityGroups = NamedList<ResourceReference>;

// A server profile: the instance profile's shape, without tables.
using ServerProfile = InstanceProfile;

// One attachment of a block volume to a server.
using ServerVolumeAttachment = MachineVolumeAttachment<kServerVolumeAttachmentStatus>;

// ---- Pages and lists -------------------------------------------------------

using GetServersOKBodyFirst = PageFirst;
using GetServersOKBodyServers = NamedList<Server>;

// One page of the server list.
struct GetServersOKBody : PageLinks {
  GetServersOKBodyServers Servers;

  static constexpr auto kMembers =
      MemberList{kPageFirst, kPageLimit, kPageNext, Member("servers", &GetServersOKBody::Servers),
                 kPageTotalCount};
};

using GetServerProfilesOKBodyFirst = GetInstanceProfilesOKBodyFirst;
using GetServerProfilesOKBodyProfiles = NamedList<ServerProfile>;
using GetServerProfilesOKBody = GetInstanceProfilesOKBody;

using GetServersServerIDActionsOKBodyFirst = PageFirst;
using GetServersServerIDActionsOKBodyActions = NamedList<ServerAction>;
using GetServersServerIDActionsOKBody = ActionsPage<ServerAction>;

using GetServersServerIDNetworkInterfacesOKBodyNetworkInterfaces =
    NamedList<ServerNetworkInterface>;
using GetServersServerIDNetworkInterfacesOKBody = NetworkInterfacesBody<ServerNetworkInterface>;

using GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBodyFloatingIps =
    NamedList<FloatingIP>;
using GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody =
    GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody;

using GetServersServerIDVolumeAttachmentsOKBodyVolumeAttachments =
    NamedList<ServerVolumeAttachment>;
using GetServersServerIDVolumeAttachmentsOKBody = VolumeAttachmentsBody<ServerVolumeAttachment>;

// ---- Tags and updates ------------------------------------------------------

using GetServersIDTagsOKBody = TagsBody;
using GetServersServerIDNetworkInterfacesIDTagsOKBody = TagsBody;
using GetServersServerIDVolumeAttachmentsIDTagsOKBody = TagsBody;

using PatchServersIDParamsBodyProfile = CrnNameReference;
using PatchServersIDParamsBody = PatchInstancesIDParamsBody;
using PatchServersServerIDNetworkInterfacesIDParamsBody =
    PatchInstancesInstanceIDNetworkInterfacesIDParamsBody;
using PatchServersServerIDVolumeAttachmentsIDParamsBody = RenameBody;

// The records of this file, compiled once, in server.cpp.
// clang-format off
#define CORVEL_SERVER_RECORDS(X)                         \
  X(ServerCPU)                                           \
  X(ServerGpu)                                           \
  X(ServerFlavor)                                        \
  X(Server)                                              \
  X(ServerAction)                                        \
  X(ServerNetworkInterface)                              \
  X(ServerVolumeAttachment)                              \
  X(GetServersOKBody)                                    \
  X(GetServersServerIDActionsOKBody)                     \
  X(GetServersServerIDNetworkInterfacesOKBody)           \
  X(GetServersServerIDVolumeAttachmentsOKBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_SERVER_RECORDS(CORVEL_RECORD_EXTERN)
