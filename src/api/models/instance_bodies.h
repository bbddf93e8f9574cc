// The bodies that change an instance or add to it: the update bodies of an
// instance, an interface and a volume attachment, and the create bodies of a
// power action, an interface and a volume attachment. The interface and
// attachment bodies are also the shapes of the instance create body's parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/compute_common.h"

namespace corvel::api::models {

using PatchInstancesIDParamsBodyProfile = CrnNameReference;

// The changes to an instance: its name and its profile.
struct PatchInstancesIDParamsBody {
  std::string Name;
  std::optional<PatchInstancesIDParamsBodyProfile> Profile;

  static constexpr auto kMembers =
      MemberList{Member("name", &PatchInstancesIDParamsBody::Name, Pattern{kNamePattern}),
                 Member("profile", &PatchInstancesIDParamsBody::Profile)};
};

// The changes to a network interface of an instance.
struct PatchInstancesInstanceIDNetworkInterfacesIDParamsBody {
  std::string Name;
  int64_t PortSpeed = 0;  // Mbps, never tested

  static constexpr auto kMembers = MemberList{
      Member("name", &PatchInstancesInstanceIDNetworkInterfacesIDParamsBody::Name,
             Pattern{kNamePattern}),
      Member("port_speed", &PatchInstancesInstanceIDNetworkInterfacesIDParamsBody::PortSpeed)};
};

using PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody = RenameBody;

// The power action to run on a machine; `kType` is the table of its types.
template <int kType>
struct ActionBody {
  std::string Type;

  static constexpr auto kMembers = MemberList{Member("type", &ActionBody::Type, OneOf{kType})};
};

using PostInstancesInstanceIDActionsParamsBody =
    ActionBody<kPostInstancesInstanceIDActionsParamsBodyType>;

// A network interface to add to an instance. Its security groups are never
// validated through it; the addresses are plain text.
struct NetworkInterfaceBody {
  std::string Name;
  int64_t PortSpeed = 0;  // Mbps, never tested
  std::string PrimaryIPV4Address;
  std::string PrimaryIPV6Address;
  std::optional<IDReference> ResourceGroup;
  std::vector<std::string> SecondaryAddresses;
  NamedList<CrnIDNameReference> SecurityGroups;
  std::optional<CrnIDNameReference> Subnet;
  std::vector<std::string> Tags;

  static constexpr auto kMembers =
      MemberList{Member("name", &NetworkInterfaceBody::Name, Pattern{kNamePattern}),
                 Member("port_speed", &NetworkInterfaceBody::PortSpeed),
                 Member("primary_ipv4_address", &NetworkInterfaceBody::PrimaryIPV4Address),
                 Member("primary_ipv6_address", &NetworkInterfaceBody::PrimaryIPV6Address),
                 Member("resource_group", &NetworkInterfaceBody::ResourceGroup),
                 Member("secondary_addresses", &NetworkInterfaceBody::SecondaryAddresses),
                 Member("security_groups", &NetworkInterfaceBody::SecurityGroups),
                 Member("subnet", &NetworkInterfaceBody::Subnet),
                 Member("tags", &NetworkInterfaceBody::Tags)};
};

// The names of the parts of an interface body named `Body`.
#define CORVEL_INTERFACE_BODY_PART_NAMES(Body)                \
  using Body##ResourceGroup = IDReference;                    \
  using Body##SecurityGroupsItems = CrnIDNameReference;       \
  using Body##SecurityGroups = NamedList<CrnIDNameReference>; \
  using Body##Subnet = CrnIDNameReference;

using PostInstancesInstanceIDNetworkInterfacesParamsBody = NetworkInterfaceBody;
CORVEL_INTERFACE_BODY_PART_NAMES(PostInstancesInstanceIDNetworkInterfacesParamsBody)

// A volume attachment to add to an instance, its volume a `VolumeRecord`.
template <class VolumeRecord>
struct VolumeAttachmentBody {
  std::string Name;
  std::optional<IDReference> ResourceGroup;
  std::vector<std::string> Tags;
  std::optional<VolumeRecord> Volume;

  static constexpr auto kMembers = MemberList{
      Member("name", &VolumeAttachmentBody::Name, Pattern{kNamePattern}),
      Member("resource_group", &VolumeAttachmentBody::ResourceGroup),
      Member("tags", &VolumeAttachmentBody::Tags), Member("volume", &VolumeAttachmentBody::Volume)};
};

using PostInstancesInstanceIDVolumeAttachmentsParamsBodyResourceGroup = IDReference;
using PostInstancesInstanceIDVolumeAttachmentsParamsBodyVolume = CrnIDNameReference;
using PostInstancesInstanceIDVolumeAttachmentsParamsBody =
    VolumeAttachmentBody<PostInstancesInstanceIDVolumeAttachmentsParamsBodyVolume>;

// The records of this file, compiled once, in instance_bodies.cpp.
// clang-format off
#define CORVEL_INSTANCE_BODIES_RECORDS(X)                  \
  X(PatchInstancesIDParamsBody)                            \
  X(PatchInstancesInstanceIDNetworkInterfacesIDParamsBody) \
  X(PostInstancesInstanceIDActionsParamsBody)              \
  X(NetworkInterfaceBody)                                  \
  X(PostInstancesInstanceIDVolumeAttachmentsParamsBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_INSTANCE_BODIES_RECORDS(CORVEL_RECORD_EXTERN)
