// The volume resource client.
#include "clientlib/clients/storage/volume_client.h"

#include <memory>
#include <utility>

#include "api/client/storage/operations.h"

namespace corvel::clientlib::clients::storage {

namespace sto = api::client::storage;
namespace models = api::models;
using platform::Result;

// Sends one request with the page limit and the three filters passed through Optional, but with no
// start marker, so only the first answer's volumes are returned.
Result<models::GetVolumesOKBodyVolumes> VolumeClient::ListWithFilter(
    const std::string& tag, const std::string& zone_name,
    const std::string& resource_group_id) const {
  sto::GetVolumesParams params;
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetZoneName(Optional(zone_name));
  params.SetResourceGroupID(Optional(resource_group_id));
  auto page = Call<sto::ops::GetVolumes>(storage(), params);
  if (!page) return page.error();
  // Only the Volumes list leaves this method; anything else in the answer body, paging data
  // included, is dropped.
  return std::move(page->Volumes);
}

// All three filters are empty.
Result<models::GetVolumesOKBodyVolumes> VolumeClient::List() const {
  return ListWithFilter("", "", "");
}

// Get answers with VolumeExtended, while Create and Update answer with Volume.
Result<models::VolumeExtended> VolumeClient::Get(const std::string& id) const {
  sto::GetVolumesIDParams params;
  params.SetID(id);
  return Call<sto::ops::GetVolumesID>(storage(), params);
}

// Plain fields are copied as given, zero capacity, zero iops and empty tags included. Each nested
// reference is emplaced and given its one field only when its text is not empty. For example,
// profile_name "general" yields a Profile holding that name, while an empty name leaves Profile
// out.
Result<models::Volume> VolumeClient::Create(const VolumeFields& f) const {
  auto body = std::make_shared<models::PostVolumesParamsBody>();
  body->AutoDelete = f.auto_delete;
  if (!f.billing_term.empty()) body->BillingTerm = f.billing_term;
  body->Capacity = f.capacity;
  if (!f.encryption_key_crn.empty()) body->EncryptionKey.emplace().Crn = f.encryption_key_crn;
  body->Iops = f.iops;
  body->Name = f.name;
  if (!f.profile_name.empty()) body->Profile.emplace().Name = f.profile_name;
  if (!f.resource_group_id.empty()) body->ResourceGroup.emplace().ID = f.resource_group_id;
  if (!f.source_snapshot_id.empty()) body->SourceSnapshot.emplace().ID = f.source_snapshot_id;
  body->Tags = f.tags;
  body->Type = f.type;
  if (!f.zone_name.empty()) body->Zone.emplace().Name = f.zone_name;
  sto::PostVolumesParams params;
  params.SetBody(std::move(body));
  return Call<sto::ops::PostVolumes>(storage(), params);
}

platform::Status VolumeClient::Delete(const std::string& id) const {
  sto::DeleteVolumesIDParams params;
  params.SetID(id);
  return Do<sto::ops::DeleteVolumesID>(storage(), params);
}

// AutoDelete takes the optional as it is, and capacity, iops and name are assigned whatever their
// values. Only the profile is checked here, and it is emplaced when its name is not empty.
Result<models::Volume> VolumeClient::Update(const std::string& id,
                                            const VolumeChanges& changes) const {
  auto body = std::make_shared<models::PatchVolumesIDParamsBody>();
  body->AutoDelete = changes.auto_delete;
  body->Capacity = changes.capacity;
  body->Iops = changes.iops;
  body->Name = changes.name;
  if (!changes.profile_name.empty()) body->Profile.emplace().Name = changes.profile_name;
  sto::PatchVolumesIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<sto::ops::PatchVolumesID>(storage(), params);
}

// The volume id is a path part, and the resource group and tag go through Optional. No limit or
// start is set, and only the Snapshots list of the answer is returned, after any error has been
// passed on.
Result<models::GetVolumesVolumeIDSnapshotsOKBodySnapshots> VolumeClient::ListSnapshotsWithFilter(
    const std::string& volume_id, const std::string& resource_group_id,
    const std::string& tag) const {
  sto::GetVolumesVolumeIDSnapshotsParams params;
  params.SetVolumeID(volume_id);
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetTag(Optional(tag));
  auto answer = Call<sto::ops::GetVolumesVolumeIDSnapshots>(storage(), params);
  if (!answer) return answer.error();
  return std::move(answer->Snapshots);
}

Result<models::GetVolumesVolumeIDSnapshotsOKBodySnapshots> VolumeClient::ListSnapshots(
    const std::string& volume_id) const {
  return ListSnapshotsWithFilter(volume_id, "", "");
}

// Both ids go in the path, so the snapshot is looked up within its volume.
Result<models::VolumeSnapshot> VolumeClient::GetSnapshot(const std::string& volume_id,
                                                         const std::string& id) const {
  sto::GetVolumesVolumeIDSnapshotsIDParams params;
  params.SetVolumeID(volume_id);
  params.SetID(id);
  return Call<sto::ops::GetVolumesVolumeIDSnapshotsID>(storage(), params);
}

// As in GetSnapshot, the snapshot is named by its volume id and its own id.
platform::Status VolumeClient::DeleteSnapshot(const std::string& volume_id,
                                              const std::string& id) const {
  sto::DeleteVolumesVolumeIDSnapshotsIDParams params;
  params.SetVolumeID(volume_id);
  params.SetID(id);
  return Do<sto::ops::DeleteVolumesVolumeIDSnapshotsID>(storage(), params);
}

// Name and tags are assigned as given, an empty tag list included. The resource group reference is
// added only for a non-empty id.
Result<models::VolumeSnapshot> VolumeClient::CreateSnapshot(
    const std::string& volume_id, const std::string& name, const std::string& resource_group_id,
    const std::vector<std::string>& tags) const {
  auto body = std::make_shared<models::PostVolumesVolumeIDSnapshotsParamsBody>();
  body->Name = name;
  if (!resource_group_id.empty()) body->ResourceGroup.emplace().ID = resource_group_id;
  body->Tags = tags;
  sto::PostVolumesVolumeIDSnapshotsParams params;
  params.SetVolumeID(volume_id);
  params.SetBody(std::move(body));
  return Call<sto::ops::PostVolumesVolumeIDSnapshots>(storage(), params);
}

// Only the name is sent for change, and it is assigned even when empty; both ids go in the path.
Result<models::VolumeSnapshot> VolumeClient::UpdateSnapshot(const std::string& volume_id,
                                                            const std::string& id,
                                                            const std::string& name) const {
  auto body = std::make_shared<models::PatchVolumesVolumeIDSnapshotsIDParamsBody>();
  body->Name = name;
  sto::PatchVolumesVolumeIDSnapshotsIDParams params;
  params.SetVolumeID(volume_id);
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<sto::ops::PatchVolumesVolumeIDSnapshotsID>(storage(), params);
}

}  // namespace corvel::clientlib::clients::storage
