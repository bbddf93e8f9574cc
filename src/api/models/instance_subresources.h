// What hangs off one machine (an instance or a server): its power actions and
// their page, its volume attachments, the lists of its interfaces and of an
// interface's floating IPs, and the tags of an interface and of an attachment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/models/common.h"
#include "api/models/floating_ip.h"
#include "api/models/security_group.h"

namespace corvel::api::models {

// One power action of a machine (an instance or a server); the tables of its
// statuses and types. Its times are never tested.
template <int kStatus, int kType>
struct MachineAction {
  DateTime CompletedAt;
  DateTime CreatedAt;
  std::string Href;
  std::string ID;
  DateTime StartedAt;
  std::string Status;
  std::string Type;

  static constexpr auto kMembers =
      MemberList{Member("completed_at", &MachineAction::CompletedAt),
                 Member("created_at", &MachineAction::CreatedAt),
                 Member("href", &MachineAction::Href, Pattern{kUrlPattern}),
                 Member("id", &MachineAction::ID),
                 Member("started_at", &MachineAction::StartedAt),
                 Member("status", &MachineAction::Status, OneOf{kStatus}),
                 Member("type", &MachineAction::Type, OneOf{kType})};
};

using InstanceAction = MachineAction<kInstanceActionStatus, kInstanceActionType>;

// One page of the actions of a machine: the list first, then the links.
template <class Action>
struct ActionsPage : PageLinks {
  NamedList<Action> Actions;

  static constexpr auto kMembers = MemberList{Member("actions", &ActionsPage::Actions), kPageFirst,
                                              kPageLimit, kPageNext, kPageTotalCount};
};

using GetInstancesInstanceIDActionsOKBodyFirst = PageFirst;
using GetInstancesInstanceIDActionsOKBodyActions = NamedList<InstanceAction>;
using GetInstancesInstanceIDActionsOKBody = ActionsPage<InstanceAction>;

// One attachment of a block volume to a machine; the table of its statuses.
template <int kStatus>
struct MachineVolumeAttachment {
  DateTime CreatedAt;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  std::optional<ResourceReference> ResourceGroup;
  std::string Status;
  std::vector<std::string> Tags;
  std::optional<ResourceReference> Volume;

  static constexpr auto kMembers =
      MemberList{Member("created_at", &MachineVolumeAttachment::CreatedAt),
                 Member("crn", &MachineVolumeAttachment::Crn),
                 Member("href", &MachineVolumeAttachment::Href, Pattern{kUrlPattern}),
                 Member("id", &MachineVolumeAttachment::ID),
                 Member("name", &MachineVolumeAttachment::Name, Pattern{kNamePattern}),
                 Member("resource_group", &MachineVolumeAttachment::ResourceGroup),
                 Member("status", &MachineVolumeAttachment::Status, OneOf{kStatus}),
                 Member("tags", &MachineVolumeAttachment::Tags),
                 Member("volume", &MachineVolumeAttachment::Volume)};
};

using InstanceVolumeAttachment = MachineVolumeAttachment<kInstanceVolumeAttachmentStatus>;

// The three lists below come whole in one answer, without paging links, and
// their bodies validate nothing.

// All volume attachments of one machine.
template <class Attachment>
struct VolumeAttachmentsBody {
  NamedList<Attachment> VolumeAttachments;

  static constexpr auto kMembers =
      MemberList{Member("volume_attachments", &VolumeAttachmentsBody::VolumeAttachments)};
};

using GetInstancesInstanceIDVolumeAttachmentsOKBodyVolumeAttachments =
    NamedList<InstanceVolumeAttachment>;
using GetInstancesInstanceIDVolumeAttachmentsOKBody =
    VolumeAttachmentsBody<InstanceVolumeAttachment>;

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

}  // namespace corvel::api::models

CORVEL_INSTANCE_SUBRESOURCES_RECORDS(CORVEL_RECORD_EXTERN)
