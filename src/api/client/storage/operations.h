// The storage operations: volumes, their snapshots and the tags of both, one
// declaration each, served by the one runner.
#pragma once

#include "api/client/tag_operations.h"
#include "api/models/storage.h"
#include "api/runtime/run.h"

namespace corvel::api::client::storage {

namespace fields = runtime::fields;
using runtime::kJSON;
using runtime::kNoMedia;

// Volumes. The list is read in one answer of at most `limit` volumes.
CORVEL_OPERATION(GetVolumes, "GET", "/volumes", kJSON, kJSON, 200, kListsNone,
                 models::GetVolumesOKBody, fields::QueryLimit, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag, fields::QueryZoneName)
CORVEL_OPERATION(PostVolumes, "POST", "/volumes", kNoMedia, kNoMedia, 201, kLists400,
                 models::Volume, fields::BodyOf<models::PostVolumesParamsBody>::Field)
CORVEL_OPERATION(GetVolumesID, "GET", "/volumes/{id}", kJSON, kJSON, 200, kLists404,
                 models::VolumeExtended, fields::PathID)
CORVEL_OPERATION(PatchVolumesID, "PATCH", "/volumes/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::Volume, fields::BodyOf<models::PatchVolumesIDParamsBody>::Field,
                 fields::PathID)
CORVEL_OPERATION(DeleteVolumesID, "DELETE", "/volumes/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID)
CORVEL_TAG_OPERATIONS(Volumes, "/volumes")

// Snapshots of a volume. The list takes no paging parameters.
CORVEL_OPERATION(GetVolumesVolumeIDSnapshots, "GET", "/volumes/{volume_id}/snapshots", kJSON, kJSON,
                 200, kLists404, models::GetVolumesVolumeIDSnapshotsOKBody,
                 fields::QueryResourceGroupID, fields::QueryTag, fields::PathVolumeID)
CORVEL_OPERATION(PostVolumesVolumeIDSnapshots, "POST", "/volumes/{volume_id}/snapshots", kNoMedia,
                 kNoMedia, 201, kLists400, models::VolumeSnapshot,
                 fields::BodyOf<models::PostVolumesVolumeIDSnapshotsParamsBody>::Field,
                 fields::PathVolumeID)
CORVEL_OPERATION(GetVolumesVolumeIDSnapshotsID, "GET", "/volumes/{volume_id}/snapshots/{id}", kJSON,
                 kJSON, 200, kLists404, models::VolumeSnapshot, fields::PathID,
                 fields::PathVolumeID)
CORVEL_OPERATION(PatchVolumesVolumeIDSnapshotsID, "PATCH", "/volumes/{volume_id}/snapshots/{id}",
                 kJSON, kJSON, 200, kLists400And404, models::VolumeSnapshot,
                 fields::BodyOf<models::PatchVolumesVolumeIDSnapshotsIDParamsBody>::Field,
                 fields::PathID, fields::PathVolumeID)
CORVEL_OPERATION(DeleteVolumesVolumeIDSnapshotsID, "DELETE", "/volumes/{volume_id}/snapshots/{id}",
                 kJSON, kJSON, 204, kLists404, models::Quarnerror, fields::PathID,
                 fields::PathVolumeID)
CORVEL_TAG_LIST_OPERATION(VolumesVolumeIDSnapshots, "/volumes/{volume_id}/snapshots",
                          fields::PathVolumeID)
// volume_id sorts after tag_name: id, tag_name, volume_id.
CORVEL_TAG_NAME_OPERATIONS_WITH_FIELDS(VolumesVolumeIDSnapshots, "/volumes/{volume_id}/snapshots",
                                       fields::PathID, fields::PathTagName, fields::PathVolumeID)

}  // namespace corvel::api::client::storage
