// The body that creates an instance: its small parts, the boot volume and
// volume attachments, and the primary and further network interfaces. The
// twin families (boot volume and attachment items, primary interface and
// interface items) share one declaration each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/instance_bodies.h"

namespace corvel::api::models {

// ---- Volumes ---------------------------------------------------------------

// A volume made or named for an attachment of a new instance; the tables of
// its billing terms, IOPS and types.
template <int kBillingTerm, int kIops, int kType>
struct AttachedVolume {
  std::optional<bool> AutoDelete;
  std::optional<std::string> BillingTerm;
  int64_t Capacity = 0;  // GB
  std::string Crn;
  std::optional<CrnReference> EncryptionKey;
  std::string ID;
  int64_t Iops = 0;
  std::string Name;
  std::optional<CrnNameReference> Profile;
  std::optional<IDReference> ResourceGroup;
  std::optional<CrnIDNameReference> SourceSnapshot;
  std::vector<std::string> Tags;
  std::string Type;

  static constexpr auto kMembers =
      MemberList{Member("auto_delete", &AttachedVolume::AutoDelete),
                 Member("billing_term", &AttachedVolume::BillingTerm, OneOf{kBillingTerm}),
                 Member("capacity", &AttachedVolume::Capacity, Minimum{10}, Maximum{64000}),
                 Member("crn", &AttachedVolume::Crn),
                 Member("encryption_key", &AttachedVolume::EncryptionKey),
                 Member("id", &AttachedVolume::ID),
                 Member("iops", &AttachedVolume::Iops, OneOf{kIops}),
                 Member("name", &AttachedVolume::Name, Pattern{kNamePattern}),
                 Member("profile", &AttachedVolume::Profile),
                 Member("resource_group", &AttachedVolume::ResourceGroup),
                 Member("source_snapshot", &AttachedVolume::SourceSnapshot),
                 Member("tags", &AttachedVolume::Tags),
                 Member("type", &AttachedVolume::Type, OneOf{kType})};
};

using PostInstancesParamsBodyBootVolumeAttachmentVolume =
    AttachedVolume<kPostInstancesParamsBodyBootVolumeAttachmentVolumeBillingTerm,
                   kPostInstancesParamsBodyBootVolumeAttachmentVolumeIops,
                   kPostInstancesParamsBodyBootVolumeAttachmentVolumeType>;
using PostInstancesParamsBodyBootVolumeAttachmentVolumeEncryptionKey = CrnReference;
using PostInstancesParamsBodyBootVolumeAttachmentVolumeProfile = CrnNameReference;
using PostInstancesParamsBodyBootVolumeAttachmentVolumeResourceGroup = IDReference;
using PostInstancesParamsBodyBootVolumeAttachmentVolumeSourceSnapshot = CrnIDNameReference;
using PostInstancesParamsBodyBootVolumeAttachmentResourceGroup = IDReference;
using PostInstancesParamsBodyBootVolumeAttachment =
    VolumeAttachmentBody<PostInstancesParamsBodyBootVolumeAttachmentVolume>;

using PostInstancesParamsBodyVolumeAttachmentsItemsVolume =
    AttachedVolume<kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeBillingTerm,
                   kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeIops,
                   kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeType>;
using PostInstancesParamsBodyVolumeAttachmentsItemsVolumeEncryptionKey = CrnReference;
using PostInstancesParamsBodyVolumeAttachmentsItemsVolumeProfile = CrnNameReference;
using PostInstancesParamsBodyVolumeAttachmentsItemsVolumeResourceGroup = IDReference;
using PostInstancesParamsBodyVolumeAttachmentsItemsVolumeSourceSnapshot = CrnIDNameReference;
using PostInstancesParamsBodyVolumeAttachmentsItemsResourceGroup = IDReference;
using PostInstancesParamsBodyVolumeAttachmentsItems =
    VolumeAttachmentBody<PostInstancesParamsBodyVolumeAttachmentsItemsVolume>;
using PostInstancesParamsBodyVolumeAttachments =
    NamedList<PostInstancesParamsBodyVolumeAttachmentsItems>;

// ---- Network interfaces ----------------------------------------------------

// A floating IP of the primary interface: an existing one, or a new one.
struct PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems {
  std::string Address;
  std::string Crn;
  std::string Name;
  std::optional<IDReference> ResourceGroup;
  std::vector<std::string> Tags;

  static constexpr auto kMembers = MemberList{
      Member("address", &PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems::Address),
      Member("crn", &PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems::Crn),
      Member("name", &PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems::Name,
             Pattern{kNamePattern}),
      Member("resource_group",
             &PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems::ResourceGroup),
      Member("tags", &PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems::Tags)};
};

using PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItemsResourceGroup = IDReference;
using PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIps =
    NamedList<PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems>;

// The first interface of a new instance: an interface with its floating IPs,
// which it never validates.
struct PostInstancesParamsBodyPrimaryNetworkInterface : NetworkInterfaceBody {
  PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIps FloatingIps;

