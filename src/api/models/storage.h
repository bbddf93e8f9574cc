// Storage records: volumes with their attachments, volume snapshots, their
// lists and tag lists, and the create and update bodies of both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

// The key that encrypts a volume, by CRN.
struct VolumeEncryptionKey {
  // The only member, under the key "crn". The create body of a volume reuses this record unchanged
  // through the PostVolumesParamsBodyEncryptionKey alias.
  std::string Crn;

  static constexpr auto kMembers = MemberList{Member("crn", &VolumeEncryptionKey::Crn)};
};

using VolumeZone = ZonePart;

// One block volume.
struct Volume {
  // Optional, so a missing auto_delete stays apart from an explicit false.
  std::optional<bool> AutoDelete;
  // Optional text whose value the member list limits to the entries of kVolumeBillingTerm.
  std::optional<std::string> BillingTerm;
  // Starts at 0, which lies below the 10 to 64000 range the member list gives capacity. A volume
  // built by default is outside that range until a capacity is set.
  int64_t Capacity = 0;
  DateTime CreatedAt;
  std::string Crn;
  // Absent when the volume names no encryption key. When present, it carries only a CRN.
  std::optional<VolumeEncryptionKey> EncryptionKey;
  std::string Href;
  std::string ID;
  // Limited by the member list to the values in kVolumeIops. It starts at 0 like capacity.
  int64_t Iops = 0;
  std::string Name;
  // The profile, resource group and source snapshot are full references (crn, href, id, name),
  // each optional, so a volume without a snapshot source simply leaves that one empty.
  std::optional<ResourceReference> Profile;
  std::optional<ResourceReference> ResourceGroup;
  std::optional<ResourceReference> SourceSnapshot;
  std::string Status;
  // Plain text tags. An empty vector stands for a volume with none.
  std::vector<std::string> Tags;
  std::string Type;
  // The zone uses the shared ZonePart record through VolumeZone. The create body names its zone
  // through NameReference instead.
  std::optional<VolumeZone> Zone;

  // Binds each JSON key to its field, with constraints where they apply: OneOf limits
  // billing_term, iops, status and type to their tables; Pattern limits href and name; Minimum and
  // Maximum bound capacity.
  static constexpr auto kMembers =
      MemberList{Member("auto_delete", &Volume::AutoDelete),
                 Member("billing_term", &Volume::BillingTerm, OneOf{kVolumeBillingTerm}),
                 Member("capacity", &Volume::Capacity, Minimum{10}, Maximum{64000}),
                 Member("created_at", &Volume::CreatedAt),
                 Member("crn", &Volume::Crn),
                 Member("encryption_key", &Volume::EncryptionKey),
                 Member("href", &Volume::Href, Pattern{kUrlPattern}),
                 Member("id", &Volume::ID),
                 Member("iops", &Volume::Iops, OneOf{kVolumeIops}),
                 Member("name", &Volume::Name, Pattern{kNamePattern}),
                 Member("profile", &Volume::Profile),
                 Member("resource_group", &Volume::ResourceGroup),
                 Member("source_snapshot", &Volume::SourceSnapshot),
                 Member("status", &Volume::Status, OneOf{kVolumeStatus}),
                 Member("tags", &Volume::Tags),
                 Member("type", &Volume::Type, OneOf{kVolumeType}),
                 Member("zone", &Volume::Zone)};
};

// The second half of an attachment item. It adds only the server beside the crn, href, id and name
// inherited from ResourceReference.
struct VolumeExtendedAllOf1VolumeAttachmentsItemsAllOf1 {
  // Optional, so an attachment that names no server reads as absent rather than as an empty
  // reference.
  std::optional<ResourceReference> Server;

  static constexpr auto kMembers =
      MemberList{Member("server", &VolumeExtendedAllOf1VolumeAttachmentsItemsAllOf1::Server)};
};

// One attachment of a volume: its reference and the server it attaches the
// volume to, one JSON object.
struct VolumeExtendedAllOf1VolumeAttachmentsItems
    : ResourceReference,
      VolumeExtendedAllOf1VolumeAttachmentsItemsAllOf1 {
  using AllOfParts = AllOf<ResourceReference, VolumeExtendedAllOf1VolumeAttachmentsItemsAllOf1>;
};

using VolumeExtendedAllOf1VolumeAttachments = NamedList<VolumeExtendedAllOf1VolumeAttachmentsItems>;

// The part that VolumeExtended joins to Volume. Its single member, the attachment list, is read
// and written in the same JSON object as the volume's own keys.
struct VolumeExtendedAllOf1 {
  VolumeExtendedAllOf1VolumeAttachments VolumeAttachments;

