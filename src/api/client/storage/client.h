// The storage area's client: one method per volume, snapshot and tag
// operation; their runners are compiled once, in client.cpp.
#pragma once

#include "api/client/group_client.h"
#include "api/client/storage/operations.h"

namespace corvel::api::client::storage {

// The operations of the area, in declaration order: X(Op) for each.
#define CORVEL_STORAGE_OPERATIONS(X)          \
  X(GetVolumes)                               \
  X(PostVolumes)                              \
  X(GetVolumesID)                             \
  X(PatchVolumesID)                           \
  X(DeleteVolumesID)                          \
  X(GetVolumesIDTags)                         \
  X(GetVolumesIDTagsTagName)                  \
  X(PutVolumesIDTagsTagName)                  \
  X(DeleteVolumesIDTagsTagName)               \
  X(GetVolumesVolumeIDSnapshots)              \
  X(PostVolumesVolumeIDSnapshots)             \
  X(GetVolumesVolumeIDSnapshotsID)            \
  X(PatchVolumesVolumeIDSnapshotsID)          \
  X(DeleteVolumesVolumeIDSnapshotsID)         \
  X(GetVolumesVolumeIDSnapshotsIDTags)        \
  X(GetVolumesVolumeIDSnapshotsIDTagsTagName) \
  X(PutVolumesVolumeIDSnapshotsIDTagsTagName) \
  X(DeleteVolumesVolumeIDSnapshotsIDTagsTagName)

class Client : public GroupClient {
 public:
  using GroupClient::GroupClient;

  CORVEL_STORAGE_OPERATIONS(CORVEL_OPERATION_METHOD)
};

}  // namespace corvel::api::client::storage
