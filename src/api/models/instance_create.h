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

// Names the volume attachment body `Body` whose volume is `Body`Volume (an
// AttachedVolume), and the parts of both.
#define CORVEL_ATTACHED_VOLUME_NAMES(Body)               \
  using Body##VolumeEncryptionKey = CrnReference;        \
  using Body##VolumeProfile = CrnNameReference;          \
  using Body##VolumeResourceGroup = IDReference;         \
  using Body##VolumeSourceSnapshot = CrnIDNameReference; \
  using Body##ResourceGroup = IDReference;               \
  using Body = VolumeAttachmentBody<Body##Volume>;

using PostInstancesParamsBodyBootVolumeAttachmentVolume =
    AttachedVolume<kPostInstancesParamsBodyBootVolumeAttachmentVolumeBillingTerm,
                   kPostInstancesParamsBodyBootVolumeAttachmentVolumeIops,
                   kPostInstancesParamsBodyBootVolumeAttachmentVolumeType>;
CORVEL_ATTACHED_VOLUME_NAMES(PostInstancesParamsBodyBootVolumeAttachment)

using PostInstancesParamsBodyVolumeAttachmentsItemsVolume =
    AttachedVolume<kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeBillingTerm,
                   kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeIops,
                   kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeType>;
CORVEL_ATTACHED_VOLUME_NAMES(PostInstancesParamsBodyVolumeAttachmentsItems)
using PostInstancesParamsBodyVolumeAttachments =
    NamedList<PostInstancesParamsBodyVolumeAttachmentsItems>;

// ---- Network interfaces ----------------------------------------------------

// A floating IP of the primary interface of a new machine: an existing one,
// or a new one.
struct FloatingIPBody {
  std::string Address;
  std::string Crn;
  std::string Name;
  std::optional<IDReference> ResourceGroup;
  std::vector<std::string> Tags;

  static constexpr auto kMembers =
      MemberList{Member("address", &FloatingIPBody::Address), Member("crn", &FloatingIPBody::Crn),
                 Member("name", &FloatingIPBody::Name, Pattern{kNamePattern}),
                 Member("resource_group", &FloatingIPBody::ResourceGroup),
                 Member("tags", &FloatingIPBody::Tags)};
};

// The first interface of a new machine: an interface with its floating IPs,
// which it never validates.
struct PrimaryNetworkInterfaceBody : NetworkInterfaceBody {
  NamedList<FloatingIPBody> FloatingIps;

  static constexpr auto kMembers =
      Join(MemberList{Member("floating_ips", &PrimaryNetworkInterfaceBody::FloatingIps)},
           NetworkInterfaceBody::kMembers);
};

// ---- The body --------------------------------------------------------------

// Names the parts of the create body `Body` that the twins share: its
// interfaces, references and lists (not its flavor and volumes).
#define CORVEL_MACHINE_CREATE_PART_NAMES(Body)                                    \
  using Body##PrimaryNetworkInterface = PrimaryNetworkInterfaceBody;              \
  using Body##PrimaryNetworkInterfaceFloatingIpsItems = FloatingIPBody;           \
  using Body##PrimaryNetworkInterfaceFloatingIpsItemsResourceGroup = IDReference; \
  using Body##PrimaryNetworkInterfaceFloatingIps = NamedList<FloatingIPBody>;     \
  CORVEL_INTERFACE_BODY_PART_NAMES(Body##PrimaryNetworkInterface)                 \
  using Body##NetworkInterfacesItems = NetworkInterfaceBody;                      \
  CORVEL_INTERFACE_BODY_PART_NAMES(Body##NetworkInterfacesItems)                  \
  using Body##NetworkInterfaces = NamedList<NetworkInterfaceBody>;                \
  using Body##Profile = CrnNameReference;                                         \
  using Body##Image = CrnIDNameReference;                                         \
  using Body##Vpc = CrnIDNameReference;                                           \
  using Body##KeysItems = KeyReference;                                           \
  using Body##Keys = NamedList<KeyReference>;                                     \
  using Body##ResourceGroup = IDReference;

CORVEL_MACHINE_CREATE_PART_NAMES(PostInstancesParamsBody)
using PostInstancesParamsBodyFlavor = CrnNameReference;

// The body that creates a machine (an instance or a server): the twins differ
// in their flavor, the volumes of their attachments and the table of their
// types. Its three lists are never validated through it.
template <class FlavorRecord, class BootVolume, class ItemVolume, int kType>
struct MachineCreateBody {
  std::optional<VolumeAttachmentBody<BootVolume>> BootVolumeAttachment;
  std::optional<FlavorRecord> Flavor;
  models::Generation Generation;
  std::optional<CrnIDNameReference> Image;
  NamedList<KeyReference> Keys;
  std::string Name;
  NamedList<NetworkInterfaceBody> NetworkInterfaces;
  std::optional<PrimaryNetworkInterfaceBody> PrimaryNetworkInterface;
  std::optional<CrnNameReference> Profile;
  std::optional<IDReference> ResourceGroup;
  std::vector<std::string> Tags;
  std::optional<std::string> Type;
  std::string UserData;
  NamedList<VolumeAttachmentBody<ItemVolume>> VolumeAttachments;
  std::optional<CrnIDNameReference> Vpc;
  std::optional<NameReference> Zone;

  static constexpr auto kMembers =
      MemberList{Member("boot_volume_attachment", &MachineCreateBody::BootVolumeAttachment),
                 Member("flavor", &MachineCreateBody::Flavor),
                 Member("generation", &MachineCreateBody::Generation),
                 Member("image", &MachineCreateBody::Image),
                 Member("keys", &MachineCreateBody::Keys),
                 Member("name", &MachineCreateBody::Name, Pattern{kNamePattern}),
                 Member("network_interfaces", &MachineCreateBody::NetworkInterfaces),
                 Member("primary_network_interface", &MachineCreateBody::PrimaryNetworkInterface),
                 Member("profile", &MachineCreateBody::Profile),
                 Member("resource_group", &MachineCreateBody::ResourceGroup),
                 Member("tags", &MachineCreateBody::Tags),
                 Member("type", &MachineCreateBody::Type, OneOf{kType}),
                 Member("user_data", &MachineCreateBody::UserData),
                 Member("volume_attachments", &MachineCreateBody::VolumeAttachments),
                 Member("vpc", &MachineCreateBody::Vpc),
                 Member("zone", &MachineCreateBody::Zone)};
};

using PostInstancesParamsBody = MachineCreateBody<
    PostInstancesParamsBodyFlavor, PostInstancesParamsBodyBootVolumeAttachmentVolume,
    PostInstancesParamsBodyVolumeAttachmentsItemsVolume, kPostInstancesParamsBodyType>;

// The records of this file, compiled once, in instance_create.cpp.
// clang-format off
#define CORVEL_INSTANCE_CREATE_RECORDS(X)                           \
  X(PostInstancesParamsBodyBootVolumeAttachmentVolume)              \
  X(PostInstancesParamsBodyBootVolumeAttachment)                    \
  X(PostInstancesParamsBodyVolumeAttachmentsItemsVolume)            \
  X(PostInstancesParamsBodyVolumeAttachmentsItems)                  \
  X(FloatingIPBody)                                                 \
  X(PrimaryNetworkInterfaceBody)                                    \
  X(PostInstancesParamsBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_INSTANCE_CREATE_RECORDS(CORVEL_RECORD_EXTERN)
