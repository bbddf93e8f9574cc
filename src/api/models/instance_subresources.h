// What hangs off one instance: its power actions and their page, its volume
// attachments, the lists of its interfaces and of an interface's floating IPs,
// and the tags of an interface and of an attachment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/models/common.h"
#include "api/models/floating_ip.h"
#include "api/models/security_group.h"

namespace corvel::api::models {

// One power action of an instance. Its times are never tested.
struct InstanceAction {
  DateTime CompletedAt;
  DateTime CreatedAt;
  std::string Href;
  std::string ID;
  DateTime StartedAt;
  std::string Status;
  std::string Type;

  static constexpr auto kMembers =
      MemberList{Member("completed_at", &InstanceAction::CompletedAt),
                 Member("created_at", &InstanceAction::CreatedAt),
                 Member("href", &InstanceAction::Href, Pattern{kUrlPattern}),
                 Member("id", &InstanceAction::ID),
                 Member("started_at", &InstanceAction::StartedAt),
                 Member("status", &InstanceAction::Status, OneOf{kInstanceActionStatus}),
                 Member("type", &InstanceAction::Type, OneOf{kInstanceActionType})};
};

using GetInstancesInstanceIDActionsOKBodyFirst = PageFirst;
using GetInstancesInstanceIDActionsOKBodyActions = NamedList<InstanceAction>;

// One page of the actions of an instance.
struct GetInstancesInstanceIDActionsOKBody : PageLinks {
  GetInstancesInstanceIDActionsOKBodyActions Actions;

  static constexpr auto kMembers =
      MemberList{Member("actions", &GetInstancesInstanceIDActionsOKBody::Actions), kPageFirst,
                 kPageLimit, kPageNext, kPageTotalCount};
};

// One attachment of a block volume to an instance.
struct InstanceVolumeAttachment {
  DateTime CreatedAt;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  std::optional<ResourceReference> ResourceGroup;
  std::string Status;
  std::vector<std::string> Tags;
  std::optional<ResourceReference> Volume;

  static constexpr auto kMembers = MemberList{
      Member("created_at", &InstanceVolumeAttachment::CreatedAt),
      Member("crn", &InstanceVolumeAttachment::Crn),
      Member("href", &InstanceVolumeAttachment::Href, Pattern{kUrlPattern}),
      Member("id", &InstanceVolumeAttachment::ID),
      Member("name", &InstanceVolumeAttachment::Name, Pattern{kNamePattern}),
      Member("resource_group", &InstanceVolumeAttachment::ResourceGroup),
      Member("status", &InstanceVolumeAttachment::Status, OneOf{kInstanceVolumeAttachmentStatus}),
      Member("tags", &InstanceVolumeAttachment::Tags),
      Member("volume", &InstanceVolumeAttachment::Volume)};
};

// The three lists below come whole in one answer, without paging links, and
// their bodies validate nothing.

using GetInstancesInstanceIDVolumeAttachmentsOKBodyVolumeAttachments =
    NamedList<InstanceVolumeAttachment>;

// All volume attachments of one instance.
struct GetInstancesInstanceIDVolumeAttachmentsOKBody {
  GetInstancesInstanceIDVolumeAttachmentsOKBodyVolumeAttachments VolumeAttachments;

  static constexpr auto kMembers = MemberList{Member(
      "volume_attachments", &GetInstancesInstanceIDVolumeAttachmentsOKBody::VolumeAttachments)};
};

// All network interfaces of one instance: the same list as the member
// interfaces of a security group.
using GetInstancesInstanceIDNetworkInterfacesOKBodyNetworkInterfaces =
    NamedList<InstanceNetworkInterface>;
using GetInstancesInstanceIDNetworkInterfacesOKBody =
    GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody;

using GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBodyFloatingIps =
    NamedList<FloatingIP>;

// The floating IPs bound to one network interface.
struct GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody {
  GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBodyFloatingIps FloatingIps;

  static constexpr auto kMembers = MemberList{Member(
      "floating_ips",
      &GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody::FloatingIps)};
};

using GetInstancesInstanceIDNetworkInterfacesIDTagsOKBody = TagsBody;
using GetInstancesInstanceIDVolumeAttachmentsIDTagsOKBody = TagsBody;

// The records of this file, compiled once, in instance_subresources.cpp.
// clang-format off
#define CORVEL_INSTANCE_SUBRESOURCES_RECORDS(X)    \
  X(InstanceAction)                                \
  X(GetInstancesInstanceIDActionsOKBody)           \
  X(InstanceVolumeAttachment)                      \
  X(GetInstancesInstanceIDVolumeAttachmentsOKBody) \
  X(GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody)
// clang-format on
CORVEL_INSTANCE_SUBRESOURCES_RECORDS(CORVEL_RECORD_EXTERN)

}  // namespace corvel::api::models
