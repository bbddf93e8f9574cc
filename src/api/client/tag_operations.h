// Declares the four tag operations of one resource: list its tags (200), and
// read (204), set (204, no body) and delete (204) one named tag. Each lists
// 404, the set also 400. `Resource` is the operation names' middle part,
// `path` the resource's path pattern, and the further fields (after ID and
// TagName in byte order) name the other placeholders of `path`:
//
//   CORVEL_TAG_OPERATIONS(VolumesVolumeIDSnapshotsID, "/volumes/{volume_id}/snapshots/{id}",
//                         fields::PathVolumeID)
//
// declares GetVolumesVolumeIDSnapshotsIDTags, ...TagsTagName and so on. The
// list's payload is models::Get<Resource>TagsOKBody.
#pragma once

#include "api/runtime/run.h"

#define CORVEL_TAG_OPERATIONS(Resource, path, ...)                                                 \
  CORVEL_OPERATION(Get##Resource##Tags, "GET", path "/tags", kJSON, kJSON, 200, kLists404,         \
                   models::Get##Resource##TagsOKBody, fields::PathID __VA_OPT__(, ) __VA_ARGS__)   \
  CORVEL_OPERATION(Get##Resource##TagsTagName, "GET", path "/tags/{tag_name}", kJSON, kJSON, 204,  \
                   kLists404, models::Quarnerror, fields::PathID,                                  \
                   fields::PathTagName __VA_OPT__(, ) __VA_ARGS__)                                 \
  CORVEL_OPERATION(Put##Resource##TagsTagName, "PUT", path "/tags/{tag_name}", kJSON, kJSON, 204,  \
                   kLists400And404, models::Quarnerror, fields::PathID,                            \
                   fields::PathTagName __VA_OPT__(, ) __VA_ARGS__)                                 \
  CORVEL_OPERATION(Delete##Resource##TagsTagName, "DELETE", path "/tags/{tag_name}", kJSON, kJSON, \
                   204, kLists404, models::Quarnerror, fields::PathID,                             \
                   fields::PathTagName __VA_OPT__(, ) __VA_ARGS__)