  static constexpr auto kMembers =
      MemberList{Member("volume_attachments", &VolumeExtendedAllOf1::VolumeAttachments)};
};

// A volume with its attachments, one JSON object (the answer of a volume read).
struct VolumeExtended : Volume, VolumeExtendedAllOf1 {
  using AllOfParts = AllOf<Volume, VolumeExtendedAllOf1>;
};

// One snapshot of a volume.
struct VolumeSnapshot {
  // A snapshot has no capacity, profile or zone of its own; it holds only identity, group, status
  // and tags.
  DateTime CreatedAt;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  std::optional<ResourceReference> ResourceGroup;
  // Limited to the entries of kVolumeSnapshotStatus, a table separate from the volume statuses.
  std::string Status;
  std::vector<std::string> Tags;

  static constexpr auto kMembers =
      MemberList{Member("created_at", &VolumeSnapshot::CreatedAt),
                 Member("crn", &VolumeSnapshot::Crn),
                 Member("href", &VolumeSnapshot::Href, Pattern{kUrlPattern}),
                 Member("id", &VolumeSnapshot::ID),
                 Member("name", &VolumeSnapshot::Name, Pattern{kNamePattern}),
                 Member("resource_group", &VolumeSnapshot::ResourceGroup),
                 Member("status", &VolumeSnapshot::Status, OneOf{kVolumeSnapshotStatus}),
                 Member("tags", &VolumeSnapshot::Tags)};
};

using GetVolumesOKBodyFirst = PageFirst;
using GetVolumesOKBodyVolumes = NamedList<Volume>;

// One page of the volume list.
struct GetVolumesOKBody : PageLinks {
  GetVolumesOKBodyVolumes Volumes;

  // Reuses the shared page members and lists the volumes after total_count. The subnet page puts
  // its list before total_count instead.
  static constexpr auto kMembers = MemberList{kPageFirst, kPageLimit, kPageNext, kPageTotalCount,
                                              Member("volumes", &GetVolumesOKBody::Volumes)};
};

using GetVolumesVolumeIDSnapshotsOKBodySnapshots = NamedList<VolumeSnapshot>;

// The snapshots of a volume, in one answer without paging members.
struct GetVolumesVolumeIDSnapshotsOKBody {
  GetVolumesVolumeIDSnapshotsOKBodySnapshots Snapshots;

  // Only the snapshots key; there is no first, limit, next or total_count here, unlike the volume
  // page.
  static constexpr auto kMembers =
      MemberList{Member("snapshots", &GetVolumesVolumeIDSnapshotsOKBody::Snapshots)};
};

using GetVolumesIDTagsOKBody = TagsBody;
using GetVolumesVolumeIDSnapshotsIDTagsOKBody = TagsBody;

using PostVolumesParamsBodyEncryptionKey = VolumeEncryptionKey;

// A volume profile by CRN or name.
struct PostVolumesParamsBodyProfile {
  // Both members are plain strings. Either one may be filled to pick the profile, and the update
  // body uses the same record through an alias.
  std::string Crn;
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("crn", &PostVolumesParamsBodyProfile::Crn),
                 Member("name", &PostVolumesParamsBodyProfile::Name, Pattern{kNamePattern})};
};

using PostVolumesParamsBodyResourceGroup = IDReference;
using PostVolumesParamsBodySourceSnapshot = CrnIDNameReference;

// The body that creates a volume.
struct PostVolumesParamsBody {
  // Holds the members a caller may send. Read-only members of Volume, such as created_at, crn,
  // href, id and status, have no field here.
  std::optional<bool> AutoDelete;
  std::optional<std::string> BillingTerm;
  // Bounded by the member list to 10 through 64000, the same range as Volume.Capacity.
  int64_t Capacity = 0;
  std::optional<PostVolumesParamsBodyEncryptionKey> EncryptionKey;
  // Checked against kPostVolumesParamsBodyIops, the create body's own table, not the one Volume
  // uses.
  int64_t Iops = 0;
  std::string Name;
  std::optional<PostVolumesParamsBodyProfile> Profile;
  std::optional<PostVolumesParamsBodyResourceGroup> ResourceGroup;
  // The snapshot to build from may be named by CRN, ID or name through CrnIDNameReference. The
  // resource group, by contrast, is given by ID alone.
  std::optional<PostVolumesParamsBodySourceSnapshot> SourceSnapshot;
  std::vector<std::string> Tags;
  std::string Type;
  // The zone is given by name alone.
  std::optional<NameReference> Zone;

