// The volume resource client: volumes and their snapshots over the command's
// API session, one storage operation per method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/storage.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::storage {

// The fields of a new volume, already checked by the caller.
struct VolumeFields {
  std::string name;
  int64_t capacity = 0;  // 0: not sent
  int64_t iops = 0;      // 0: not sent
  bool auto_delete = false;
  std::string encryption_key_crn;
  std::string type;
  std::string billing_term;
  std::string resource_group_id;
  std::vector<std::string> tags;  // in the order given
  std::string profile_name;
  std::string zone_name;
  std::string source_snapshot_id;
};

// The changes of a volume; what is empty, 0 or absent is left out.
struct VolumeChanges {
  std::string name;
  int64_t capacity = 0;
  int64_t iops = 0;
  std::optional<bool> auto_delete;
  std::string profile_name;
};

class VolumeClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // The volumes of one answer: limit 50, never `start`, the answer's next
  // link not followed; each filter only when not empty.
  platform::Result<api::models::GetVolumesOKBodyVolumes> ListWithFilter(
      const std::string& tag, const std::string& zone_name,
      const std::string& resource_group_id) const;
  platform::Result<api::models::GetVolumesOKBodyVolumes> List() const;
  platform::Result<api::models::VolumeExtended> Get(const std::string& id) const;
  // `auto_delete` always, false included; `name` and `type` always assigned
  // (the body leaves them out when empty); the rest only when given.
  platform::Result<api::models::Volume> Create(const VolumeFields& fields) const;
  platform::Status Delete(const std::string& id) const;
  platform::Result<api::models::Volume> Update(const std::string& id,
                                               const VolumeChanges& changes) const;

  // The snapshots of one answer (the list takes no paging parameters); each
  // filter only when not empty.
  platform::Result<api::models::GetVolumesVolumeIDSnapshotsOKBodySnapshots> ListSnapshotsWithFilter(
      const std::string& volume_id, const std::string& resource_group_id,
      const std::string& tag) const;
  platform::Result<api::models::GetVolumesVolumeIDSnapshotsOKBodySnapshots> ListSnapshots(
      const std::string& volume_id) const;
  platform::Result<api::models::VolumeSnapshot> GetSnapshot(const std::string& volume_id,
                                                            const std::string& id) const;
  platform::Status DeleteSnapshot(const std::string& volume_id, const std::string& id) const;
  platform::Result<api::models::VolumeSnapshot> CreateSnapshot(
      const std::string& volume_id, const std::string& name, const std::string& resource_group_id,
      const std::vector<std::string>& tags) const;
  platform::Result<api::models::VolumeSnapshot> UpdateSnapshot(const std::string& volume_id,
                                                               const std::string& id,
                                                               const std::string& name) const;

 private:
  const api::client::GroupClient& storage() const { return *session()->Quarn->Storage; }
};

}  // namespace corvel::clientlib::clients::storage