  static constexpr auto kMembers =
      Join(MemberList{Member("floating_ips",
                             &PostInstancesParamsBodyPrimaryNetworkInterface::FloatingIps)},
           NetworkInterfaceBody::kMembers);
};

using PostInstancesParamsBodyPrimaryNetworkInterfaceResourceGroup = IDReference;
using PostInstancesParamsBodyPrimaryNetworkInterfaceSecurityGroupsItems = CrnIDNameReference;
using PostInstancesParamsBodyPrimaryNetworkInterfaceSecurityGroups =
    NamedList<PostInstancesParamsBodyPrimaryNetworkInterfaceSecurityGroupsItems>;
using PostInstancesParamsBodyPrimaryNetworkInterfaceSubnet = CrnIDNameReference;

using PostInstancesParamsBodyNetworkInterfacesItems = NetworkInterfaceBody;
using PostInstancesParamsBodyNetworkInterfacesItemsResourceGroup = IDReference;
using PostInstancesParamsBodyNetworkInterfacesItemsSecurityGroupsItems = CrnIDNameReference;
using PostInstancesParamsBodyNetworkInterfacesItemsSecurityGroups =
    NamedList<PostInstancesParamsBodyNetworkInterfacesItemsSecurityGroupsItems>;
using PostInstancesParamsBodyNetworkInterfacesItemsSubnet = CrnIDNameReference;
using PostInstancesParamsBodyNetworkInterfaces =
    NamedList<PostInstancesParamsBodyNetworkInterfacesItems>;

// ---- The body --------------------------------------------------------------

using PostInstancesParamsBodyFlavor = CrnNameReference;
using PostInstancesParamsBodyProfile = CrnNameReference;
using PostInstancesParamsBodyImage = CrnIDNameReference;
using PostInstancesParamsBodyVpc = CrnIDNameReference;
using PostInstancesParamsBodyKeysItems = KeyReference;
using PostInstancesParamsBodyKeys = NamedList<PostInstancesParamsBodyKeysItems>;
using PostInstancesParamsBodyResourceGroup = IDReference;

// The body that creates an instance. Its three lists are never validated
// through it.
struct PostInstancesParamsBody {
  std::optional<PostInstancesParamsBodyBootVolumeAttachment> BootVolumeAttachment;
  std::optional<PostInstancesParamsBodyFlavor> Flavor;
  models::Generation Generation;
  std::optional<PostInstancesParamsBodyImage> Image;
  PostInstancesParamsBodyKeys Keys;
  std::string Name;
  PostInstancesParamsBodyNetworkInterfaces NetworkInterfaces;
  std::optional<PostInstancesParamsBodyPrimaryNetworkInterface> PrimaryNetworkInterface;
  std::optional<PostInstancesParamsBodyProfile> Profile;
  std::optional<PostInstancesParamsBodyResourceGroup> ResourceGroup;
  std::vector<std::string> Tags;
  std::optional<std::string> Type;
  std::string UserData;
  PostInstancesParamsBodyVolumeAttachments VolumeAttachments;
  std::optional<PostInstancesParamsBodyVpc> Vpc;
  std::optional<NameReference> Zone;

  static constexpr auto kMembers = MemberList{
      Member("boot_volume_attachment", &PostInstancesParamsBody::BootVolumeAttachment),
      Member("flavor", &PostInstancesParamsBody::Flavor),
      Member("generation", &PostInstancesParamsBody::Generation),
      Member("image", &PostInstancesParamsBody::Image),
      Member("keys", &PostInstancesParamsBody::Keys),
      Member("name", &PostInstancesParamsBody::Name, Pattern{kNamePattern}),
      Member("network_interfaces", &PostInstancesParamsBody::NetworkInterfaces),
      Member("primary_network_interface", &PostInstancesParamsBody::PrimaryNetworkInterface),
      Member("profile", &PostInstancesParamsBody::Profile),
      Member("resource_group", &PostInstancesParamsBody::ResourceGroup),
      Member("tags", &PostInstancesParamsBody::Tags),
      Member("type", &PostInstancesParamsBody::Type, OneOf{kPostInstancesParamsBodyType}),
      Member("user_data", &PostInstancesParamsBody::UserData),
      Member("volume_attachments", &PostInstancesParamsBody::VolumeAttachments),
      Member("vpc", &PostInstancesParamsBody::Vpc),
      Member("zone", &PostInstancesParamsBody::Zone)};
};

// The records of this file, compiled once, in instance_create.cpp.
// clang-format off
#define CORVEL_INSTANCE_CREATE_RECORDS(X)                           \
  X(PostInstancesParamsBodyBootVolumeAttachmentVolume)              \
  X(PostInstancesParamsBodyBootVolumeAttachment)                    \
  X(PostInstancesParamsBodyVolumeAttachmentsItemsVolume)            \
  X(PostInstancesParamsBodyVolumeAttachmentsItems)                  \
  X(PostInstancesParamsBodyPrimaryNetworkInterfaceFloatingIpsItems) \
  X(PostInstancesParamsBodyPrimaryNetworkInterface)                 \
  X(PostInstancesParamsBody)
// clang-format on
CORVEL_INSTANCE_CREATE_RECORDS(CORVEL_RECORD_EXTERN)

}  // namespace corvel::api::models