  // The constraints mirror those of Volume, except that billing_term, iops and type check against
  // the create body's own tables.
  static constexpr auto kMembers =
      MemberList{Member("auto_delete", &PostVolumesParamsBody::AutoDelete),
                 Member("billing_term", &PostVolumesParamsBody::BillingTerm,
                        OneOf{kPostVolumesParamsBodyBillingTerm}),
                 Member("capacity", &PostVolumesParamsBody::Capacity, Minimum{10}, Maximum{64000}),
                 Member("encryption_key", &PostVolumesParamsBody::EncryptionKey),
                 Member("iops", &PostVolumesParamsBody::Iops, OneOf{kPostVolumesParamsBodyIops}),
                 Member("name", &PostVolumesParamsBody::Name, Pattern{kNamePattern}),
                 Member("profile", &PostVolumesParamsBody::Profile),
                 Member("resource_group", &PostVolumesParamsBody::ResourceGroup),
                 Member("source_snapshot", &PostVolumesParamsBody::SourceSnapshot),
                 Member("tags", &PostVolumesParamsBody::Tags),
                 Member("type", &PostVolumesParamsBody::Type, OneOf{kPostVolumesParamsBodyType}),
                 Member("zone", &PostVolumesParamsBody::Zone)};
};

using PatchVolumesIDParamsBodyProfile = PostVolumesParamsBodyProfile;

// The body that changes a volume. `auto_delete` is written whenever it is
// given, false included, so that auto-delete can be switched off.
struct PatchVolumesIDParamsBody {
  std::optional<bool> AutoDelete;
  // The update body also bounds capacity to 10 through 64000.
  int64_t Capacity = 0;
  // Checked against kPatchVolumesIDParamsBodyIops, a third table separate from those of the volume
  // and the create body.
  int64_t Iops = 0;
  std::string Name;
  // The same CRN-or-name profile record as the create body, through
  // PatchVolumesIDParamsBodyProfile.
  std::optional<PatchVolumesIDParamsBodyProfile> Profile;

  static constexpr auto kMembers = MemberList{
      Member("auto_delete", &PatchVolumesIDParamsBody::AutoDelete),
      Member("capacity", &PatchVolumesIDParamsBody::Capacity, Minimum{10}, Maximum{64000}),
      Member("iops", &PatchVolumesIDParamsBody::Iops, OneOf{kPatchVolumesIDParamsBodyIops}),
      Member("name", &PatchVolumesIDParamsBody::Name, Pattern{kNamePattern}),
      Member("profile", &PatchVolumesIDParamsBody::Profile)};
};

using PostVolumesVolumeIDSnapshotsParamsBodyResourceGroup = IDReference;

// The body that takes a snapshot of a volume.
struct PostVolumesVolumeIDSnapshotsParamsBody {
  // Only the name is constrained (by kNamePattern). The resource group is picked by ID, and the
  // tags are free text.
  std::string Name;
  std::optional<PostVolumesVolumeIDSnapshotsParamsBodyResourceGroup> ResourceGroup;
  std::vector<std::string> Tags;

  static constexpr auto kMembers = MemberList{
      Member("name", &PostVolumesVolumeIDSnapshotsParamsBody::Name, Pattern{kNamePattern}),
      Member("resource_group", &PostVolumesVolumeIDSnapshotsParamsBody::ResourceGroup),
      Member("tags", &PostVolumesVolumeIDSnapshotsParamsBody::Tags)};
};

using PatchVolumesVolumeIDSnapshotsIDParamsBody = RenameBody;

// The records of this file, compiled once, in storage.cpp.
// clang-format off
#define CORVEL_STORAGE_RECORDS(X)                     \
  X(VolumeEncryptionKey)                              \
  X(Volume)                                           \
  X(VolumeExtendedAllOf1VolumeAttachmentsItemsAllOf1) \
  X(VolumeExtendedAllOf1VolumeAttachmentsItems)       \
  X(VolumeExtendedAllOf1)                             \
  X(VolumeExtended)                                   \
  X(VolumeSnapshot)                                   \
  X(GetVolumesOKBody)                                 \
  X(GetVolumesVolumeIDSnapshotsOKBody)                \
  X(PostVolumesParamsBodyProfile)                     \
  X(PostVolumesParamsBody)                            \
  X(PatchVolumesIDParamsBody)                         \
  X(PostVolumesVolumeIDSnapshotsParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Declares each listed record outside the namespace, and storage.cpp instantiates the same list. A
// record added to CORVEL_STORAGE_RECORDS is therefore declared here and compiled there without a
// second edit.
CORVEL_STORAGE_RECORDS(CORVEL_RECORD_EXTERN)
